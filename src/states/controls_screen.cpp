/*
 * Edits a copy of the control bindings as a table of cells, three per racing action: two keyboard
 * columns and one gamepad column. Activating a cell makes it the awaited one (waiting_), and the
 * next key or button goes into it. A key or button already held by another cell is first only
 * offered (offered_); a second press of the same one swaps the two. Layout rebuilds every widget
 * for the screen size and keeps the dead-zone value and focus. OK saves the copy only when it
 * changed.
 */
#include "states/controls_screen.h"

#include <algorithm>

#include "app/state_manager.h"
#include "data/settings.h"
#include "data/translations.h"
#include "gui/menu_style.h"
#include "render/font.h"
#include "states/screens.h"

namespace {

// Column 2 of each action's three cells holds a gamepad button, the others keys.
constexpr int kPadColumn = 2;

// Cell = action * 3 + column: cell 7 is action 2, column 1 (the second keyboard column).
int ActionOf(int cell) {
  return cell / 3;
}
int ColumnOf(int cell) {
  return cell % 3;
}
std::size_t Index(int i) {
  return static_cast<std::size_t>(i);
}

// The menus' own keys and the picture switches cannot be given to a racing action.
bool KeptKey(GameKey k) {
  // Function(5) to Function(8) inclusive are refused, as are the menus' Return and Tab.
  return k == key::KeyUnknown || k == key::Return || k == key::Tab ||
         (k >= key::Function(5) && k <= key::Function(8));
}

std::string ActionLabel(int action) {
  // Action labels follow kTextSteerLeft consecutively by action index.
  return Text(kTextSteerLeft + action);
}

}  // namespace

void CControls::OnEnter() {
  // The edits go into this copy; g_stateManager.bindings changes only in Leave(true).
  edited_ = g_stateManager.bindings;
  waiting_ = offered_ = -1;
  message_.clear();
  widgets_.Reset();
  // A null spinner tells Layout this is a first build: it reads no old value and restores no
  // focus.
  deadZone_ = nullptr;
  Layout();
}

void CControls::Layout() {
  const bool again = deadZone_ != nullptr;
  // The old spinner's value is saved before Reset destroys it, so the new spinner starts from it.
  if (again) edited_.deadZone = deadZone_->Value();
  const int focused = widgets_.FocusedIndex();
  widgets_.Reset();
  const int W = g_screen.width, H = g_screen.height;
  const unsigned size = MenuFontSize(18);
  g_fonts.currentSize = size;
  // The row step is at least 1.3 font heights and 4% of the window: size 20, H 720 gives max(26,
  // 28) = 28.
  const int step = std::max(static_cast<int>(size * 13 / 10), H * 4 / 100);
  const int width = std::min(W, static_cast<int>(760 * g_screen.scale));
  labelX_ = (W - width) / 2;
  const int column = width / 5;
  headerY_ = H * 9 / 100;
  for (int a = 0; a < kRaceActionCount; ++a) {
    // The first row sits one step below the header.
    rowY_[a] = headerY_ + (a + 1) * step;
    for (int c = 0; c < kColumns; ++c) {
      const int cell = a * kColumns + c;
      // Cells start 2/5 across and each column is 1/5 wide, so the gamepad column at 4/5 lines up
      // with the Gamepad header.
      const int x = labelX_ + width * 2 / 5 + c * column;
      cells_[Index(cell)] = widgets_.CreateTextButton(CellText(cell), x, rowY_[a], size);
      cells_[Index(cell)]->mouse.width = column - 10;
    }
  }
  // Half a step extra separates the dead-zone line from the last row.
  deadZoneY_ = headerY_ + (kRaceActionCount + 1) * step + step / 2;
  // The arrows just after the value ("60 %" at the widest).
  deadZone_ = widgets_.CreateUpDown(
      labelX_ + width * 3 / 5 + LineWidth("60 %", size) + static_cast<int>(12 * g_screen.scale),
      deadZoneY_ + (static_cast<int>(size) - TUpDown::Height()) / 2, kMinDeadZone, kMaxDeadZone,
      edited_.deadZone);
  const unsigned big = MenuFontSize(24);
  const int bottom = H * 90 / 100;
  defaults_ = widgets_.CreateTextButton(Text(kTextDefaults), -1, bottom, big);
  cancel_ = widgets_.CreateTextButton(Text(kTextCancel), labelX_, bottom, big);
  const std::string ok = Text(kTextOk);
  // OK is right-aligned to the table's right edge.
  ok_ = widgets_.CreateTextButton(ok, labelX_ + width - LineWidth(ok, big), bottom, big);
  if (again) RestoreFocus(focused);
}

std::string CControls::CellText(int cell) const {
  // The awaited cell shows "..." until a key or button arrives.
  if (cell == waiting_) return "...";
  const int a = ActionOf(cell), c = ColumnOf(cell);
  const std::string name = c == kPadColumn ? PadButtonLabel(edited_.pad[Index(a)])
                                           : KeyName(edited_.keys[Index(a)][Index(c)]);
  // An unbound slot, such as one cleared with Delete, shows "-".
  return name.empty() ? "-" : name;
}

