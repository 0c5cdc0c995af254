// The Bogacki-Shampine 2(3) pair with an adaptive step, over the six scalars of the rider's
// position and velocity. The arithmetic follows the stage table exactly, component by
// component, so that runs are reproducible.
#include <algorithm>
#include <array>
#include <cmath>

#include "data/message_log.h"
#include "race/collision.h"
#include "race/physics.h"

namespace {

constexpr double kMass = 20;
// Per-step error bounds, in metres and metres per second, that decide whether a step is accepted.
constexpr double kPositionTolerance = 0.005, kVelocityTolerance = 0.05;
constexpr double kMinStep = 0.01, kMaxStep = 0.1;  // seconds
// A step this close above the shortest is taken as the shortest: it is accepted whatever
// its error, as halving it again would only be clamped back (seconds).
constexpr double kStepSlack = 1e-13;

// One scalar of the state; k holds each stage's derivative already multiplied by h.
struct OdeComponent {
  double k[4] = {0, 0, 0, 0};
  double initial = 0, h = 0;

  void Init(double value, double step) {
    initial = value;
    h = step;
    k[0] = k[1] = k[2] = k[3] = 0;
  }
  // Stage inputs of the pair. The stage-3 input equals Final, so k[3] is the derivative at the new
  // point.
  double StageValue(int i) const {
    switch (i) {
      case 1:
        return initial + 0.5 * k[0];
      case 2:
        return initial + 0.75 * k[1];
      case 3:
        return initial + 2.0 / 9 * k[0] + 1.0 / 3 * k[1] + 4.0 / 9 * k[2];
      default:
        return initial;
    }
  }
  void SetStage(int i, double derivative) { k[i] = derivative * h; }
  double Final() const { return initial + 2.0 / 9 * k[0] + 1.0 / 3 * k[1] + 4.0 / 9 * k[2]; }
  double Error() const {
    // The gap between the third-order result and the second-order one that uses k[3].
    return std::fabs(-5.0 / 72 * k[0] + 1.0 / 12 * k[1] + 1.0 / 9 * k[2] - 1.0 / 8 * k[3]);
  }
};

// Components 0..2 are the position, 3..5 the velocity.
using State = std::array<OdeComponent, 6>;

Vec3 Part(const State& s, int first, int stage) {
  return {s[first].StageValue(stage), s[first + 1].StageValue(stage),
          s[first + 2].StageValue(stage)};
}

void SetStages(State& s, int stage, const Vec3& velocity, const Vec3& force) {
  s[0].SetStage(stage, velocity.x), s[1].SetStage(stage, velocity.y),
      s[2].SetStage(stage, velocity.z);
  s[3].SetStage(stage, force.x / kMass), s[4].SetStage(stage, force.y / kMass),
      s[5].SetStage(stage, force.z / kMass);
}

double ClampStep(double h, double speed) {
  // Example: speed 10 gives 0.02 s. Speed 1 gives 0.2, which is clamped to 0.1, and speed 40 gives
  // 0.005, which is raised to 0.01.
  h = std::min(h, 0.2 / speed);  // the rider moves at most 0.2 per step; 0.2/0 is infinite
  return std::clamp(h, kMinStep, kMaxStep);
}

struct Attempt {
  Vec3 position, velocity;
  double error, tolerance;
};

Attempt TryStep(RaceSession& race, const Vec3& p0, const Vec3& v0, const Vec3& force, double h) {
  State s;
  const double start[6] = {p0.x, p0.y, p0.z, v0.x, v0.y, v0.z};
  for (int i = 0; i < 6; ++i) s[i].Init(start[i], h);
  // Stage 0 uses the force passed in, taken at the end of the last accepted step, instead of
  // evaluating it again.
  SetStages(s, 0, v0, force);
  for (int stage = 1; stage <= 3; ++stage) {
    Vec3 p = Part(s, 0, stage), v = Part(s, 3, stage);
    SetStages(s, stage, v, NetForce(race, p, v));
  }
  Attempt a;
  a.position = {s[0].Final(), s[1].Final(), s[2].Final()};
  a.velocity = {s[3].Final(), s[4].Final(), s[5].Final()};
  double pe = Vec3(s[0].Error(), s[1].Error(), s[2].Error()).Length();
  double ve = Vec3(s[3].Error(), s[4].Error(), s[5].Error()).Length();
  // Whichever error is larger against its own tolerance decides. Example: pe 0.004 (0.8 of its
  // tolerance) beats ve 0.03 (0.6).
  if (pe / kPositionTolerance > ve / kVelocityTolerance) {
    a.error = pe, a.tolerance = kPositionTolerance;
  } else {
    a.error = ve, a.tolerance = kVelocityTolerance;
  }
  return a;
}

bool IsFinite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void SolveMotion(RaceSession& race, double dt) {
  RacerBody& body = race.body;
  double h =
      body.stepSize < 0 ? ClampStep(std::min(0.2 / body.velocity.Length(), dt), 0) : body.stepSize;
  double t = 0;
  Vec3 position = body.position, velocity = body.velocity, force = body.netForce;
  for (bool last = false; !last;) {
    if (t >= dt) {
      LogMessage("SolveMotion: the steps passed the end of the frame");
      break;
    }
    // A step ending within 10% of the frame's end is stretched or shrunk to end exactly there, so
    // no sliver step is left over.
    if (dt - t < 1.1 * h) {
      last = true;
      h = dt - t;
    }
    const double s0 = velocity.Length();
    bool rejected = false;
    Attempt a;
    for (;;) {
      a = TryStep(race, position, velocity, force, h);
      // A step at the shortest length is accepted whatever its error.
      if (a.error <= a.tolerance || h <= kMinStep + kStepSlack) break;
      // A shrunk step no longer reaches the frame's end.
      last = false;
      double factor =
          rejected ? 0.5 : std::max(0.8 * std::pow(a.tolerance / a.error, 1.0 / 3), 0.5);
      rejected = true;
      h = ClampStep(factor * h, s0);
    }
    if (!IsFinite(a.position) || !IsFinite(a.velocity)) {
      // The rest of the frame is left out: the rider keeps the last motion that was a number.
      LogMessageOnce("the rider's motion left the finite numbers; a step was left out");
      break;
    }
    t += h;
    if (race.stepObserver != nullptr) {
      race.stepObserver->AcceptedStep(body, a.position, h, a.velocity.Length());
    }
    // The force at the accepted point becomes stage 0 of the next step and, after the loop, the
    // body's netForce.
    force = NetForce(race, a.position, a.velocity);
    if (!rejected) {
      // This growth applies only after a first try succeeds. Example: err = tol/8 gives g 0.625,
      // so the step grows 1.6 times; g of 0.2 or less caps the growth at 5 times.
      double g = 1.25 * std::pow(a.error / a.tolerance, 1.0 / 3);
      h = g > 0.2 ? h / g : 5 * h;
    }
    h = ClampStep(h, a.velocity.Length());
    if (TreeCollisionResponse(race.collisions, body, race.model, a.position, a.velocity)) {
      race.events.push_back({RaceEventKind::TreeHit, a.position});
    }
    // Each item taken adds one herring and one Pickup event.
    for (int n = CollectItems(a.position); n > 0; --n) {
      ++race.herring;
      race.events.push_back({RaceEventKind::Pickup, a.position});
    }
    position = a.position;
    velocity = a.velocity;
  }
  body.stepSize = h;
  body.netForce = force;
  body.velocity = velocity;
  // previousPosition is where the frame began, and pathLength adds the frame's straight-line
  // travel.
  body.previousPosition = body.position;
  body.position = position;
  body.pathLength += (position - body.previousPosition).Length();
}
