// The loading screen: shows which course is being loaded, loads it with its scenery and
// the character, and hands over to the intro.
#pragma once

#include "app/state.h"
#include "states/race_scene.h"

class CLoading : public State {
 public:
  explicit CLoading(RaceScene& scene) : scene_(scene) {}
  void OnEnter() override;
  void OnFrame(float timeStep) override;

 private:
  void DrawLoadingText(float dt);
  bool LoadRace();
  void LoadFailed();

  RaceScene& scene_;
};
