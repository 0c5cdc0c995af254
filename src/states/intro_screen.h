// The intro: the rider waits at the start while the character's start animation plays and
// the countdown runs, "3", "2", "1" with a beep each, the last beat ending with the
// intro; the race screen then says "Go!". It ends when both are over, or with any key or
// pad button, which the race still sees held (CRacing::TakeHeldInput).
#pragma once

#include <string>

#include "app/state.h"
#include "states/race_scene.h"

class CIntro : public State {
 public:
  explicit CIntro(RaceScene& scene) : scene_(scene) {}
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnJoystickButton(int button, bool pressed) override;

 private:
  void StartAnimation();
  void OpenRaceLog();
  void Countdown();

  RaceScene& scene_;
  float elapsed_ = 0;  // seconds since the intro began
  float length_ = 0;   // seconds the intro lasts: the animation, at least the countdown
  int beat_ = 0;       // the number shown, 3..1; 0 before the countdown
};

// Seconds of one beat of the countdown, and the beats before "Go!".
inline constexpr float kCountdownBeat = 0.8f;
inline constexpr int kCountdownBeats = 3;
// The number the countdown shows with `left` seconds of the intro to go: 3, 2, 1, and 0
// before the countdown and once it is over.
int CountdownBeat(float left);
// A word of the countdown ("3" ... "Go!") large in the upper third of the window, over a
// soft shadow; `opacity` 0..1.
void DrawCountdownWord(const std::string& word, float opacity);
