/*
 * Runs the wind as a random walk: Init resets the model, seeds its own stream, draws the level's
 * windows, a start speed and direction, and the first targets. Update then moves speed and
 * direction one step towards their targets at most once per call, drawing a new target on arrival.
 * All draws come from random_ in a fixed order, so the same level and seed give the same wind.
 */
#include "race/wind_model.h"

#include <algorithm>
#include <cmath>

// Direction 90 gives (speed, 0, 0); direction 180 gives (0, 0, -0.2 speed).
Vec3 WindVector(double speed, double directionDegrees) {
  const double a = directionDegrees * DEG_TO_RAD;
  return {speed * std::sin(a), 0, 0.2 * speed * std::cos(a)};
}

namespace {

WindWindows MakeWindows(int level, RandomStream& random) {
  WindWindows w;
  double centre = 0, half = 0, directionCentre = 0, directionHalf = 0;
  switch (level) {
    case 1:
      // The comma operator sequences these left to right, so the centre is always drawn before
      // maxStep and the stream stays in step.
      centre = random.Between(20, 35), half = 10, w.maxStep = random.Between(0.1, 0.3);
      w.calmChance = 6;
      break;
    case 2:
      centre = random.Between(30, 60), half = 20, w.maxStep = random.Between(0.1, 0.5);
      w.calmChance = 10;
      break;
    default:
      centre = random.Between(40, 80), half = random.Between(15, 30);
      w.maxStep = random.Between(0.1, 1.0);
      w.calmChance = 10, w.gustChance = 10;
      break;
  }
  if (level == 3) {
    directionCentre = random.Between(0, 180), directionHalf = random.Between(90, 180);
  } else {
    // Levels 1 and 2 blow roughly across the course, at 70..110 or 250..290 degrees, within 45
    // degrees of that centre.
    directionCentre = random.Between(70, 110);
    if (random.Fraction() < 0.5) directionCentre += 180;
    directionHalf = random.Between(0, 45);
  }
  // Level 3 with centre 80 and half 30 gives 50..110, clipped to 50..100.
  w.speedMin = std::clamp(centre - half, 0.0, WindModel::kMaxSpeed);
  w.speedMax = std::clamp(centre + half, 0.0, WindModel::kMaxSpeed);
  w.directionMin = directionCentre - directionHalf;
  w.directionMax = directionCentre + directionHalf;
  return w;
}

// One step of `value` towards `target`; true when it got there (it then stays on it).
bool StepTowards(double& value, double target, double step, bool rising) {
  value += rising ? step : -step;
  // An overshoot is pulled back onto the target.
  if (rising ? value >= target : value <= target) {
    value = target;
    return true;
  }
  return false;
}

}  // namespace

void WindModel::Init(int level, unsigned seed) {
  *this = WindModel{};
  if (level < 1 || level > 3) return;
  random_.Seed(seed);
  on_ = true;
  windows_ = MakeWindows(level, random_);
  const double middle = (windows_.speedMin + windows_.speedMax) / 2;
  // The start speed is always in the lower half of the speed window.
  speed_ = random_.Between(windows_.speedMin, middle);
  direction_ = random_.Between(windows_.directionMin, windows_.directionMax);
  ChooseSpeedTarget();
  ChooseDirectionTarget();
}

void WindModel::ChooseSpeedTarget() {
  const double r = random_.Fraction() * 100;
  // Levels 1 and 2 have gustChance 0 and so gust only if r exceeds 100. Level 3 gusts when r is
  // above 90 and falls calm when r is below 10.
  if (r > 100 - windows_.gustChance) {
    speedTarget_ = random_.Between(windows_.speedMax, kMaxSpeed);
    speedStep_ = windows_.maxStep;
  } else {
    speedTarget_ =
        r < windows_.calmChance ? 0 : random_.Between(windows_.speedMin, windows_.speedMax);
    speedStep_ = random_.Between(0.1, windows_.maxStep);
  }
  // The direction of travel is fixed here, and StepTowards relies on it to tell when the target is
  // reached.
  speedRising_ = speedTarget_ > speed_;
}

void WindModel::ChooseDirectionTarget() {
  directionTarget_ = random_.Between(windows_.directionMin, windows_.directionMax);
  directionStep_ = random_.Between(0.1, 1.0);
  directionRising_ = directionTarget_ > direction_;
}

void WindModel::Update(double dt) {
  if (!on_) return;
  gathered_ += dt;
  // Strict comparison, with the remainder dropped: at dt 1/60 the step comes on every third call,
  // when 0.05 has gathered.
  if (gathered_ <= kStepInterval) return;
  gathered_ = 0;
  if (StepTowards(speed_, speedTarget_, speedStep_, speedRising_)) ChooseSpeedTarget();
  speed_ = std::clamp(speed_, 0.0, kMaxSpeed);
  if (StepTowards(direction_, directionTarget_, directionStep_, directionRising_)) {
    ChooseDirectionTarget();
  }
  direction_ = std::clamp(direction_, windows_.directionMin, windows_.directionMax);
}
