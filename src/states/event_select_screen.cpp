/*
 * Lets the player choose an event and one of its cups, then starts the chosen cup if it is open.
 * Enter records how the screen is reached, and OnEnter consumes that once to either keep the
 * previous choice or reset it. Layout rebuilds every widget and carries the two chooser values
 * over in event_ and cup_. Each frame and key, FollowEvent keeps the cup chooser's range matched
 * to the chosen event before anything indexes the cup list. Keys and clicks end in EnterCup or a
 * return to the game type selection.
 */
#include "states/event_select_screen.h"

#include <algorithm>
#include <utility>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/events.h"
#include "game/game_context.h"
#include "game/players.h"
#include "gui/menu_style.h"
#include "states/screens.h"

namespace {

int CupCount(const CEventDef* event) {
  return event != nullptr ? static_cast<int>(event->cups.size()) : 0;
}

}  // namespace

void CEventSelect::Enter(CupSelectEntry why) {
  entry_ = why;
  RequestState(*this);
}

// Coming back from a cup keeps the event and cup chosen before (after a won cup, the next
// one); from the main menu the first event's first cup is chosen. The current player's won
// cups decide what is open.
void CEventSelect::OnEnter() {
  // std::exchange resets entry_, so the next entry counts as coming from the menu unless Enter
  // asks again.
  const bool back = std::exchange(entry_, CupSelectEntry::FromMenu) == CupSelectEntry::BackFromCup;
  if (!back) event_ = cup_ = 0;
  // Cleared before ChooseCupAfterWin, so the message line names a cup only after a win on this
  // entry.
  openedCup_.clear();
  if (back) ChooseCupAfterWin();
  // An unknown player index unlocks against an empty list.
  g_context.course.clear();
  const int p = g_context.player;
  const bool known = p >= 0 && p < static_cast<int>(g_players.players.size());
  UnlockCups(known ? g_players.players[static_cast<std::size_t>(p)].unlocked : "");
  widgets_.Reset();
  // Clearing the pointer makes Layout treat this as a first layout: it neither reads the old
  // choosers nor restores focus.
  eventChooser_ = nullptr;
  Layout();
  widgets_.SetFocus(continue_);
  PlayMusic(g_settings.menu_music);
}

void CEventSelect::Layout() {
  int focused = -2;  // none to restore on a first layout
  if (eventChooser_ != nullptr) {
    event_ = eventChooser_->Value();
    cup_ = cupChooser_->Value();
    focused = widgets_.FocusedIndex();
  }
  widgets_.Reset();
  const int W = g_screen.width, H = g_screen.height;
  // Leaves room for the arrows on both sides. For example, with W = 800 and w = 500, left is 150
  // and right is 650.
  const int w = std::min(static_cast<int>(500 * g_screen.scale), W - 2 * (TUpDown::Width() + 16));
  const int h = static_cast<int>(50 * g_screen.scale);
  const int left = (W - std::min(W, w)) / 2, right = W - left;
  const int eventTop = H * 35 / 100, cupTop = H * 50 / 100;
  const int events = static_cast<int>(g_events.events.size());
  const int arrowsDown = (h - TUpDown::Height()) / 2;
  eventChooser_ = widgets_.CreateUpDown(right + 8, eventTop + arrowsDown, 0, events - 1, event_);
  // The event chooser must exist before this line, because the cup chooser's maximum comes from
  // ChosenEvent, which reads it.
  event_ = eventChooser_->Value();
  cupChooser_ =
      widgets_.CreateUpDown(right + 8, cupTop + arrowsDown, 0, CupCount(ChosenEvent()) - 1, cup_);
  cup_ = cupChooser_->Value();
  const unsigned big = MenuFontSize(28);
  const std::string go = Text(kTextContinue);
  continue_ = widgets_.CreateTextButton(go, right - LineWidth(go, big) - 50, H * 70 / 100, big);
  back_ = widgets_.CreateTextButton(Text(kTextBack), left + 50, H * 70 / 100, big);
  const unsigned small = MenuFontSize(20);
  widgets_.CreateLabel(Text(kTextSelectAnEvent), left, H * 30 / 100, colors::White, small);
  widgets_.CreateLabel(Text(kTextSelectACup), left, H * 45 / 100, colors::White, small);
  locked_ = widgets_.CreateLabel(Text(kTextCupLocked), -1, H * 58 / 100, colors::LightGrey, small);
  const CCupDef* openedCup = openedCup_.empty() ? nullptr : FindCup(openedCup_);
  const std::string opened = openedCup != nullptr ? openedCup->name : "";
  opened_ = widgets_.CreateLabel(Text(kTextNextCupOpen) + " " + opened, -1, H * 58 / 100,
                                 colors::HighlightYellow, small);
  const unsigned medium = MenuFontSize(24);
  eventName_ = widgets_.CreateFramedText(left, eventTop, w, h, "", medium, true);
  cupName_ = widgets_.CreateFramedText(left, cupTop, w, h, "", medium, true);
  // Focus returns to the widget with the same index, since every widget was just recreated in the
  // same order.
  if (focused != -2) RestoreFocus(focused);
}

