/*
 * Asks whether to leave the cup in progress. It shows the cup's name, the question and the
 * warning, and draws the lives from the event progress, for as many races as the cup has. "Yes"
 * goes to the cup selection as a return from a cup. "No", Escape, or Return anywhere but on "Yes"
 * go back to the cup screen. The focus starts on "No".
 */
#include "states/leave_cup_screen.h"

#include <algorithm>

#include "app/state_manager.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/events.h"
#include "game/game_context.h"
#include "gui/menu_style.h"
#include "states/screens.h"

void CLeaveCup::OnEnter() {
  widgets_.Reset();
  // Cleared so that Layout sees a first layout and restores no focus.
  yes_ = nullptr;
  Layout();
  widgets_.SetFocus(no_);
}

void CLeaveCup::Layout() {
  // -2 marks "no earlier layout", which is kept apart from -1, the value RestoreFocus reads as no
  // focus.
  const int focused = yes_ != nullptr ? widgets_.FocusedIndex() : -2;
  widgets_.Reset();
  const int W = g_screen.width, H = g_screen.height;
  const int w = static_cast<int>(500 * g_screen.scale);
  // The button row is 500 scaled pixels wide, at most the window's width, and centred. With W 1280
  // and scale 1, left is 390 and right is 890, so "Yes" starts at 490 and "No" ends at 790.
  const int left = (W - std::min(W, w)) / 2, right = W - left;
  const CCupDef* cup = ContextCup();
  // With no cup in the context the title is empty, and no lives are drawn.
  widgets_.CreateLabel(cup != nullptr ? cup->name : "", -1, H * 20 / 100, colors::White,
                       MenuFontSize(32));
  widgets_.CreateLabel(Text(kTextLeaveCupQuestion), -1, H * 42 / 100, colors::White,
                       MenuFontSize(28));
  widgets_.CreateLabel(Text(kTextLeaveCupLoss), -1, H * 52 / 100, colors::NightBlue,
                       MenuFontSize(20));
  const unsigned big = MenuFontSize(28);
  yes_ = widgets_.CreateTextButton(Text(kTextYes), left + 100, H * 70 / 100, big);
  const std::string no = Text(kTextNo);
  no_ = widgets_.CreateTextButton(no, right - LineWidth(no, big) - 100, H * 70 / 100, big);
  if (focused != -2) RestoreFocus(focused);
}

void CLeaveCup::DrawnRects(std::vector<MouseRect>& rects) const {
  // Uses the same height and counts as the DrawLives call in OnFrame; the two must change
  // together.
  if (const CCupDef* cup = ContextCup(); cup != nullptr) {
    LivesRects(g_screen.height * 32 / 100, static_cast<int>(cup->races.size()),
               g_event.Progress().lives, rects);
  }
}

// The lives at stake are shown with the question.
void CLeaveCup::OnFrame(float dt) {
  BeginMenuFrame(dt);
  DrawMenuBackground(g_screen.scale);
  if (const CCupDef* cup = ContextCup(); cup != nullptr) {
    DrawLives(g_screen.height * 32 / 100, static_cast<int>(cup->races.size()),
              g_event.Progress().lives);
  }
  widgets_.Draw();
}

void CLeaveCup::OnKey(GameKey k, bool release, int, int) {
  if (!Acts(k, release)) return;
  if (k == key::Letter('U')) {
    g_settings.menu_snow = !g_settings.menu_snow;
  } else if (k == key::Return && widgets_.Focused() == yes_) {
    g_eventSelect.Enter(CupSelectEntry::BackFromCup);
  } else if (k == key::Return || k == key::Escape) {
    g_event.Enter(CupEntry::Back);
  } else {
    // Other keys go to the widget list, for example to move the focus between the two buttons.
    widgets_.Key(k, false);
  }
}

void CLeaveCup::OnMouseButton(int button, bool pressed, int x, int y) {
  // Only presses of buttons 0 and 1 count. A click on neither button does nothing.
  if (!pressed || button > 1) return;
  const TWidget* hit = widgets_.Click(x, y);
  if (hit == yes_) {
    g_eventSelect.Enter(CupSelectEntry::BackFromCup);
  } else if (hit == no_) {
    g_event.Enter(CupEntry::Back);
  }
}
