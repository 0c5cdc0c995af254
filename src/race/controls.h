// The racing controls: held keys and gamepad inputs turned into flags and factors on the
// rider, shared by the racing screen and the headless race runner.
#pragma once

#include "race/racer_body.h"

struct RacingControls {
  bool left = false, right = false;
  bool paddle = false, brake = false, jump = false, trick = false;
  bool analogSteering = false;
  double analogValue = 0;  // -1..1
  bool padPaddle = false, padBrake = false;
  double chargeStart = 0;  // race time the jump charge began
};

// Steering, paddling, braking and the jump charge before the finish; `now` is the race
// time in seconds (strokes and charges are timed by it).
void UpdateControls(RacerBody& body, RacingControls& controls, double now, double dt);
// After the finish the rider steers itself straight down the course.
void SteerAfterFinish(RacerBody& body, double dt);
// Starts spins and flips in the air and advances the running ones.
void AdvanceStunts(RacerBody& body, const RacingControls& controls, bool high, double dt);
