// Scripted character movements (start, finish, won and lost race) and the racing pose.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "character/character_model.h"
#include "math/vec_math.h"

// 0 duration (s); 1-3 position offset; 4 yaw, 5 pitch, 6 roll; 7 neck, 8 head;
// 9/10 shoulders, 11/12 arms, 13/14 hips, 15/16 knees, 17/18 ankles (degrees).
using KeyFrame = std::array<double, 19>;

struct KeyframeAnim {
  std::vector<KeyFrame> frames;
  std::string file;  // the path of the file last loaded
  bool loaded = false;
  bool active = false;
  Vec3 reference;
  double heightOffset = 0;
  int frame = 0;
  double time = 0;  // seconds within the current frame
};

// Reads a keyframe list; the same file of the same folder is read only once.
bool LoadKeyframes(KeyframeAnim& anim, const std::string& folder, const std::string& file);
void StartKeyframes(KeyframeAnim& anim, double heightOffset, const Vec3& reference,
                    CCharacterModel& model);
// Advances the animation; while it plays it places the body at `bodyPosition`.
void UpdateKeyframes(KeyframeAnim& anim, double dt, CCharacterModel& model, Vec3& bodyPosition);
// Turns the joints to the blend of frame k (weight f) and frame k + 1.
void ApplyKeyframe(const KeyframeAnim& anim, double f, int k, CCharacterModel& model);

// The pose of a sliding character: paddling flippers, bent legs, head turned into the curve.
void RacingPose(CCharacterModel& model, bool braking, const Vec3& localForce, double paddling,
                double speed, double flap, double turn);
