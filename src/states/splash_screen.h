// The splash screen: loads the catalogues while "Loading resources" shows, then hands over
// to the player selection, or straight to the race the command line asked for. A failed
// catalogue keeps the screen up with the reasons in dark red, one a line.
#pragma once

#include <string>

#include "app/state.h"

class CSplashScreen : public State {
 public:
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;

  const std::string& ErrorText() const { return error_; }

 private:
  void Draw();
  void LoadCatalogues();
  void Fail(const std::string& text);
  void StartCommandLineRace();

  bool loaded_ = false;
  std::string error_;
};
