/*
 * Runs the screen that registers a new player. OnEnter builds the list of avatars whose pictures
 * load, and Layout creates the name field, the avatar chooser and two buttons. OnFrame draws the
 * title, the chosen avatar's picture and any refusal message over the widgets. A later Layout call
 * first reads the live widgets back into avatar_, name_ and the cursor, so a rebuild keeps what
 * was typed. Return, Continue or Escape either opens the player selection or leaves a message on
 * the screen until the next attempt.
 */
#include "states/new_player_screen.h"

#include <algorithm>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/players.h"
#include "gui/menu_style.h"
#include "render/texture.h"
#include "states/screens.h"

void CNewPlayer::OnEnter() {
  PlayMusic(g_settings.menu_music);
  pictures_.Clear();
  offered_.clear();
  for (const CAvatarEntry& a : g_players.avatars) {
    // Only avatars whose picture loads are offered, so an index into offered_ never names a
    // missing picture. The same pictures_ cache then serves the preview while the screen is open.
    if (pictures_.Get(g_settings.players_dir, a.file, true) != nullptr) offered_.push_back(a.file);
  }
  avatar_ = 0;
  name_.clear();
  message_.clear();
  widgets_.Reset();
  // With the chooser nulled, the Layout below counts as a first one. It keeps the cleared name and
  // avatar 0 and focuses the name field instead of reading back from the widgets just reset.
  avatarChooser_ = nullptr;
  Layout();
}

void CNewPlayer::OnLeave() {
  offered_.clear();
  pictures_.Clear();
}

std::string CNewPlayer::ChosenAvatar() const {
  // -1 when no chooser exists yet. An index outside offered_ yields the empty file name; for
  // example, with no avatars the chooser's range is 0..-1 and value 0 is out of range.
  const int a = avatarChooser_ != nullptr ? avatarChooser_->Value() : -1;
  return a >= 0 && a < static_cast<int>(offered_.size()) ? offered_[static_cast<std::size_t>(a)]
                                                         : "";
}

void CNewPlayer::Layout() {
  int cursor = 0;
  // Widgets from an earlier layout exist, so their values and the focus are carried over into the
  // new ones.
  const bool again = avatarChooser_ != nullptr;
  if (again) {
    avatar_ = avatarChooser_->Value();
    name_ = field_->Value();
    cursor = static_cast<int>(field_->Cursor());
  }
  // Read before Reset, so that the focus can be put back on the widget at the same position after
  // the rebuild.
  const int focused = widgets_.FocusedIndex();
  widgets_.Reset();
  const float scale = g_screen.scale;
  const int W = g_screen.width, H = g_screen.height;
  const int w = static_cast<int>(400 * scale), h = static_cast<int>(50 * scale);
  const int boxTop = H * 38 / 100;
  // Centres a box w wide, clamped to the window. With W 800 and w 400, left is 200 and right is
  // 600; in a window narrower than w, left is 0 and right is W.
  const int left = (W - std::min(W, w)) / 2, right = W - left;
  previewLeft_ = left + 80;
  previewTop_ = H * 52 / 100;
  previewSize_ = static_cast<int>(75 * scale);
  const int avatars = static_cast<int>(offered_.size());
  // With no avatars offered the range is 0..-1, which ChosenAvatar treats as no avatar.
  avatarChooser_ = widgets_.CreateUpDown(previewLeft_ + previewSize_ + 12,
                                         previewTop_ + (previewSize_ - TUpDown::Height()) / 2, 0,
                                         avatars - 1, avatar_);
  const unsigned size = MenuFontSize(28);
  back_ = widgets_.CreateTextButton(Text(kTextBack), left + 50, H * 70 / 100, size);
  const std::string go = Text(kTextContinue);
  continue_ = widgets_.CreateTextButton(go, right - LineWidth(go, size) - 50, H * 70 / 100, size);
  field_ = widgets_.CreateTextField(name_, left, boxTop, w, h);
  // Puts the cursor back where it was in the old field; on a first layout cursor is 0.
  field_->SetCursor(static_cast<std::size_t>(cursor));
  // The name is what a new player types first.
  if (again) {
    RestoreFocus(focused);
  } else {
    widgets_.SetFocus(field_);
  }
}

void CNewPlayer::DrawnRects(std::vector<MouseRect>& rects) const {
  const int H = g_screen.height;
  rects.push_back(CentredLineRect(H * 30 / 100, Text(kTextNewPlayerTitle), MenuFontSize(24)));
  rects.push_back({previewLeft_, previewTop_, previewSize_, previewSize_});
  if (!message_.empty()) rects.push_back(CentredLineRect(H * 62 / 100, message_, MenuFontSize(20)));
}

void CNewPlayer::OnFrame(float dt) {
  BeginMenuFrame(dt);
  field_->Blink(dt);
  DrawMenuBackground(g_screen.scale);
  const int H = g_screen.height;
  DrawCentredLine(H * 30 / 100, Text(kTextNewPlayerTitle), MenuFontSize(24), colors::White);
  if (const std::string avatar = ChosenAvatar(); !avatar.empty()) {
    // The frame turns yellow while the chooser has the focus, tying the picture to the control
    // that changes it.
    DrawFramedTexture(pictures_.Get(g_settings.players_dir, avatar, true), previewLeft_,
                      previewTop_, previewSize_, previewSize_, 2,
                      avatarChooser_->focus ? colors::HighlightYellow : colors::White);
  }
  if (!message_.empty()) {
    DrawCentredLine(H * 62 / 100, message_, MenuFontSize(20), colors::LightRed);
  }
  widgets_.Draw();
}

// The player gets the chosen avatar, or none when there are no avatars.
void CNewPlayer::CreateNewPlayer() {
  // CreatePlayer decides the outcome. A refusal leaves the screen open with message_ set, which
  // OnFrame and DrawnRects show until the next try.
  switch (CreatePlayer(field_->Value(), ChosenAvatar())) {
    case NameCheck::Ok:  // the player selection opens on the player just made
      RequestState(g_regist);
      break;
    case NameCheck::Empty:
      message_ = Text(kTextEnterAName);
      break;
    case NameCheck::Taken:
      message_ = Text(kTextNameTaken);
      break;
  }
}

void CNewPlayer::Activate(const TWidget* widget) {
  if (widget == back_) {
    RequestState(g_regist);
  } else if (widget == continue_) {
    CreateNewPlayer();
  }
}

void CNewPlayer::OnKey(GameKey k, bool release, int, int) {
  if (!Acts(k, release)) return;
  if (k == key::Escape) {
    RequestState(g_regist);
  } else if (k == key::Return) {
    // Return on Back leaves the screen. On any other focused widget it tries to create the player,
    // so typing a name and pressing Return is enough.
    if (widgets_.Focused() == back_) {
      RequestState(g_regist);
    } else {
      CreateNewPlayer();
    }
  } else {
    // Other keys go to the focused widget, such as letters to the name field or arrows to the
    // chooser.
    widgets_.Key(k, false);
  }
}

void CNewPlayer::OnMouseButton(int button, bool pressed, int x, int y) {
  // Only presses of buttons 0 and 1 act; releases are ignored.
  if (!pressed || button > 1) return;
  Activate(widgets_.Click(x, y));
}
