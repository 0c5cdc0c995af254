#include "states/regist_screen.h"

#include <algorithm>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/characters.h"
#include "game/game_context.h"
#include "game/players.h"
#include "gui/menu_style.h"
#include "render/font.h"
#include "render/texture.h"
#include "states/screens.h"

namespace {

// The position of the character in folder `dir` in the list, or -1.
int CharacterIndex(const std::string& dir) {
  for (std::size_t i = 0; i < g_characters.size(); ++i) {
    if (g_characters[i].dir == dir) return static_cast<int>(i);
  }
  return -1;
}

// The character a player raced with last: "" (never another than the first) is the first.
// -1 when it names a character no longer offered.
int RememberedCharacter(const CPlayerEntry& player) {
  if (player.character.empty()) return g_characters.empty() ? -1 : 0;
  return CharacterIndex(player.character);
}

const CPlayerEntry* PlayerAt(int index) {
  if (index < 0 || index >= static_cast<int>(g_players.players.size())) return nullptr;
  return &g_players.players[static_cast<std::size_t>(index)];
}

}  // namespace

// The screen opens on the player of the last session (or the one just registered) with the
// character that player last raced with; later in a session the character chosen last.
void CRegist::OnEnter() {
  PlayMusic(g_settings.menu_music);
  player_ = g_context.player_index;
  character_ = std::max(0, CharacterIndex(g_context.character));
  const CPlayerEntry* player = PlayerAt(player_);
  if (g_context.player < 0 && player != nullptr && RememberedCharacter(*player) >= 0) {
    character_ = RememberedCharacter(*player);
  }
  followedPlayer_ = player_;
  pictures_.Clear();  // loaded anew, in case the graphics were restarted since
  widgets_.Reset();
  playerChooser_ = characterChooser_ = nullptr;
  Layout();
}

void CRegist::Layout() {
  if (playerChooser_ != nullptr) {
    player_ = playerChooser_->Value();
    character_ = characterChooser_->Value();
  }
  const bool again = playerChooser_ != nullptr;
  const int focused = widgets_.FocusedIndex();
  widgets_.Reset();
  const float scale = g_screen.scale;
  Geometry& q = geometry_;
  const int W = g_screen.width, H = g_screen.height;
  const int h = static_cast<int>(50 * scale);
  // Each name box has its chooser's arrows on its right, inside the gap g.
  q.g = TUpDown::Width() + 24;
  q.w = std::min(static_cast<int>(280 * scale), (W - 2 * q.g - 16) / 2);
  q.s = std::min(static_cast<int>(128 * scale), q.w - 60);
  q.left = (W - std::min(W, 2 * q.g + 2 * q.w)) / 2;
  q.right = W - q.left;
  const int top = H * 30 / 100;
  const int arrowsY = top + (h - TUpDown::Height()) / 2;
  const int players = static_cast<int>(g_players.players.size());
  const int characters = static_cast<int>(g_characters.size());
  playerChooser_ = widgets_.CreateUpDown(q.left + q.w + 8, arrowsY, 0, players - 1, player_);
  characterChooser_ =
      widgets_.CreateUpDown(q.left + 2 * q.w + q.g + 8, arrowsY, 0, characters - 1, character_);
  const unsigned big = MenuFontSize(28);
  enter_ = widgets_.CreateTextButton(Text(kTextEnter), -1, H * 62 / 100, big);
  registerNew_ = widgets_.CreateTextButton(Text(kTextRegisterANewPlayer), -1, H * 70 / 100, big);
  const unsigned small = MenuFontSize(20);
  widgets_.CreateLabel(Text(kTextSelectYourPlayerName), q.left, H * 24 / 100, colors::White, small);
  widgets_.CreateLabel(Text(kTextSelectACharacter), q.left + q.g + q.w, H * 24 / 100, colors::White,
                       small);
  const unsigned medium = MenuFontSize(24);
  playerName_ = widgets_.CreateFramedText(q.left, top, q.w, h, "", medium, true);
  characterName_ = widgets_.CreateFramedText(q.left + q.g + q.w, top, q.w, h, "", medium, true);
  if (again) RestoreFocus(focused);
}

