/*
 * Places the racing camera behind the racer and builds the view matrix and frustum from it.
 * UpdateView computes a target position and direction for the current view mode. In modes 0 and 1
 * it eases from the view stored on the body toward that target, with smoothing that slows as the
 * racer's speed drops. It then stores the result back on the body, and SetViewMatrix loads the
 * world-to-camera matrix into the GL modelview. SetupViewFrustum reads the camera-to-world matrix
 * that SetViewMatrix leaves in viewMatrix, so it must run after SetViewMatrix.
 */
#include "race/camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/message_log.h"
#include "data/settings.h"
#include "render/graphics.h"
#include "world/course.h"
#include "world/frustum.h"

namespace {

// The fraction of the way to move this frame is 1 - exp(-dt/tau), capped at 0.3. For example, dt =
// 1/60 and tau = 0.06 give about 0.24. An infinite tau gives 0, so the view holds where it was.
float SmoothFraction(float dt, double tau) {
  if (std::isinf(tau)) return 0;
  return std::min(1.0f - std::exp(-dt / static_cast<float>(tau)), 0.3f);
}

// 1 / clamp((speed - 2) / 2.5, 0, 1): infinite at or below 2 m/s.
double SpeedMultiplier(double speed) {
  // For example, 4.5 m/s or faster gives 1, while 3 m/s gives t = 0.4 and a multiplier of 2.5, so
  // the camera's time constant grows 2.5 times.
  double t = std::clamp((speed - 2) / 2.5, 0.0, 1.0);
  return t == 0 ? std::numeric_limits<double>::infinity() : 1 / t;
}

void KeepAbove(Vec3& p, double height) {
  p.y = std::max(p.y, GetElevation(p.x, p.z) + height);
}

Quat FrameQuat(const Vec3& up, const Vec3& direction) {
  // Builds an orthonormal basis: z points opposite the view direction, up has its z part removed
  // to become y, and x = y × z. The three vectors are stored as the matrix rows.
  Vec3 z = -Normalized(direction);
  Vec3 y = Normalized(up - z * Dot(z, up));
  Vec3 x = Cross(y, z);
  Mat4 m;
  const Vec3 rows[3] = {x, y, z};
  for (int r = 0; r < 3; ++r) m.m[r][0] = rows[r].x, m.m[r][1] = rows[r].y, m.m[r][2] = rows[r].z;
  return Quat::FromMatrix(m);
}

}  // namespace

Vec3 InterpolateViewPosition(const Vec3& position, const Vec3& previousCamera,
                             const Vec3& targetCamera, const Vec3& pivot, float dt, double tau,
                             double maxElevation, double distance) {
  // The old direction is measured from the pivot and the new one from the current position. Both
  // are turned into rotations of +y, and the camera slerps between them.
  Vec3 dOld = Normalized(previousCamera - pivot), dNew = Normalized(targetCamera - position);
  Quat qOld = Quat::FromTo({0, 1, 0}, dOld), qNew = Quat::FromTo({0, 1, 0}, dNew);
  Quat q = Quat::Slerp(qOld, qNew, SmoothFraction(dt, tau));
  Vec3 v = Quat::Rotate(q, {0, 1, 0});
  // e is the elevation of the direction above the horizontal, in degrees: 90° minus the angle from
  // straight up. An elevation over the limit is rotated back by the excess about the horizontal
  // axis perpendicular to v.
  double e = (RIGHT_ANGLE - std::acos(std::clamp(v.y, -1.0, 1.0))) * RAD_TO_DEG;
  if (e > maxElevation) {
    v = TransformDirection(
        Mat4::RotationAboutAxis(Normalized(Cross({0, 1, 0}, v)), e - maxElevation), v);
  }
  // The result always lies at exactly `distance` from the position, whatever distance the previous
  // camera had.
  return position + v * distance;
}

void InterpolateViewDirection(const Vec3& targetUp, const Vec3& targetDirection, float dt,
                              double tau, const Vec3& previousUp, const Vec3& previousDirection,
                              Vec3& up, Vec3& direction) {
  Quat q = Quat::Slerp(FrameQuat(previousUp, previousDirection),
                       FrameQuat(targetUp, targetDirection), SmoothFraction(dt, tau));
  // Up and direction are read back as the rotation applied to +y and -z, matching the rows
  // FrameQuat stores.
  up = Quat::Rotate(q, {0, 1, 0});
  direction = Quat::Rotate(q, {0, 0, -1});
}

