// The widgets of one screen, in creation order (which is also the tab and draw order), with
// one focus shared by the keyboard, the pointer and the gamepad.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/text_field.h"
#include "gui/widgets.h"

class WidgetList {
 public:
  // Each Create gives the new widget the focus if it lands on the focused index (so the
  // first widget made after Reset holds the focus) and returns a pointer valid until the
  // next Reset.
  TLabel* CreateLabel(const std::string& text, int x, int y, const Color4& color, unsigned size);
  TFramedText* CreateFramedText(int x, int y, int width, int height, const std::string& text,
                                unsigned size, bool highlight);
  TTextButton* CreateTextButton(const std::string& text, int x, int y, unsigned size);
  // Left and Right move its text cursor while it has the focus.
  TTextField* CreateTextField(const std::string& text, int x, int y, int width, int height);
  // Left and Right change its value while it has the focus.
  TIconButton* CreateIconButton(int x, int y, int size, int texture, int maximum, int value);
  // Space and Return (and a click on the box) toggle it.
  TCheckbox* CreateCheckbox(int x, int y, int width, const std::string& tag, unsigned size);
  // Left and Right change its value while it has the focus.
  TUpDown* CreateUpDown(int x, int y, int minimum, int maximum, int value);

  // Deletes every widget: focused index 0, nothing remembered.
  void Reset();
  // Every visible widget, then the game's pointer when the option asks for it.
  void Draw() const;
  // Every widget hit becomes the result (the last one is returned) and the current focus
  // is remembered.
  TWidget* Click(int x, int y);
  // The pointer moved by (dx, dy) to (x, y): hover focus, or back to the remembered focus
  // when the pointer is over no widget. Returns the widget under the pointer.
  TWidget* MouseMove(int dx, int dy, int x, int y);
  // A key the focused widget takes (TakesKey) goes to it; otherwise Tab, Down and Right
  // move the focus on, Up and Left back, and any other key goes to the focused widget.
  // Releases move nothing. Returns the focused widget.
  TWidget* Key(GameKey key, bool released);
  // The wheel goes to the widget under the pointer if it takes it, else to the focused one.
  TWidget* Wheel(int steps, int x, int y);
  void TextInput(std::uint32_t codePoint);

  void FocusNext();
  void FocusPrevious();
  void SetFocus(TWidget* widget);
  // No widget has the focus.
  void ClearFocus();
  TWidget* Focused() const;
  TWidget* At(std::size_t i) const { return i < widgets_.size() ? widgets_[i].get() : nullptr; }
  int FocusedIndex() const { return focused_; }
  std::size_t Size() const { return widgets_.size(); }

 private:
  template <typename W>
  W* Add(std::unique_ptr<W> widget);
  void MoveFocus(int step);

  std::vector<std::unique_ptr<TWidget>> widgets_;
  int focused_ = 0;
  int remembered_ = -1;
};
