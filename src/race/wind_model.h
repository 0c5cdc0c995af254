// The race's wind: speed (0..100) and direction (degrees) wandering towards random targets
// inside windows chosen by the wind level, drawn from the wind's own seeded stream, so that
// a race with the same seed blows the same wind whatever else draws random numbers. It
// pushes the rider through the air drag, drifts the flakes and sways the snow curtains.
#pragma once

#include "math/random_stream.h"
#include "math/vec_math.h"

// The wind in force on the rider: what the air drag reads for a step.
struct WindState {
  bool on = false;
  Vec3 velocity;  // metres per second
};

// Level 1 Breeze, 2 Strong, 3 Blustery: the ranges the random walk keeps to.
struct WindWindows {
  double speedMin = 0, speedMax = 0;          // clipped to 0..100
  double maxStep = 0;                         // largest speed change per step
  double calmChance = 0, gustChance = 0;      // percent
  double directionMin = 0, directionMax = 0;  // degrees; may reach below 0 and above 360
};

// (speed sin d, 0, 0.2 speed cos d): blowing towards +x at 90 degrees, down the course
// (-z) at 180. Right for every direction, negative ones included.
Vec3 WindVector(double speed, double directionDegrees);

class WindModel {
 public:
  static constexpr double kMaxSpeed = 100;
  static constexpr double kStepInterval = 0.04;  // seconds between steps, at most one a frame

  // Levels 1..3 start the wind at a random speed and direction in fresh windows, the
  // stream seeded with `seed`; any other level switches it off (speed, direction and
  // vector 0).
  void Init(int level, unsigned seed);
  // Once more than kStepInterval seconds have gathered, one step towards the targets.
  void Update(double dt);

  bool On() const { return on_; }
  double Speed() const { return speed_; }
  double Direction() const { return direction_; }
  Vec3 Vector() const { return on_ ? WindVector(speed_, direction_) : Vec3{}; }
  WindState State() const { return {on_, Vector()}; }
  const WindWindows& Windows() const { return windows_; }
  bool Gusting() const { return speedTarget_ > windows_.speedMax; }

 private:
  void ChooseSpeedTarget();
  void ChooseDirectionTarget();

  RandomStream random_;
  bool on_ = false;
  WindWindows windows_;
  double speed_ = 0, speedTarget_ = 0, speedStep_ = 0;
  double direction_ = 0, directionTarget_ = 0, directionStep_ = 0;
  bool speedRising_ = false, directionRising_ = false;
  double gathered_ = 0;  // seconds since the last step
};