void UpdateView(RacerBody& b, CameraSettings& camera, float dt) {
  // While frozen, the stored matrix is reloaded and the body's view state is left as it was.
  if (camera.frozen) {
    gfx::glMatrixMode(gfx::GL_MODELVIEW);
    gfx::glLoadMatrixd(ToGlMatrix(camera.frozenMatrix).data());
    return;
  }
  const double m = SpeedMultiplier(b.velocity.Length());
  // The camera's pitch angle in degrees: the course entry's angle plus 10, or 10 with no entry. up
  // and back split the camera distance along it.
  const double a = (g_course.entry != nullptr ? g_course.entry->angle : 0) - 10 + 20;
  const double up = std::sin(a * DEG_TO_RAD) * camera.distance,
               back = std::cos(a * DEG_TO_RAD) * camera.distance;
  Vec3 cam, direction;
  // Mode 2 keeps the offset fixed along the world axes, and the view is aimed along the offset
  // tilted 20° about x.
  if (b.viewMode == 2) {
    cam = b.position + Vec3{0, up, back};
    KeepAbove(cam, 1.5);
    direction = -TransformDirection(Mat4::AxisRotation(20, 'x'), cam - b.position);
  } else if (b.viewMode == 0 || b.viewMode == 1) {
    Vec3 h = Normalized({b.velocity.x, 0, b.velocity.z});
    // Modes 0 and 1 turn the offset from -z to the racer's horizontal direction of travel, so the
    // camera trails the motion.
    cam = b.position + Quat::Rotate(Quat::FromTo({0, 0, -1}, h), {0, up, back});
    KeepAbove(cam, 1.5);
    if (b.viewInitialised) {
      // Mode 1 measures the old direction from where the player was last frame, and mode 0 from
      // where the player is now.
      Vec3 pivot = b.viewMode == 1 ? b.viewPlayerPosition : b.position;
      // Both passes start from the stored previous view, and the second moves toward the first
      // pass's result. The net step is therefore about the smoothing fraction squared: a fraction
      // of 0.3 moves about 0.09 of the way.
      for (int i = 0; i < 2; ++i)
        cam = InterpolateViewPosition(b.position, b.viewPosition, cam, pivot, dt, 0.06 * m, 40,
                                      camera.distance);
    }
    // The 1.5 m clearance applies to the target, but after smoothing the camera is only kept at
    // least 0.3 m above the ground.
    KeepAbove(cam, 0.3);
    Vec3 offset = cam - b.position;
    Vec3 axis = Normalized(Cross({0, 1, 0}, offset));
    direction = -TransformDirection(Mat4::RotationAboutAxis(axis, 20), offset);
    if (b.viewInitialised) {
      Vec3 newUp;
      for (int i = 0; i < 2; ++i) {
        InterpolateViewDirection({0, 1, 0}, direction, dt, 0.06, b.viewUp, b.viewDirection, newUp,
                                 direction);
      }
    }
  } else {
    // Any other view mode logs a message and leaves the body's view and the GL matrix untouched.
    LogMessage("code not reached");
    return;
  }
  b.viewPosition = cam;
  b.viewDirection = direction;
  b.viewUp = {0, 1, 0};
  b.viewPlayerPosition = b.position;
  b.viewInitialised = true;
  // Freezing stores this frame's matrix in frozenMatrix. Every later call then takes the frozen
  // branch above until frozen is cleared; freezeRequested is not cleared here.
  if (camera.freezeRequested) {
    SetViewMatrix(b, camera, true);
    camera.frozen = true;
  } else {
    SetViewMatrix(b, camera, false);
  }
}

void SnapView(RacerBody& body, CameraSettings& camera) {
  body.viewInitialised = false;  // no last view to smooth from: the time step plays no part
  UpdateView(body, camera, 0);
}

void SetViewMatrix(RacerBody& b, CameraSettings& camera, bool store) {
  // The up vector is rebuilt as z × x, so viewUp only needs to be non-parallel to the direction.
  Vec3 z = Normalized(-b.viewDirection);
  Vec3 x = Normalized(Cross(b.viewUp, z));
  Vec3 y = Normalized(Cross(z, x));
  const Vec3& p = b.viewPosition;
  Mat4 frame;
  // Rows x, y, z and the position form the camera-to-world matrix, with the translation in the
  // last row.
  const Vec3 rows[4] = {x, y, z, p};
  for (int r = 0; r < 4; ++r)
    frame.m[r][0] = rows[r].x, frame.m[r][1] = rows[r].y, frame.m[r][2] = rows[r].z;
  b.viewMatrix = frame;
  Mat4 world;  // world to camera: the rotation transposed, then the translation
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) world.m[i][j] = frame.m[j][i];
  }
  // The translation projects the position onto each camera axis and negates it, so the camera's
  // own position maps to the origin.
  world.m[3][0] = -Dot(p, x);
  world.m[3][1] = -Dot(p, y);
  world.m[3][2] = -Dot(p, z);
  if (store) camera.frozenMatrix = world;
  gfx::glMatrixMode(gfx::GL_MODELVIEW);
  gfx::glLoadMatrixd(ToGlMatrix(world).data());
}

void SetupViewFrustum(const RacerBody& b, const CameraLens& lens) {
  const double alpha = lens.fov / 2.0 * DEG_TO_RAD;
  const double aspect =
      g_screen.height > 0 ? static_cast<double>(g_screen.width) / g_screen.height : 1;
  // The half horizontal angle follows from tan(beta) = aspect · tan(alpha). For example, a 60°
  // field of view at 16:9 gives about 45.7°. An aspect of 1 is used while the screen height is 0.
  const double beta = std::atan(aspect * std::tan(alpha));
  // These planes are in camera space, looking down -z. The near plane passes through z = -0.1, the
  // far plane through z = -forwardClip, and the four side planes pass through the eye.
  const Plane local[6] = {
      {{0, 0, 1}, 0.1},
      {{0, 0, -1}, -lens.forwardClip},
      {{-std::cos(beta), 0, std::sin(beta)}, 0},
      {{std::cos(beta), 0, std::sin(beta)}, 0},
      {{0, std::cos(alpha), std::sin(alpha)}, 0},
      {{0, -std::cos(alpha), std::sin(alpha)}, 0},
  };
  ViewFrustum& f = CurrentFrustum();
  for (int i = 0; i < 6; ++i) {
    Vec3 n = TransformDirection(b.viewMatrix, local[i].normal);
    // A point on each plane (the normal scaled by -d) is carried to world space together with the
    // normal, and d is recomputed from that point.
    Vec3 point = TransformPoint(b.viewMatrix, local[i].normal * -local[i].d);
    f.planes[static_cast<std::size_t>(i)] = {n, -Dot(n, point)};
  }
  f.valid = true;
}
