/*
 * Loads keyframe lists and plays them on a character, and poses a sliding character each frame.
 * LoadKeyframes fills a KeyframeAnim with rows read by ReadFrame, and StartKeyframes arms it. Each
 * UpdateKeyframes call then steps through the frames, places the root and lets ApplyKeyframe turn
 * the joints listed in kChannels. RacingPose sets joint angles straight from the sliding state
 * instead. Both clear the joints first, because rotations pile up on a node.
 */
#include "character/keyframe.h"

#include <algorithm>
#include <cmath>

#include "data/files.h"
#include "data/message_log.h"
#include "world/course.h"

namespace {

// Links one KeyFrame slot to the joint and axis it turns.
struct Channel {
  int value;
  const char* joint;
  int axis;  // 1 = x, 2 = y, 3 = z
};

// In the order they are applied; the root turns yaw, pitch, roll.
constexpr Channel kChannels[] = {
    {4, "root", 2},         {5, "root", 1},        {6, "root", 3},         {7, "neck", 3},
    {8, "head", 2},         {9, "left_shldr", 3},  {10, "right_shldr", 3}, {11, "left_shldr", 2},
    {12, "right_shldr", 2}, {13, "left_hip", 3},   {14, "right_hip", 3},   {15, "left_knee", 3},
    {16, "right_knee", 3},  {17, "left_ankle", 3}, {18, "right_ankle", 3},
};

// A frame lifts the rider at most a few metres and turns a joint at most ten times round.
constexpr NumberRange kFrameOffset{-10, 10}, kFrameTurn{-3600, 3600};

// Missing keys read as 0, and a frame's duration is kept within 0..60 s. Each pair fills two slots
// with its first value first, so "sh" fills 9 and 10; a pair is clamped here with one log line for
// the whole pair.
KeyFrame ReadFrame(const std::string& line, const std::string& file) {
  KeyFrame f{};
  f[0] = SPGetFloatWithin(line, "time", 0, {0, 60}, file);  // seconds the frame lasts
  Vec3 pos = SPGetVector3Within(line, "pos", {0, 0, 0}, kFrameOffset, file);
  f[1] = pos.x, f[2] = pos.y, f[3] = pos.z;
  const char* turns[] = {"yaw", "pitch", "roll", "neck", "head"};
  for (int i = 0; i < 5; ++i) f[4 + i] = SPGetFloatWithin(line, turns[i], 0, kFrameTurn, file);
  const char* pairs[] = {"sh", "arm", "hip", "knee", "ankle"};
  for (int i = 0; i < 5; ++i) {
    Vec2d v = SPGetVector2(line, pairs[i]);
    f[9 + 2 * i] = std::clamp<double>(v.x, kFrameTurn.lo, kFrameTurn.hi);
    f[10 + 2 * i] = std::clamp<double>(v.y, kFrameTurn.lo, kFrameTurn.hi);
    if (f[9 + 2 * i] != v.x || f[10 + 2 * i] != v.y) {
      LogMessage(file + ": [" + pairs[i] + "] is outside -3600 to 3600 degrees, brought within");
    }
  }
  return f;
}

}  // namespace

// A failed load clears `loaded`, so the next call reads the file again. The frames already held
// stay in place, but nothing plays them.
bool LoadKeyframes(KeyframeAnim& anim, const std::string& folder, const std::string& file) {
  // Keyed on the folder too: every character has a "start.lst" of its own.
  const std::string path = JoinPath(folder, file);
  if (anim.loaded && anim.file == path) return true;
  CSPList list;
  if (!list.Load(folder, file)) {
    LogMessage("keyframe not found:", file);
    anim.loaded = false;
    return false;
  }
  anim.frames.clear();
  for (const auto& line : list) anim.frames.push_back(ReadFrame(line, file));
  anim.file = path;
  anim.loaded = true;
  return true;
}

// Does nothing before a successful load. The head and neck are cleared at once, and the rest of
// the pose on the first update.
void StartKeyframes(KeyframeAnim& anim, double heightOffset, const Vec3& reference,
                    CCharacterModel& model) {
  if (!anim.loaded) return;
  model.ResetJoint("head");
  model.ResetJoint("neck");
  anim.reference = reference;
  anim.heightOffset = heightOffset;
  anim.active = true;
  anim.frame = 0;
  anim.time = 0;
}

