/*
 * Computes the rider's forces and runs the per-frame steps around the integrator. NetForce is
 * evaluated at trial positions and velocities and writes the terrain, contact and control state it
 * finds into the body. Its sub-forces run in a fixed order because later ones read what earlier
 * ones set. StepSimulation runs once a frame: it sets the speed floors, integrates, clamps speed,
 * pushes the rider out of the ground, confines it to the course, aligns its orientation and poses
 * the model. PlaceAtStart resets the body for a start, and its stepSize of -1 makes SolveMotion
 * choose the first step.
 */
#include "race/physics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "character/keyframe.h"
#include "world/course.h"

namespace {

constexpr double kRiderMass = 20;                  // kilograms
// Weight as a force: -196.2 N; a quarter of it, 49.05 N, is the air paddle push.
constexpr double kGravity = -(kRiderMass * 9.81);  // newtons, down
constexpr double kFinishGravity = -500;            // newtons: the run-out holds the rider down
constexpr double kStartSpeed = 3;                  // metres per second
// Paddling in the air pushes up out of the rider's back with a quarter of its weight
// (newtons); on the ground it pushes at most kPaddleForce newtons, fading to nothing at
// kPaddleTopSpeed metres per second.
constexpr double kAirPaddleForce = -kGravity / 4;
constexpr double kPaddleForce = 122.5;
constexpr double kPaddleTopSpeed = 50.0 / 3;

double TiltAngle(const RacerBody& b, double speed) {
  // The fade runs from 0 at min_speed to 1 at 6 m/s: with min_speed 1.4, a speed of 3.7 gives 0.5.
  // The tilt is up to 30° (55° when braking) times turnFactor, reduced on terrain with friction
  // below 0.35.
  double fade = std::min(std::max(speed - b.min_speed, 0.0) / (6 - b.min_speed), 1.0);
  return fade * (b.braking ? 55 : 30) * b.turnFactor *
         std::min(std::max(b.friction, 0.0) / 0.35, 1.0);
}

Vec3 ContactForce(RacerBody& b, const Vec3& v) {
  // There is no force until the rider sinks deeper than the terrain's compression depth.
  if (b.surfaceDistance > -b.compressionDepth) return {};
  double d = -b.surfaceDistance - b.compressionDepth;
  b.intrusion = d;
  // Stiffness rises by bands: 1500 N/m for the first 0.05 m, 3000 N/m for the next 0.12 m, and
  // 10000 N/m beyond 0.17 m. Example: d 0.1 gives 75 + 150 = 225 N.
  double spring = 1500 * std::min(d, 0.05) + 3000 * std::max(std::min(d - 0.05, 0.12), 0.0) +
                  10000 * std::max(d - 0.17, 0.0);
  double damping = (d <= 0.05 ? 1500 : 500) * Dot(b.tiltedNormal, v);
  // The clamp keeps the contact from ever pulling the rider down and caps it at 3000 N.
  return b.tiltedNormal * std::clamp(spring - damping, 0.0, 3000.0);
}

Vec3 JumpForce(RacerBody& b, double now) {
  // beginJump is consumed once, and an airborne rider's jump is cancelled.
  if (b.beginJump) {
    b.beginJump = false;
    if (b.airborne) {
      b.jumping = false;
    } else {
      b.jumping = true;
      b.jumpStartTime = now;
    }
  }
  // The jump pushes for 0.2 s with 294 N uncharged, up to 588 N fully charged.
  if (b.jumping && now - b.jumpStartTime < 0.2) return {0, 294 * b.jumpAmount + 294, 0};
  b.jumping = false;
  return {};
}

Vec3 FrictionForce(const RacerBody& b, const Vec3& contact, double speed, bool finished) {
  if (!((!b.airborne && speed > b.min_friction_speed) || finished)) return {};
  // The load times the friction, capped at 800 N.
  double f = std::min(contact.Length() * b.friction, 800.0);
  Vec3 base = b.dragDirection * f;
  double a = 45 * b.turnFactor;
  // A turn swings the friction up to 45° about the surface normal, with its sideways part held to
  // 400 N. Example: f 800 at 45° gives 566 N, so the angle becomes asin(0.5) = 30°.
  if (std::fabs(std::sin(a * DEG_TO_RAD) * f) > 400) {
    a = std::asin(400 / f) * RAD_TO_DEG * (b.turnFactor < 0 ? -1 : 1);
  }
  return TransformDirection(Mat4::RotationAboutAxis(b.surfaceNormal, a), base) * 1.15;
}

Vec3 BrakeForce(RacerBody& b, double speed, bool finished) {
  if (!finished) {
    if (!b.airborne && speed > b.min_friction_speed && speed > b.min_speed && b.braking) {
      return b.dragDirection * (200 * b.friction);
    }
    return {};
  }
  if (!b.airborne) b.braking = true;
  // After the finish, a rider on the ground always brakes, in proportion to the speed it crossed
  // the line at.
  return b.dragDirection * (b.finishSpeed * (b.airborne ? 20 : g_course.finish_brake));
}

Vec3 AirDrag(const Vec3& v, const WindState& wind) {
  Vec3 w = -v;
  // The drag works on the air's velocity relative to the rider, with wind counted 1.5 times. The
  // force lies along it with magnitude 10^k·0.104·r².
  if (wind.on) w += wind.velocity * 1.5;
  double r = w.Length();
  if (r == 0) return {};
  double k = DragCoefficientLog(std::log10(r * 34600));
  return w * (std::pow(10.0, k) * 0.104 * r);
}

Vec3 PaddleForce(RacerBody& b, double speed, double now) {
  // A stroke lasts 0.4 s from paddleStartTime.
  if (b.paddling && now - b.paddleStartTime >= 0.4) b.paddling = false;
  if (!b.paddling) return {};
  // Up out of the rider's back; nothing in the first frame, before the orientation is set.
  if (b.airborne) return Quat::Rotate(b.orientation, {0, 0, -kAirPaddleForce});
  double m =
      kPaddleForce * (kPaddleTopSpeed - speed) / kPaddleTopSpeed * std::min(b.friction / 0.35, 1.0);
  m = std::min(m, kPaddleForce);
  // dragDirection opposes the velocity, so the minus pushes forward. Example: speed 25/3 on
  // friction of at least 0.35 gives 61.25 N.
  return b.dragDirection * -m;
}

}  // namespace

