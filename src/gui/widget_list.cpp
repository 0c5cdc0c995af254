/*
 * Owns the widgets of one screen and routes pointer, key, wheel and text events to them. focused_
 * holds the index of the focused widget (or -1), and remembered_ the last focus set by a click,
 * the keyboard or SetFocus; both are kept in step with each widget's own focus flag. Each change
 * to a flag is followed by FocusChanged so the widget can restyle. Hover sets the focus; when the
 * pointer is over no widget, the focus goes back to remembered_. The keyboard moves the focus
 * round the list, wrapping at both ends.
 */
#include "gui/widget_list.h"

#include "data/settings.h"
#include "gui/menu_style.h"

template <typename W>
W* WidgetList::Add(std::unique_ptr<W> widget) {
  W* raw = widget.get();
  // focused_ is 0 after Reset, so the first widget added takes the focus.
  if (static_cast<int>(widgets_.size()) == focused_) {
    raw->focus = true;
    raw->FocusChanged();
  }
  widgets_.push_back(std::move(widget));
  return raw;
}

TLabel* WidgetList::CreateLabel(const std::string& text, int x, int y, const Color4& color,
                                unsigned size) {
  return Add(std::make_unique<TLabel>(text, x, y, color, size));
}

TFramedText* WidgetList::CreateFramedText(int x, int y, int width, int height,
                                          const std::string& text, unsigned size, bool highlight) {
  return Add(std::make_unique<TFramedText>(x, y, width, height, text, size, highlight));
}

TTextButton* WidgetList::CreateTextButton(const std::string& text, int x, int y, unsigned size) {
  return Add(std::make_unique<TTextButton>(x, y, text, size));
}

TTextField* WidgetList::CreateTextField(const std::string& text, int x, int y, int width,
                                        int height) {
  return Add(std::make_unique<TTextField>(x, y, width, height, text));
}

TCheckbox* WidgetList::CreateCheckbox(int x, int y, int width, const std::string& tag,
                                      unsigned size) {
  return Add(std::make_unique<TCheckbox>(x, y, width, tag, size));
}

TIconButton* WidgetList::CreateIconButton(int x, int y, int size, int texture, int maximum,
                                          int value) {
  return Add(std::make_unique<TIconButton>(x, y, texture, size, maximum, value));
}

TUpDown* WidgetList::CreateUpDown(int x, int y, int minimum, int maximum, int value) {
  return Add(std::make_unique<TUpDown>(x, y, minimum, maximum, value));
}

void WidgetList::Reset() {
  widgets_.clear();
  focused_ = 0;
  remembered_ = -1;
}

void WidgetList::Draw() const {
  for (const auto& w : widgets_) {
    if (w->visible) w->Draw();
  }
  // The pointer is drawn last so that it lies over every widget.
  if (g_settings.ice_cursor) DrawCursor();
}

TWidget* WidgetList::Focused() const {
  if (focused_ < 0 || focused_ >= static_cast<int>(widgets_.size())) return nullptr;
  return widgets_[static_cast<std::size_t>(focused_)].get();
}

TWidget* WidgetList::Click(int x, int y) {
  TWidget* result = nullptr;
  for (const auto& w : widgets_) {
    // Every widget is offered the click, even after one has taken it.
    if (!w->Click(x, y)) continue;
    result = w.get();
    // Stores the focus held at the time of the click, not the index of the widget clicked.
    remembered_ = focused_;
  }
  return result;
}

TWidget* WidgetList::MouseMove(int dx, int dy, int x, int y) {
  // Without motion the hover focus is left alone.
  if (dx == 0 && dy == 0) return nullptr;
  focused_ = -1;
  for (std::size_t i = 0; i < widgets_.size(); ++i) {
    widgets_[i]->MouseMove(x, y);
    // Widgets set their own focus from the pointer; the last one that does becomes focused_.
    if (widgets_[i]->focus) focused_ = static_cast<int>(i);
  }
  if (TWidget* w = Focused()) return w;
  // Back to the widget last clicked or reached by keyboard, if it can still hold focus.
  if (remembered_ >= 0 && remembered_ < static_cast<int>(widgets_.size())) {
    TWidget& w = *widgets_[static_cast<std::size_t>(remembered_)];
    if (w.active && w.visible && w.interactive) {
      focused_ = remembered_;
      w.focus = true;
      w.FocusChanged();
    }
  }
  return nullptr;
}

TWidget* WidgetList::Key(GameKey k, bool released) {
  TWidget* w = Focused();
  // A key the widget takes wins over navigation: a text field keeps Left and Right for its cursor.
  if (w != nullptr && w->TakesKey(k)) {
    w->Key(k, released);
    return w;
  }
  const bool back = k == key::Left || k == key::Up;
  const bool on = k == key::Right || k == key::Down || k == key::Tab;
  if (!back && !on) {
    if (w != nullptr) w->Key(k, released);
    return w;
  }
  // Only presses move the focus; a release of a navigation key changes nothing.
  if (!released) back ? FocusPrevious() : FocusNext();
  return Focused();
}

TWidget* WidgetList::Wheel(int steps, int x, int y) {
  for (const auto& w : widgets_) {
    // The first widget under the pointer that accepts the wheel ends the search.
    if (w->Hit(x, y) && w->Wheel(steps)) return w.get();
  }
  TWidget* w = Focused();
  return w != nullptr && w->Wheel(steps) ? w : nullptr;
}

void WidgetList::TextInput(std::uint32_t codePoint) {
  if (TWidget* w = Focused()) w->TextInput(codePoint);
}

void WidgetList::MoveFocus(int step) {
  const int n = static_cast<int>(widgets_.size());
  if (n == 0) return;
  if (TWidget* w = Focused()) {
    w->focus = false;
    w->FocusChanged();
  }
  // With no focus, the search starts at the first widget going forward or the last going back;
  // otherwise at the next one in the step's direction.
  int start = focused_ < 0 ? (step > 0 ? 0 : n - 1) : ((focused_ + step) % n + n) % n;
  int pick = start;
  // The double modulo wraps negative steps: n = 5, k = 0, step -1 gives (-1 % 5 + 5) % 5 = 4. The
  // old focus is checked last, so a lone eligible widget keeps the focus.
  for (int i = 0, k = start; i < n; ++i, k = ((k + step) % n + n) % n) {
    const TWidget& w = *widgets_[static_cast<std::size_t>(k)];
    if (w.active && w.interactive) {
      pick = k;
      break;
    }
  }
  // When no widget is active and interactive, the start index takes the focus anyway.
  TWidget& chosen = *widgets_[static_cast<std::size_t>(pick)];
  chosen.focus = true;
  chosen.FocusChanged();
  focused_ = remembered_ = pick;
}

void WidgetList::FocusNext() {
  MoveFocus(1);
}

void WidgetList::FocusPrevious() {
  MoveFocus(-1);
}

void WidgetList::ClearFocus() {
  for (const auto& w : widgets_) {
    if (!w->focus) continue;
    w->focus = false;
    w->FocusChanged();
  }
  focused_ = -1;
}

void WidgetList::SetFocus(TWidget* widget) {
  // A null widget resets only the index; the widgets' focus flags stay as they are.
  if (widget == nullptr) {
    focused_ = -1;
    return;
  }
  for (std::size_t i = 0; i < widgets_.size(); ++i) {
    TWidget* w = widgets_[i].get();
    if (w == widget) {
      focused_ = remembered_ = static_cast<int>(i);
    } else if (w->focus) {
      w->focus = false;
      w->FocusChanged();
    }
  }
  if (!widget->focus) {
    widget->focus = true;
    widget->FocusChanged();
  }
}