// Frame k lasts a[0] seconds and blends towards frame k + 1, with f falling from 1 to 0 as time
// runs: with a[0] of 2 s and time 0.5, f is 0.75. The animation stops on reaching the last frame,
// so that frame is only ever a target.
void UpdateKeyframes(KeyframeAnim& anim, double dt, CCharacterModel& model, Vec3& bodyPosition) {
  if (!anim.loaded || !anim.active) return;
  if (anim.frames.size() < 2) {
    anim.active = false;
    return;
  }
  anim.time += dt;
  // The time restarts at 0 rather than carrying the excess, so a long dt advances at most one
  // frame per call.
  if (anim.time >= anim.frames[static_cast<std::size_t>(anim.frame)][0]) {
    ++anim.frame;
    anim.time = 0;
  }
  if (anim.frame >= static_cast<int>(anim.frames.size()) - 1) {
    anim.active = false;
    return;
  }
  const int k = anim.frame;
  const KeyFrame& a = anim.frames[static_cast<std::size_t>(k)];
  const KeyFrame& b = anim.frames[static_cast<std::size_t>(k + 1)];
  // A frame of almost no length is treated as fully at its start.
  double f = std::fabs(a[0]) < 1e-4 ? 1 : (a[0] - anim.time) / a[0];
  double x = (1 - f) * b[1] + f * a[1] + anim.reference.x;
  double z = (1 - f) * b[3] + f * a[3] + anim.reference.z;
  // The vertical offset is measured from the ground under the blended position.
  double y = GetElevation(x, z) + (1 - f) * b[2] + f * a[2];
  model.ClearNodeMatrix(0);
  model.ResetPoseJoints();
  bodyPosition = {x, y, z};
  model.ClearNodeMatrix(0);
  // The root stands 0.36 plus heightOffset above bodyPosition.
  model.NodeShift(0, {x, y + 0.36 + anim.heightOffset, z});
  ApplyKeyframe(anim, f, k, model);
}

// Turns every channel's joint by the blend of the two frames with one weight, root first, and
// skips a joint the model lacks. Frame k + 1 must exist, and the joints should already be cleared,
// because the turns add to what is there.
void ApplyKeyframe(const KeyframeAnim& anim, double f, int k, CCharacterModel& model) {
  const KeyFrame& a = anim.frames[static_cast<std::size_t>(k)];
  const KeyFrame& b = anim.frames[static_cast<std::size_t>(k + 1)];
  for (const auto& c : kChannels) {
    int id = model.JointNode(c.joint);
    if (id < 0) continue;
    model.NodeRotate(
        id,
        (1 - f) * b[static_cast<std::size_t>(c.value)] + f * a[static_cast<std::size_t>(c.value)],
        c.axis);
  }
}

// `paddling` drives one cycle: at 0.5, paddle is 35 and reach is 30, while kick, at twice the
// rate, is back at 0. The shoulders' brake and paddle share is capped at 30 before flap adds up to
// 30 more. The force bends hips and knees by at most 20 either way; a z force of -3000 gives 10.
void RacingPose(CCharacterModel& model, bool braking, const Vec3& localForce, double paddling,
                double speed, double flapFactor, double turn) {
  const double brake = braking ? 30 : 0;
  const double a = paddling * PI_APPROX;
  const double paddle = 35 * std::sin(a), reach = 30 * std::sin(a), kick = 20 * std::sin(2 * a);
  const double flap = (std::sin(flapFactor * PI_APPROX * 6 - RIGHT_ANGLE) * 0.5 + 0.5) * 30;
  const double force = std::clamp(-localForce.z / 300, -20.0, 20.0);
  const double leg = turn * 10;
  model.ResetPoseJoints();
  const struct {
    const char* joint;
    int axis;
    double angle;
  } pose[] = {
      {"left_shldr", 3, std::min(brake + paddle + std::max(0.0, -turn) * 30, 30.0) + flap},
      {"right_shldr", 3, std::min(brake + paddle + std::max(0.0, turn) * 30, 30.0) + flap},
      {"left_shldr", 2, -reach},
      {"right_shldr", 2, reach},
      {"left_hip", 3, leg - 20 + force},
      {"right_hip", 3, -20 - leg + force},
      {"left_knee", 3, leg - 10 - std::min(speed, 35.0) + kick + force},
      {"right_knee", 3, -10 - leg - std::min(speed, 35.0) - kick + force},
      {"left_ankle", 3, std::min(speed, 50.0) - 20},
      {"right_ankle", 3, std::min(speed, 50.0) - 20},
      {"tail", 3, turn * 20},
      {"neck", 3, -50},
      {"head", 3, -30},
      {"head", 2, -turn * 70},
  };
  for (const auto& p : pose) {
    int id = model.JointNode(p.joint);
    if (id >= 0) model.NodeRotate(id, p.angle, p.axis);
  }
}