void InitRacerBody(RacerBody& body) {
  body = RacerBody{};
}

double DragCoefficientLog(double L) {
  // The values sit at integer L from -1 to 6, with linear segments between them.
  static constexpr double k[] = {2.25, 1.35, 0.6, 0.0, -0.35, -0.45, -0.33, -0.9};  // L = -1 .. 6
  if (std::isnan(L)) return k[0];  // no speed to speak of: never an index
  // L below 0 extends the first segment and L from 6 up the last. Example: L 2.5 takes k[3] and
  // k[4] and gives -0.175.
  int i = L < 0 ? -1 : L >= 6 ? 5 : static_cast<int>(std::floor(L));
  double k0 = k[i + 1], k1 = k[i + 2];
  return k0 + (k1 - k0) * (L - i);
}

Vec3 NetForce(RaceSession& race, const Vec3& p, const Vec3& v) {
  RacerBody& b = race.body;
  b.evalPosition = p;
  b.evalVelocity = v;
  const double speed = v.Length();
  // With no velocity, the drag direction is zero.
  b.dragDirection = speed > 0 ? v * (-1 / speed) : Vec3{};

  const TerrainShares shares = GetTerrainShares(p.x, p.z);
  b.friction = b.compressionDepth = 0;
  const auto& types = TerrainTypes();
  // Friction and compression depth are the blend of the terrain types under p, weighted by their
  // shares.
  for (int k = 0; k < shares.count; ++k) {
    const TerrainType& t = types[static_cast<std::size_t>(shares.type[k])];
    b.friction += shares.weight[k] * t.friction;
    b.compressionDepth += shares.weight[k] * t.depth;
  }

  const Vec3 n = GetSurfaceNormal(p.x, p.z);
  b.surfaceNormal = n;
  b.surfaceDistance = GetSurfacePlane(p.x, p.z).Distance(p);
  b.airborne = b.surfaceDistance > 0;

  // The travel direction is taken within the surface, and the tilted normal leans about it by the
  // steering tilt.
  Vec3 travel = Normalized(v - n * Dot(n, v));
  b.tiltedNormal = TransformDirection(Mat4::RotationAboutAxis(travel, TiltAngle(b, speed)), n);

  const double now = race.time;
  const Vec3 gravity{0, race.finished ? kFinishGravity : kGravity, 0};
  // ContactForce must run before FrictionForce, which scales with it, and airborne must be set
  // before the jump, friction, brake and paddle forces read it.
  const Vec3 contact = ContactForce(b, v);
  const Vec3 jump = JumpForce(b, now);
  const Vec3 friction = FrictionForce(b, contact, speed, race.finished);
  const Vec3 brake = BrakeForce(b, speed, race.finished);
  const Vec3 drag = AirDrag(v, race.blowing);
  const Vec3 paddle = PaddleForce(b, speed, now);
  return contact + friction + drag + brake + paddle + gravity + jump;
}

