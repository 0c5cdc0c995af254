// The player selection (CRegist): choose a player and a character, or go and register a
// new player. Left and Right change the focused chooser; Up, Down and Tab move the focus.
#pragma once

#include "render/texture_cache.h"
#include "states/menu_state.h"

class CRegist : public MenuState {
 public:
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;
  void DrawnRects(std::vector<MouseRect>& rects) const override;

 protected:
  void Layout() override;

 private:
  void Activate(const TWidget* widget);
  void QuitRegistration();
  void FollowPlayer();

  struct Geometry {
    int w = 0, g = 0, s = 0, left = 0, right = 0;
  } geometry_;
  int player_ = 0, character_ = 0;  // the chooser values, kept across a new layout
  int followedPlayer_ = -1;         // the player whose character the chooser last took
  TUpDown* playerChooser_ = nullptr;
  TUpDown* characterChooser_ = nullptr;
  TTextButton* enter_ = nullptr;
  TTextButton* registerNew_ = nullptr;
  TFramedText* playerName_ = nullptr;
  TFramedText* characterName_ = nullptr;
  // The players' avatars and the characters' previews, loaded as shown; freed as the
  // screen is left for the menus and renewed as it is entered.
  TextureCache pictures_;
};
