// The reset: after half a second the rider is put back on the course, up the slope at
// the nearest reset marker; a second after entering, racing goes on. The race clock runs.
#pragma once

#include "app/state.h"
#include "states/race_scene.h"

class CReset : public State {
 public:
  explicit CReset(RaceScene& scene) : scene_(scene) {}
  void OnEnter() override;
  void OnFrame(float timeStep) override;

 private:
  RaceScene& scene_;
  float elapsed_ = 0;  // seconds since entering, summed from the frame times
  bool placed_ = false;
  int frames_ = 0;  // the character blinks: shown and hidden for four frames each
};

// Where a stuck rider goes back to: x and z of the nearest reset marker up the course, or
// the middle of the course 10 m up (never above z = -1) when there is none.
Vec3 FindResetPoint(const Vec3& position);
