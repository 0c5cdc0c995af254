// The race-over screen: the race frame stands still behind the result, and a key or a
// click goes back to where the race was chosen.
#pragma once

#include "app/state.h"
#include "states/race_scene.h"

class CGameOver : public State {
 public:
  explicit CGameOver(RaceScene& scene) : scene_(scene) {}
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;

 private:
  void Leave();

  RaceScene& scene_;
};

// Points for a race: 10 per herring plus the course length less ten per second, never
// below 0 (ten times the time is taken in single precision).
int RaceScore(int herring, float raceTime, double courseLength);
// The result box over the race frame.
void DrawRaceResults(const RaceSession& session);
