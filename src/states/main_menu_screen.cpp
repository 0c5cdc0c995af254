/*
 * The main menu lays out eight text buttons in one column, with a line above them naming the
 * player and the character. Layout keeps the focus across resizes by its index. Return on the
 * focused button and a click on a button both go through Activate, which picks the next state by
 * comparing the widget with buttons_. buttons_ is filled in the order of kTexts, so both lists
 * must keep the same order.
 */
#include "states/main_menu_screen.h"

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

// "Player: NAME   Character: NAME", each part only when known.
std::string WhoPlaysLine() {
  std::string line;
  const int p = g_context.player;
  // An index outside the player list leaves out the player part.
  if (p >= 0 && p < static_cast<int>(g_players.players.size())) {
    line = Text(kTextPlayerColon) + " " + g_players.players[static_cast<std::size_t>(p)].name;
  }
  const CCharacterEntry* character = FindCharacter(g_context.character);
  // An unknown character falls back to the first one known, if there is any.
  if (character == nullptr && !g_characters.empty()) character = &g_characters.front();
  if (character != nullptr) {
    // The wide gap is added only when a player part comes before.
    line += (line.empty() ? "" : "     ") + Text(kTextCharacterColon) + " " + character->name;
  }
  return line;
}

}  // namespace

void CGameTypeSelect::OnEnter() {
  widgets_.Reset();  // the focus on the first button
  Layout();
  PlayMusic(g_settings.menu_music);
}

void CGameTypeSelect::Layout() {
  // Read before Reset, then given back to RestoreFocus once the same widgets exist again.
  const int focused = widgets_.FocusedIndex();
  widgets_.Reset();
  const unsigned size = MenuFontSize(32);
  g_fonts.currentSize = size;
  // The eight buttons from 40 % of the height, closer together and higher up in a low
  // window so that the last one still ends inside it.
  const int H = g_screen.height;
  // The step is 1.4 times the size, but at most 58 % of the height shared by eight buttons. With H
  // 720 and size 32 the step is 44, and top stays 288. With H 400 the step is 29 and top is 160,
  // so the last button runs from 363 to 395, inside the window.
  const int step = std::min(static_cast<int>(size * 1.4), H * 58 / 100 / kButtons);
  // Top is lowered only where 40 % would push the last button past 4 pixels above the bottom.
  const int top = std::min(H * 40 / 100, H - 4 - static_cast<int>(size) - (kButtons - 1) * step);
  constexpr TextId kTexts[kButtons] = {kTextEnterAnEvent,  kTextPractice, kTextConfiguration,
                                       kTextHighscoreList, kTextReplays,  kTextHelp,
                                       kTextCredits,       kTextQuit};
  for (int i = 0; i < kButtons; ++i) {
    buttons_[static_cast<std::size_t>(i)] =
        widgets_.CreateTextButton(Text(kTexts[i]), -1, top + i * step, size);
  }
  // Who plays, with which character, between the logo and the buttons.
  const unsigned small = MenuFontSize(20);
  // The line stands two small line heights above the first button.
  widgets_.CreateLabel(WhoPlaysLine(), -1, top - static_cast<int>(small * 2), colors::White, small);
  RestoreFocus(focused);
}

void CGameTypeSelect::OnFrame(float dt) {
  BeginMenuFrame(dt);
  // The title logo at twice the size the other menus show it.
  DrawCentredPicture(4, 5, g_screen.scale);
  DrawMenuFrame();
  widgets_.Draw();
}

// Any other widget, such as the label, matches no button and does nothing.
void CGameTypeSelect::Activate(const TWidget* button) {
  if (button == buttons_[0]) {
    g_eventSelect.Enter(CupSelectEntry::FromMenu);
  } else if (button == buttons_[1]) {
    // Practice is game type 0.
    g_context.game_type = 0;
    RequestState(g_raceSelect);
  } else if (button == buttons_[2]) {
    g_gameConfig.Enter(ConfigEntry::FromMenu);
  } else if (button == buttons_[3]) {
    RequestState(g_score);
  } else if (button == buttons_[4]) {
    g_replays.Enter(ReplaysEntry::FromMenu);
  } else if (button == buttons_[5]) {
    RequestState(g_help);
  } else if (button == buttons_[6]) {
    RequestState(g_credits);
  } else if (button == buttons_[7]) {
    RequestQuit();
  }
}

void CGameTypeSelect::OnKey(GameKey k, bool release, int, int) {
  if (!Acts(k, release)) return;
  if (k == key::Letter('U')) {
    g_settings.menu_snow = !g_settings.menu_snow;
  } else if (k == key::Letter('W')) {
    // W frees the music and leaves the menu open.
    FreeMusic();
  } else if (k == key::Escape) {
    // Escape quits from here at once, with no question.
    RequestQuit();
  } else if (k == key::Return) {
    Activate(widgets_.Focused());
  } else {
    widgets_.Key(k, false);
  }
}

void CGameTypeSelect::OnMouseButton(int button, bool pressed, int x, int y) {
  if (!pressed || button > 1) return;
  Activate(widgets_.Click(x, y));
}