// What the line under the table says: the last choice's outcome, or what is awaited.
std::string CControls::MessageLine() const {
  // A message outranks the prompt; with nothing awaited and no message the line is empty.
  if (waiting_ < 0 || !message_.empty()) return message_;
  return ActionLabel(ActionOf(waiting_)) + ": " +
         Text(ColumnOf(waiting_) == kPadColumn ? kTextPressButton : kTextPressKey);
}

// Uses the same positions and strings as OnFrame's drawing; changing one without the other
// misplaces the rects.
void CControls::DrawnRects(std::vector<MouseRect>& rects) const {
  const unsigned size = MenuFontSize(18);
  const int width = std::min(g_screen.width, static_cast<int>(760 * g_screen.scale));
  rects.push_back(CentredLineRect(headerY_ / 4, Text(kTextControls), MenuFontSize(28)));
  rects.push_back(LineRect(labelX_ + width * 2 / 5, headerY_, Text(kTextKeyboard), size));
  rects.push_back(LineRect(labelX_ + width * 4 / 5, headerY_, Text(kTextGamepad), size));
  for (int a = 0; a < kRaceActionCount; ++a) {
    rects.push_back(LineRect(labelX_, rowY_[a], ActionLabel(a), size));
  }
  rects.push_back(LineRect(labelX_, deadZoneY_, Text(kTextDeadZone), size));
  rects.push_back(
      LineRect(labelX_ + width * 3 / 5, deadZoneY_, IntToText(deadZone_->Value()) + " %", size));
  rects.push_back(CentredLineRect(g_screen.height * 84 / 100, MessageLine(), size));
}

void CControls::OnFrame(float dt) {
  BeginMenuFrame(dt);
  DrawMenuFrame();
  const unsigned size = MenuFontSize(18);
  const int width = std::min(g_screen.width, static_cast<int>(760 * g_screen.scale));
  DrawCentredLine(headerY_ / 4, Text(kTextControls), MenuFontSize(28), colors::White);
  DrawLine(labelX_ + width * 2 / 5, headerY_, Text(kTextKeyboard), size, colors::LightGrey);
  DrawLine(labelX_ + width * 4 / 5, headerY_, Text(kTextGamepad), size, colors::LightGrey);
  const int focusedCell = FocusedCell();
  for (int a = 0; a < kRaceActionCount; ++a) {
    const bool row = focusedCell >= 0 && ActionOf(focusedCell) == a;
    DrawLine(labelX_, rowY_[a], ActionLabel(a), size,
             row ? colors::HighlightYellow : colors::White);
    for (int c = 0; c < kColumns; ++c) {
      const int cell = a * kColumns + c;
      // Texts are reset every frame, so "...", swaps and clears show without a relayout.
      cells_[Index(cell)]->text.string = CellText(cell);
    }
  }
  DrawLine(labelX_, deadZoneY_, Text(kTextDeadZone), size,
           deadZone_->focus ? colors::HighlightYellow : colors::White);
  DrawLine(labelX_ + width * 3 / 5, deadZoneY_, IntToText(deadZone_->Value()) + " %", size,
           colors::ValueBlue);
  DrawCentredLine(g_screen.height * 84 / 100, MessageLine(), size, colors::HighlightYellow);
  widgets_.Draw();
}

// -1 when focus is on a widget outside the table, such as the spinner or a button.
int CControls::FocusedCell() const {
  const TWidget* w = widgets_.Focused();
  for (int i = 0; i < kCells; ++i) {
    if (cells_[Index(i)] == w) return i;
  }
  return -1;
}

// Choosing a cell drops any pending offer and message.
void CControls::Choose(int cell) {
  waiting_ = cell;
  offered_ = -1;
  message_.clear();
}

// The new value goes into `cell`; the cell `holder` that had it (if any) takes the old one.
void CControls::Assign(int cell, int value, int holder) {
  const int a = ActionOf(cell), c = ColumnOf(cell);
  int& target = c == kPadColumn ? edited_.pad[Index(a)] : edited_.keys[Index(a)][Index(c)];
  const int old = target;
  target = value;
  // Example: Left is in cell 0 and is given to cell 4; cell 4 takes Left and cell 0 takes cell 4's
  // old key.
  if (holder >= 0 && holder != cell) {
    const int ha = ActionOf(holder), hc = ColumnOf(holder);
    (hc == kPadColumn ? edited_.pad[Index(ha)] : edited_.keys[Index(ha)][Index(hc)]) = old;
  }
  // Any assignment ends the wait and the offer.
  waiting_ = offered_ = -1;
  message_.clear();
}