void CRegist::DrawnRects(std::vector<MouseRect>& rects) const {
  const Geometry& q = geometry_;
  const int y = g_screen.height * 40 / 100;
  rects.push_back({q.left + (q.w - q.s) / 2, y, q.s, q.s});
  rects.push_back({q.left + q.w + q.g + (q.w - q.s) / 2, y, q.s, q.s});
}

void CRegist::OnFrame(float dt) {
  BeginMenuFrame(dt);
  DrawMenuBackground(g_screen.scale);
  const Geometry& q = geometry_;
  const int y = g_screen.height * 40 / 100;
  FollowPlayer();
  const int p = playerChooser_->Value(), c = characterChooser_->Value();
  if (p >= 0 && p < static_cast<int>(g_players.players.size())) {
    const CPlayerEntry& player = g_players.players[static_cast<std::size_t>(p)];
    playerName_->SetText(player.name);
    const CAvatarEntry* avatar = FindAvatar(player.avatar);
    const CTexture* picture =
        avatar != nullptr ? pictures_.Get(g_settings.players_dir, avatar->file, true) : nullptr;
    DrawFramedTexture(picture, q.left + (q.w - q.s) / 2, y, q.s, q.s, 3, colors::White);
  }
  playerName_->FollowFocus(playerChooser_->focus);
  if (c >= 0 && c < static_cast<int>(g_characters.size())) {
    const CCharacterEntry& character = g_characters[static_cast<std::size_t>(c)];
    characterName_->SetText(character.name);
    const CTexture* preview = pictures_.Get(CharacterFolder(character.dir), "preview.png");
    if (preview != nullptr) {
      DrawFramedTexture(preview, q.left + q.w + q.g + (q.w - q.s) / 2, y, q.s, q.s, 3,
                        colors::White);
    }
  }
  characterName_->FollowFocus(characterChooser_->focus);
  widgets_.Draw();
}

// Another player chosen: the character that player last raced with, if any.
void CRegist::FollowPlayer() {
  const int p = playerChooser_->Value();
  if (p == followedPlayer_) return;
  followedPlayer_ = p;
  const CPlayerEntry* player = PlayerAt(p);
  const int c = player != nullptr ? RememberedCharacter(*player) : -1;
  if (c >= 0) characterChooser_->SetValue(c);
}

// The player and character chosen are kept in the players file for the next session (the
// file is only written when it was read whole); the first character is kept as "".
void CRegist::QuitRegistration() {
  g_context.player = playerChooser_->Value();
  const int c = characterChooser_->Value();
  if (c >= 0 && c < static_cast<int>(g_characters.size())) {
    g_context.character = g_characters[static_cast<std::size_t>(c)].dir;
  }
  g_context.player_index = g_context.player;
  if (PlayerAt(g_context.player) != nullptr) {
    CPlayerEntry& player = g_players.players[static_cast<std::size_t>(g_context.player)];
    const std::string remembered = c > 0 ? g_context.character : "";
    if (player.character != remembered) {
      player.character = remembered;
      SavePlayers();
    }
  }
  pictures_.Clear();  // shown on this screen only
  RequestState(g_gameTypeSelect);
}

void CRegist::Activate(const TWidget* widget) {
  if (widget == registerNew_) {
    g_context.player_index = playerChooser_->Value();
    RequestState(g_newPlayer);
  } else if (widget == enter_) {
    QuitRegistration();
  }
}

void CRegist::OnKey(GameKey k, bool release, int, int) {
  if (!Acts(k, release)) return;
  if (k == key::Escape) {
    RequestQuit();
  } else if (k == key::Return) {
    Activate(widgets_.Focused() == registerNew_ ? registerNew_ : enter_);
  } else {
    widgets_.Key(k, false);
  }
}

void CRegist::OnMouseButton(int button, bool pressed, int x, int y) {
  if (!pressed || button > 1) return;
  Activate(widgets_.Click(x, y));
}
