// The pause: the race frame stands still, dimmed under "Paused — press any key", until a key
// or a button resumes it. A window that loses the focus pauses the race the same way.
#pragma once

#include <string>
#include <vector>

#include "app/state.h"
#include "gui/widgets.h"  // MouseRect
#include "states/race_scene.h"

// Black at this alpha over the paused scene: about 45 % darker.
inline constexpr Color4 kPauseVeil{0, 0, 0, 115};

class CPaused : public State {
 public:
  explicit CPaused(RaceScene& scene) : scene_(scene) {}
  void OnEnter() override {}
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;
  // What the pause shows over the veil (which covers the whole window): its hint, and the
  // HUD's corner under the veil.
  void DrawnRects(std::vector<MouseRect>& rects) const;

 private:
  static const std::string& Hint();
  RaceScene& scene_;
  RaceDrawSwitches switches_;  // F5..F8 while paused, kept between pauses
};
