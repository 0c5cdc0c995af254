// The sliding rider: a point mass of 20 kg moving over the course, and the flags and
// factors the controls set on it.
#pragma once

#include "math/vec_math.h"

struct RacerBody {
  Vec3 surfaceNormal;  // at the last force evaluation
  Vec3 tiltedNormal;   // direction of the contact force
  Vec3 evalPosition, evalVelocity;
  Vec3 dragDirection;           // unit, opposite to the evaluated velocity
  double friction = 0;          // terrain friction coefficient there
  double compressionDepth = 0;  // metres the rider may sink in before the snow pushes back
  double surfaceDistance = 0;   // signed, positive above the terrain
  double intrusion = 0;
  double stepSize = -1;  // integrator step carried between frames; -1 = not set
  double finishSpeed = 0;

  // The camera's block.
  Vec3 viewPosition, viewPlayerPosition, viewDirection, viewUp;
  Mat4 viewMatrix;
  int viewMode = 2;
  bool viewInitialised = false;

  Vec3 position, velocity, previousPosition;
  Vec3 netForce;     // at the end of the last integration
  Vec3 forwardAxis;  // world direction of the body's forward axis
  // Zero, not the identity, until AlignOrientation first sets it at the end of a frame:
  // whatever reads it before (the paddle stroke in the air) then pushes nowhere.
  Quat orientation{0, 0, 0, 0};
  double pathLength = 0;
  Vec3 upAxis;
  double turnFactor = 0;     // -1 left .. +1 right
  double turnAnimation = 0;  // smoothed steering for the pose
  double paddleStartTime = 0;
  double jumpAmount = 0;  // 0..1
  double jumpStartTime = 0;
  bool paddling = false;
  bool braking = false;
  bool beginJump = false;
  bool jumping = false;
  bool charging = false;
  bool orientationInitialised = false;
  bool flipForward = false, flipBack = false;
  bool airborne = false;
  bool spinLeft = false, spinRight = false;
  double spinProgress = 0;  // -1 .. 1 of a full spin
  double flipProgress = 0;  // -1 .. 1 of a full flip
  double min_speed = 0;
  double min_friction_speed = 0;
};

// Every field zero or false, the orientation too; view mode 2 and step size -1 (not set).
void InitRacerBody(RacerBody& body);
