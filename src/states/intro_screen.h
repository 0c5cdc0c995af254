// The intro: the rider waits at the start while the character's start animation plays;
// it ends with the animation or with any key.
#pragma once

#include "app/state.h"
#include "states/race_scene.h"

class CIntro : public State {
 public:
  explicit CIntro(RaceScene& scene) : scene_(scene) {}
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;

 private:
  void StartAnimation();
  void OpenRaceLog();

  RaceScene& scene_;
};
