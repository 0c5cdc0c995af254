// The camera that follows the rider: three view modes, smoothing, the view matrix and the
// frustum.
#pragma once

#include "race/racer_body.h"

// What the camera sees, as the options set it: the vertical field of view in degrees and
// how far ahead it sees in metres (the options' defaults).
struct CameraLens {
  double fov = 60;
  double forwardClip = 100;
};

// One race's camera, besides the view block of the body (owned by the race session).
struct CameraSettings {
  double distance = 4;  // metres from the body; grows after the finish
  bool freezeRequested = false;
  bool frozen = false;
  Mat4 frozenMatrix;  // world-to-camera
};

// Per frame after the physics step: computes, smooths and loads the view.
void UpdateView(RacerBody& body, CameraSettings& camera, float dt);
// The view put straight where it belongs for the rider as it stands, without the smoothing
// that follows it from the last view: a race's first picture, or after the rider was
// moved by more than a frame's travel.
void SnapView(RacerBody& body, CameraSettings& camera);
// Builds the camera frame from the view position, direction and up and loads the
// world-to-camera matrix; `store` keeps a copy as the camera's frozen view.
void SetViewMatrix(RacerBody& body, CameraSettings& camera, bool store);
// The six world-space clip planes for the current view through `lens`, the window's shape
// giving the width.
void SetupViewFrustum(const RacerBody& body, const CameraLens& lens);

// Smoothing steps, exposed for tests: a camera orbiting `pivot` at `distance` metres
// from `position`, and a camera frame.
Vec3 InterpolateViewPosition(const Vec3& position, const Vec3& previousCamera,
                             const Vec3& targetCamera, const Vec3& pivot, float dt, double tau,
                             double maxElevation, double distance);
void InterpolateViewDirection(const Vec3& targetUp, const Vec3& targetDirection, float dt,
                              double tau, const Vec3& previousUp, const Vec3& previousDirection,
                              Vec3& up, Vec3& direction);
