// The configuration screen (CGameConfig): music and sound volume, language and level of
// detail. Ok writes options.txt only when a value changed.
#pragma once

#include "states/menu_state.h"

class CGameConfig : public MenuState {
 public:
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;

 protected:
  void Layout() override;

 private:
  void Activate(const TWidget* widget);
  void ApplyConfiguration();
  void Leave();

  // Music volume, sound volume, language, level of detail: as stored (brought into their
  // ranges) and as chosen.
  int stored_[4] = {};
  int values_[4] = {};
  int chooserX_ = 0;  // where the choosers' arrows start; each value ends just before
  TUpDown* choosers_[4] = {};
  TLabel* labels_[4] = {};
  TTextButton* cancel_ = nullptr;
  TTextButton* ok_ = nullptr;
  TTextButton* controls_ = nullptr;  // to the controls screen
  State* returnTo_ = nullptr;        // the screen the configuration was entered from
};
