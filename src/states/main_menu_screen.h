// The main menu (CGameTypeSelect): eight buttons that lead to every part of the game.
#pragma once

#include <array>

#include "states/menu_state.h"

class CGameTypeSelect : public MenuState {
 public:
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;

 protected:
  void Layout() override;

 private:
  void Activate(const TWidget* button);

  // Events, practice, configuration, highscores, replays, help, credits, quit.
  static constexpr int kButtons = 8;
  std::array<TTextButton*, kButtons> buttons_{};
};