void CControls::TakeKey(GameKey k) {
  // Escape cancels the wait and can never be bound.
  if (k == key::Escape) {
    waiting_ = offered_ = -1;
    message_.clear();
    return;
  }
  // Keys other than Escape are ignored, and the wait continues.
  if (ColumnOf(waiting_) == kPadColumn) return;  // a gamepad button is awaited
  if (KeptKey(k)) {
    message_ = Text(kTextKeyKept);
    return;
  }
  int holder = -1;
  // If a key appears in several cells, the last one scanned is the holder.
  for (int cell = 0; cell < kCells; ++cell) {
    const int a = ActionOf(cell), c = ColumnOf(cell);
    if (c != kPadColumn && edited_.keys[Index(a)][Index(c)] == k) holder = cell;
  }
  // The first press only records the offer. Pressing the same key again passes this test and
  // swaps; a key already in the awaited cell is assigned at once.
  if (holder >= 0 && holder != waiting_ && offered_ != k) {
    offered_ = k;
    message_ = KeyName(k) + ": " + Text(kTextAlreadyFor) + " " + ActionLabel(ActionOf(holder)) +
               ". " + Text(kTextPressAgainToSwap);
    return;
  }
  Assign(waiting_, k, holder);
}

void CControls::TakeButton(int button) {
  // Ignored unless a gamepad cell is awaited and the button is in range.
  if (ColumnOf(waiting_) != kPadColumn || button < 0 || button >= kPadButtonCount) return;
  const int holderAction = ActionOfPadButton(edited_, button);
  // The holder is that action's gamepad cell.
  const int holder = holderAction >= 0 ? holderAction * kColumns + kPadColumn : -1;
  if (holder >= 0 && holder != waiting_ && offered_ != button) {
    offered_ = button;
    message_ = PadButtonLabel(button) + ": " + Text(kTextAlreadyFor) + " " +
               ActionLabel(holderAction) + ". " + Text(kTextPressAgainToSwap);
    return;
  }
  Assign(waiting_, button, holder);
}

void CControls::Leave(bool keep) {
  // The spinner is read on both paths, though only OK stores the result.
  edited_.deadZone = deadZone_->Value();
  // OK with nothing changed writes no file.
  if (keep && !(edited_ == g_stateManager.bindings)) {
    g_stateManager.bindings = edited_;
    SaveControlBindings(g_settings.user_dir, edited_);
  }
  g_gameConfig.Enter(ConfigEntry::BackFromControls);
}

void CControls::Activate(const TWidget* widget) {
  for (int i = 0; i < kCells; ++i) {
    // Activating a cell starts the wait for its key or button.
    if (widget == cells_[Index(i)]) Choose(i);
  }
  if (widget == defaults_) {
    const int zone = deadZone_->Value();
    edited_ = DefaultControlBindings();
    // The spinner is set to the default so that Leave, which reads it, keeps the default dead
    // zone.
    if (zone != edited_.deadZone) deadZone_->SetValue(edited_.deadZone);
    message_.clear();
  } else if (widget == cancel_) {
    Leave(false);
  } else if (widget == ok_) {
    Leave(true);
  }
}

// Up and Down move between the rows of the table, Left and Right along a row.
void CControls::MoveInGrid(GameKey k) {
  const int cell = FocusedCell();
  // Up from the first row finds next < 0 and stays put (cell 1 gives -2, so focus stays on 1).
  // Down from the last row moves to the spinner.
  int next = cell + (k == key::Down ? kColumns : -kColumns);
  if (next < 0) next = cell;
  if (next >= kCells) {
    widgets_.SetFocus(deadZone_);
    return;
  }
  widgets_.SetFocus(cells_[Index(next)]);
}

void CControls::OnKey(GameKey k, bool release, int, int) {
  if (waiting_ >= 0) {
    // While waiting, each fresh press goes to TakeKey; releases and auto-repeats are dropped, and
    // the widgets see nothing.
    if (!release && !g_stateManager.keyRepeat) TakeKey(k);
    return;
  }
  if (!Acts(k, release)) return;
  const int cell = FocusedCell();
  if (k == key::Escape) {
    Leave(false);
  } else if (k == key::Return) {
    Activate(widgets_.Focused());
  } else if (cell >= 0 && (k == key::Up || k == key::Down)) {
    MoveInGrid(k);
  } else if (cell >= 0 && (k == key::Delete || k == key::BackSpace)) {
    // Clears only the focused cell; holder -1 leaves every other cell unchanged.
    Assign(cell, ColumnOf(cell) == kPadColumn ? kNoPadButton : key::KeyUnknown, -1);
  } else {
    // Left, Right and the remaining keys go to the widgets.
    widgets_.Key(k, false);
  }
}

void CControls::OnJoystickButton(int button, bool pressed) {
  if (waiting_ < 0) {
    State::OnJoystickButton(button, pressed);
  } else if (pressed) {
    TakeButton(button);
  }
}

void CControls::OnMouseButton(int button, bool pressed, int x, int y) {
  // Only presses of buttons 0 and 1, and none while a key or button is awaited.
  if (!pressed || button > 1 || waiting_ >= 0) return;
  Activate(widgets_.Click(x, y));
}
