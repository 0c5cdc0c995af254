// The help screen (CHelp): every racing action with the keys and pad button it has now, the
// keys that stay the same, the menus' keys and what the HUD's instruments show. Any key,
// button or click goes back.
#pragma once

#include "states/menu_state.h"

class CHelp : public MenuState {
 public:
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnJoystickButton(int button, bool pressed) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;

 protected:
  void Layout() override;

 private:
  void Leave();
};