// The cup just won opened the next cup of its event (or had opened it before): that one is
// chosen, and named on the message line.
void CEventSelect::ChooseCupAfterWin() {
  if (g_event.Progress().ready != CupReady::Won || g_context.cup.empty()) return;
  if (event_ < 0 || event_ >= static_cast<int>(g_events.events.size())) return;
  const std::vector<CCupDef*>& cups = g_events.events[static_cast<std::size_t>(event_)].cups;
  const auto won = std::find_if(cups.begin(), cups.end(),
                                [](const CCupDef* c) { return c->id == g_context.cup; });
  // Nothing moves if the won cup is not found or is the event's last cup.
  if (won == cups.end() || won + 1 == cups.end()) return;
  // For example, a win of the cup at index 1 of three chooses index 2 and records its id. This
  // runs before Layout, so the new chooser starts there.
  cup_ = static_cast<int>(won - cups.begin()) + 1;
  openedCup_ = (*(won + 1))->id;
}

const CEventDef* CEventSelect::ChosenEvent() const {
  // Requires Layout to have created the choosers.
  const int e = eventChooser_->Value();
  if (e < 0 || e >= static_cast<int>(g_events.events.size())) return nullptr;
  return &g_events.events[static_cast<std::size_t>(e)];
}

CCupDef* CEventSelect::ChosenCup() const {
  const CEventDef* event = ChosenEvent();
  const int c = cupChooser_->Value();
  // An event with no cups, or none chosen, gives a count of 0, so this returns nullptr.
  if (c < 0 || c >= CupCount(event)) return nullptr;
  return event->cups[static_cast<std::size_t>(c)];
}

// Another event: its cups become the choice, starting with the first. Checked after every
// key and every frame (the pointer and the wheel turn the chooser too).
void CEventSelect::FollowEvent() {
  // event_ holds the last event seen, so the cup choice resets only when the event really changes.
  if (eventChooser_->Value() == event_) return;
  event_ = eventChooser_->Value();
  cupChooser_->SetMaximum(CupCount(ChosenEvent()) - 1);
  cupChooser_->SetValue(0);
}

void CEventSelect::OnFrame(float dt) {
  BeginMenuFrame(dt);
  DrawMenuBackground(g_screen.scale);
  // Runs before ChosenCup, so the cup index is never checked against the previous event's list.
  FollowEvent();
  const CEventDef* event = ChosenEvent();
  const CCupDef* cup = ChosenCup();
  const bool open = cup != nullptr && cup->unlocked;
  locked_->SetVisible(!open);
  opened_->SetVisible(OpenedCup() != nullptr);
  eventName_->SetText(event != nullptr ? event->name : "");
  eventName_->FollowFocus(eventChooser_->focus);
  cupName_->SetActive(open);
  cupName_->SetText(cup != nullptr ? cup->name : "");
  cupName_->FollowFocus(cupChooser_->focus);
  continue_->SetActive(open);
  widgets_.Draw();
}

const CCupDef* CEventSelect::OpenedCup() const {
  const CCupDef* chosen = ChosenCup();
  // The id comparison hides the message as soon as another cup is chosen.
  return !openedCup_.empty() && chosen != nullptr && chosen->id == openedCup_ ? chosen : nullptr;
}

// The choice is kept for the way back from the cup.
void CEventSelect::EnterCup() {
  CCupDef* cup = ChosenCup();
  // A locked or missing cup does nothing, just as the disabled Continue button suggests.
  if (cup == nullptr || !cup->unlocked) return;
  event_ = eventChooser_->Value();
  cup_ = cupChooser_->Value();
  // 1 marks a cup game; the race and game-over screens test for this value.
  g_context.game_type = 1;
  g_context.cup = cup->id;
  g_event.Enter(CupEntry::Chosen);
}

void CEventSelect::OnKey(GameKey k, bool release, int, int) {
  if (!Acts(k, release)) return;
  if (k == key::Letter('Q')) {
    RequestQuit();
  } else if (k == key::Letter('U')) {
    g_settings.menu_snow = !g_settings.menu_snow;
  } else if (k == key::Return) {
    // Return on any widget except Back tries to enter the chosen cup.
    if (widgets_.Focused() == back_) {
      RequestState(g_gameTypeSelect);
    } else {
      EnterCup();
    }
  } else if (k == key::Escape) {
    RequestState(g_gameTypeSelect);
  } else {
    widgets_.Key(k, false);
    // Applies a chooser change at once, so the cup list resets on the same key press.
    FollowEvent();
  }
}

void CEventSelect::OnMouseButton(int button, bool pressed, int x, int y) {
  // Only presses of buttons 0 and 1 count.
  if (!pressed || button > 1) return;
  const TWidget* hit = widgets_.Click(x, y);
  if (hit == continue_) {
    EnterCup();
  } else if (hit == back_) {
    RequestState(g_gameTypeSelect);
  }
}
