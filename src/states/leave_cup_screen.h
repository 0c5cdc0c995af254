// The question before a cup in progress is left: leaving loses the races won in it and
// the lives, since the cup starts again from its first race next time. "No" (the choice
// the screen starts on, and Escape) goes back to the cup as it was; "Yes" to the cup
// selection.
#pragma once

#include "states/menu_state.h"

class CLeaveCup : public MenuState {
 public:
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;
  void DrawnRects(std::vector<MouseRect>& rects) const override;

 protected:
  void Layout() override;

 private:
  TTextButton* yes_ = nullptr;
  TTextButton* no_ = nullptr;
};