void ClampSpeed(RaceSession& race) {
  RacerBody& b = race.body;
  // Normalize leaves a unit vector and returns the old length. After the finish, min_speed is 0,
  // and dropping below 3 m/s ends the race.
  double speed = b.velocity.Normalize();
  double clamped = std::max(speed, b.min_speed);
  b.velocity = b.velocity * clamped;
  if (race.finished && clamped < 3) race.raceOverRequested = true;
}

void ConfineToCourse(RaceSession& race, double speed) {
  RacerBody& b = race.body;
  const CourseWorld& c = g_course;
  // x stays inside the play width's margins, and z never goes above 0.
  double margin = (c.width - c.play_width) / 2;
  b.position.x = std::max(b.position.x, margin);
  b.position.x = std::min(b.position.x, c.width - margin);
  if (b.position.z > 0) b.position.z = 0;
  // Crossing the play length starts the run-out when the course has keyframes, recording the speed
  // BrakeForce uses; otherwise the race ends at once.
  if (!race.finished && -b.position.z >= c.play_length) {
    if (g_course.use_keyframe) {
      race.finished = true;
      b.finishSpeed = speed;
    } else {
      race.raceOverRequested = true;
    }
  }
  race.model.ClearNodeMatrix(0);
  race.model.NodeShift(0, {b.position.x, b.position.y + kModelRootHeight, b.position.z});
}

