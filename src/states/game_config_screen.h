// The configuration screen (CGameConfig): music and sound volume, language, level of
// detail, full screen and the window size, and where options.txt is. Ok writes options.txt
// only when a value changed; full screen and the window size apply and are saved at once.
#pragma once

#include <string>
#include <vector>

#include "data/settings.h"
#include "states/menu_state.h"

// Why the configuration is entered: from the main menu it shows the stored values; back
// from the controls screen it keeps the values chosen so far.
enum class ConfigEntry { FromMenu, BackFromControls };

class CGameConfig : public MenuState {
 public:
  // Asks for the configuration, entered for `why`.
  void Enter(ConfigEntry why);
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;
  void DrawnRects(std::vector<MouseRect>& rects) const override;

 protected:
  void Layout() override;

 private:
  void Activate(const TWidget* widget);
  void ApplyConfiguration();
  void Leave();
  void FollowDisplayChoice();
  std::string ValueText(int row) const;
  int ValueLeft(const std::string& value, unsigned size) const;
  int WindowSizeIndex() const;
  static std::vector<ScreenSize> WindowSizes();

  // The rows: music and sound volume, language, level of detail (chosen, saved on Ok), full
  // screen and window size (applied at once).
  static constexpr int kRows = 6;

  // Music volume, sound volume, language, level of detail: as stored (brought into their
  // ranges) and as chosen.
  int stored_[4] = {};
  int values_[4] = {};
  int chooserX_ = 0;  // where the choosers' arrows start; each value ends just before
  TUpDown* choosers_[kRows] = {};
  TLabel* labels_[kRows] = {};
  std::vector<ScreenSize> sizes_;  // the window sizes offered, smallest first
  TTextButton* cancel_ = nullptr;
  TTextButton* ok_ = nullptr;
  TTextButton* controls_ = nullptr;            // to the controls screen
  ConfigEntry entry_ = ConfigEntry::FromMenu;  // the way in asked for, until entered
};
