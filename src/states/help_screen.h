// The help screen (CHelp): the racing keys. Any key or click goes back.
#pragma once

#include "states/menu_state.h"

class CHelp : public MenuState {
 public:
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;

 protected:
  void Layout() override;
};