void AlignOrientation(CCharacterModel& model, RacerBody& b, const Vec3& n, double dist, double dt) {
  Vec3 forward, down, axis;
  const Vec3& v = b.velocity;
  // In the air, down is world down made perpendicular to the motion; on the ground it is the
  // surface's inward normal.
  if (dist > 0) {
    forward = Normalized(v);
    down = Normalized(Vec3{0, -1, 0} - forward * Dot(forward, {0, -1, 0}));
    axis = Normalized(v - down * Dot(down, v));
  } else {
    down = -n;
    axis = Normalized(v - down * Dot(down, v));
    forward = Normalized(v - n * Dot(n, v));
  }
  Vec3 tiltedDown =
      TransformDirection(Mat4::RotationAboutAxis(axis, (b.braking ? 55 : 30) * b.turnFactor), down);
  Vec3 side = Cross(forward, tiltedDown);
  Mat4 frame;
  const Vec3 rows[3] = {side, forward, tiltedDown};
  for (int r = 0; r < 3; ++r)
    frame.m[r][0] = rows[r].x, frame.m[r][1] = rows[r].y, frame.m[r][2] = rows[r].z;
  Quat target = Quat::FromMatrix(frame);
  if (!b.orientationInitialised) {
    b.orientation = target;
    b.orientationInitialised = true;
  }
  // Slerp smoothing covers about 0.5 s in the air and 0.14 s on the ground. Example: dt 0.02 on
  // the ground gives k 0.143. The first frame snaps straight to the target.
  double k = std::min(dt / (dist > 0 ? 0.5 : 0.14), 1.0);
  b.orientation = Quat::Slerp(b.orientation, target, k);
  b.forwardAxis = Quat::Rotate(b.orientation, {0, 1, 0});
  b.upAxis = Quat::Rotate(b.orientation, {0, 0, -1});

  // The spin turns about forwardAxis, then the flip turns about the spun frame's first row; a
  // progress of ±1 is one full turn.
  Mat4 m =
      Quat::ToMatrix(b.orientation) * Mat4::RotationAboutAxis(b.forwardAxis, b.spinProgress * 360);
  m = m * Mat4::RotationAboutAxis({m.m[0][0], m.m[0][1], m.m[0][2]}, b.flipProgress * 360);
  Mat4 inverse;  // a rotation: the transpose
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) inverse.m[i][j] = m.m[j][i];
  }
  model.NodeApplyMatrix(0, m, inverse);
}

void PlaceAtStart(RacerBody& b) {
  Vec3 n = GetSurfaceNormal(b.position.x, b.position.z);
  b.velocity =
      TransformDirection(Mat4::AxisRotation(-RIGHT_ANGLE * RAD_TO_DEG, 'x'), n) * kStartSpeed;
  b.paddling = b.braking = b.jumping = b.charging = false;
  b.turnFactor = b.turnAnimation = b.jumpAmount = 0;
  b.position.y = GetElevation(b.position.x, b.position.z);
  b.previousPosition = b.position;
  b.netForce = {};
  b.spinProgress = b.flipProgress = 0;
  b.orientationInitialised = b.flipForward = b.flipBack = b.airborne = b.spinLeft = b.spinRight =
      false;
  b.forwardAxis = b.velocity;
  b.upAxis = n;
  // -1 makes SolveMotion choose the first step from the speed.
  b.stepSize = -1;
}

void StepSimulation(RaceSession& race, double dt) {
  RacerBody& b = race.body;
  CCharacterModel& model = race.model;
  // The speed floors are lifted after the finish, so the rider can stop.
  b.min_speed = race.finished ? 0 : 1.4;
  b.min_friction_speed = race.finished ? 0 : 2.8;
  // A frame of almost no time skips integration.
  if (dt > 2e-13) SolveMotion(race, dt);
  Plane plane = GetSurfacePlane(b.position.x, b.position.z);
  double dist = plane.Distance(b.position);
  // Speed is read before the clamp; ConfineToCourse records it as the finish speed.
  double speed = b.velocity.Length();
  ClampSpeed(race);
  // A rider deeper than 0.2 m below the plane is moved back to 0.2 m: dist -0.3 moves it 0.1 m
  // along the normal.
  if (dist < -0.2) b.position += plane.normal * (-0.2 - dist);
  ConfineToCourse(race, speed);
  AlignOrientation(model, b, plane.normal, dist, dt);

  const double now = race.time;
  double paddling = 0, flap = 0;
  if (b.paddling) {
    // The stroke's phase runs 0..1 over 0.4 s. It drives the flap in the air and the paddling on
    // the ground, and a running jump overrides the flap.
    double t = (now - b.paddleStartTime) / 0.4;
    (b.airborne ? flap : paddling) = t;
  }
  if (b.jumping) flap = (now - b.jumpStartTime) / 0.2;
  // The net force is expressed in the rider's own frame for the pose.
  Vec3 local = Quat::Rotate(Quat::Conjugate(b.orientation), b.netForce);
  RacingPose(model, b.braking, local, paddling, speed, flap, b.turnAnimation);
}
