// Registering a new player (CNewPlayer): a name and an avatar. A name that is empty or
// already taken is refused with a message on the screen; a new player is saved at once.
#pragma once

#include <string>
#include <vector>

#include "render/texture_cache.h"
#include "states/menu_state.h"

class CNewPlayer : public MenuState {
 public:
  void OnEnter() override;
  void OnLeave() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;
  void DrawnRects(std::vector<MouseRect>& rects) const override;

  const std::string& Message() const { return message_; }

 protected:
  void Layout() override;

 private:
  void Activate(const TWidget* widget);
  void CreateNewPlayer();
  // The file of the avatar the chooser stands on; "" when none is offered.
  std::string ChosenAvatar() const;

  int previewLeft_ = 0, previewTop_ = 0, previewSize_ = 0;
  int avatar_ = 0;  // the chooser's value: an index into offered_
  // The files of the avatars offered: those of the list whose picture loads, in its order.
  std::vector<std::string> offered_;
  TextureCache pictures_;  // their pictures, from entering the screen to leaving it
  std::string name_;
  std::string message_;  // why the last name was refused
  TUpDown* avatarChooser_ = nullptr;
  TTextButton* back_ = nullptr;
  TTextButton* continue_ = nullptr;
  TTextField* field_ = nullptr;
};
