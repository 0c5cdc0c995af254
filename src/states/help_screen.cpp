/*
 * Builds the help screen as a fixed set of labels. Layout reads the current bindings from the
 * state manager and fills the left half with one row per racing action (its name, keys and pad
 * button), followed by wrapped hint texts. It then fills the right half with headed sections whose
 * texts are split into entries and wrapped. OnEnter lays out and starts the credits music, each
 * frame draws only the menu frame and the widgets, and any press of a key, pad button or mouse
 * button returns to the main menu.
 */
#include "states/help_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/control_bindings.h"
#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "gui/menu_style.h"
#include "render/font.h"
#include "states/screens.h"

namespace {

// "Left, A" for the action's keys, "-" for none.
std::string KeysOf(const ControlBindings& bindings, int action) {
  // Names for which KeyName gives an empty string are skipped, so they leave no stray comma: keys
  // {Left, an unnamed one, A} give "Left, A".
  std::string keys;
  for (GameKey k : bindings.keys[static_cast<std::size_t>(action)]) {
    const std::string name = KeyName(k);
    if (name.empty()) continue;
    keys += (keys.empty() ? "" : ", ") + name;
  }
  return keys.empty() ? "-" : keys;
}

// Same "-" rule as KeysOf, for the single pad button an action has.
std::string PadOf(const ControlBindings& bindings, int action) {
  const std::string name = PadButtonLabel(bindings.pad[static_cast<std::size_t>(action)]);
  return name.empty() ? "-" : name;
}

// A text's entries: they stand three blanks apart, and each starts a line of its own.
std::vector<std::string> Entries(const std::string& text) {
  std::vector<std::string> entries;
  std::size_t from = 0;
  // Each "   " found ends an entry, and the search goes on after those three blanks. "a   b" gives
  // "a" and "b", while "a    b" gives "a" and " b", since the fourth blank starts the next entry.
  for (std::size_t at; (at = text.find("   ", from)) != std::string::npos; from = at + 3) {
    entries.push_back(text.substr(from, at - from));
  }
  // The rest after the last separator is always added, so a text without three blanks gives one
  // entry, and an empty text gives one empty entry.
  entries.push_back(text.substr(from));
  return entries;
}

}  // namespace

void CHelp::OnEnter() {
  Layout();
  PlayMusic(g_settings.credits_music);
}

// The racing actions with the keys and pad buttons controls.txt gives them fill the left
// half; the keys that never change, the menus and the HUD the right half, wrapped to it.
void CHelp::Layout() {
  // Cleared first so that a new layout after a resize does not add a second copy of every label.
  widgets_.Reset();
  const int W = g_screen.width, H = g_screen.height;
  // At least 16 pixels, or one fortieth of the width in wider windows: 1280 gives 32.
  const int margin = std::max(16, W / 40);
  const int half = W / 2;
  const unsigned title = MenuFontSize(26), heading = MenuFontSize(20), size = MenuFontSize(16);
  const int line = static_cast<int>(size * 1.3f) + 1;
  widgets_.CreateLabel(Text(kTextHelp), -1, H * 3 / 100, colors::White, title);
  const int top = H * 3 / 100 + static_cast<int>(title * 1.6f);
  widgets_.CreateLabel(Text(kTextHelpRacing), margin, top, colors::HighlightYellow, heading);
  // The two value columns sit at 2/5 and 3/4 of the left half after the margin. With W 1280
  // (margin 32, half 640), keysX is 32 + 243 = 275 and padX is 32 + 456 = 488.
  const int keysX = margin + (half - margin) * 2 / 5, padX = margin + (half - margin) * 3 / 4;
  // The smaller column titles are centred vertically against the larger heading beside them.
  const int columnsY = top + (static_cast<int>(heading) - static_cast<int>(size)) / 2;
  widgets_.CreateLabel(Text(kTextKeyboard), keysX, columnsY, colors::LightGrey, size);
  widgets_.CreateLabel(Text(kTextGamepad), padX, columnsY, colors::LightGrey, size);
  int y = top + static_cast<int>(heading * 1.5f);
  const ControlBindings& bindings = g_stateManager.bindings;
  // Relies on the action names following kTextSteerLeft in the same order as the action indices.
  for (int a = 0; a < kRaceActionCount; ++a, y += line) {
    widgets_.CreateLabel(Text(kTextSteerLeft + a), margin, y, colors::White, size);
    widgets_.CreateLabel(KeysOf(bindings, a), keysX, y, colors::ValueBlue, size);
    widgets_.CreateLabel(PadOf(bindings, a), padX, y, colors::ValueBlue, size);
  }
  y += line / 2;
  // The wrapping below is done while the font size is the labels' size.
  g_fonts.currentSize = size;
  const float leftWidth = static_cast<float>(half - 2 * margin);
  for (TextId t :
       {kTextHelpSpinFlip, kTextHelpPictureKeys, kTextHelpScreenshotKey, kTextHelpResultKeys}) {
    for (const std::string& part : WrapText(Text(t), leftWidth)) {
      widgets_.CreateLabel(part, margin, y, colors::White, size);
      y += line;
    }
  }
  // The right column starts level with the racing heading.
  y = top;
  const float rightWidth = static_cast<float>(W - half - 2 * margin);
  // Captures y by reference, so each section continues below the one before it. It sets the font
  // size again before it wraps.
  auto section = [&](TextId headingText, std::initializer_list<TextId> texts) {
    widgets_.CreateLabel(Text(headingText), half + margin, y, colors::HighlightYellow, heading);
    y += static_cast<int>(heading * 1.5f);
    g_fonts.currentSize = size;
    for (TextId t : texts) {
      for (const std::string& entry : Entries(Text(t))) {
        for (const std::string& part : WrapText(entry, rightWidth)) {
          widgets_.CreateLabel(part, half + margin, y, colors::White, size);
          y += line;
        }
      }
    }
    y += line / 2;
  };
  section(kTextHelpInMenus, {kTextHelpMenuKeys, kTextHelpPadMenus, kTextHelpFullscreen});
  section(kTextHelpHudTitle, {kTextHelpGauge, kTextHelpWind});
  // The prompt stands 1.8 heading heights above the bottom of the window.
  widgets_.CreateLabel(Text(kTextAnyKeyGoesBack), -1, H - static_cast<int>(heading * 1.8f),
                       colors::White, heading);
}

void CHelp::OnFrame(float dt) {
  BeginMenuFrame(dt);
  widgets_.Draw();
}

void CHelp::Leave() {
  RequestState(g_gameTypeSelect);
}

void CHelp::OnKey(GameKey k, bool release, int, int) {
  // Acts lets through presses only, and refuses held repeats of Return, Escape and letters.
  if (Acts(k, release)) Leave();
}

void CHelp::OnJoystickButton(int, bool pressed) {
  if (pressed) Leave();
}

void CHelp::OnMouseButton(int, bool pressed, int, int) {
  if (pressed) Leave();
}
