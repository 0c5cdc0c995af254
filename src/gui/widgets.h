// The menu widgets: labels, framed texts, text buttons, check boxes, icon buttons, the
// arrows and the up-down chooser. Positions are window pixels from the top-left corner;
// sizes that follow the window are multiplied by the menu scale when the screen lays out.
// A screen owns its widgets through a WidgetList (widget_list.h); the pointers it keeps
// are valid until that list is reset.
#pragma once

#include <cstdint>
#include <string>

#include "app/game_key.h"
#include "data/sp_list.h"
#include "render/drawables.h"

class CTexture;

// The pointer-sensitive area; both bounds are inclusive, so a click on the right or bottom
// edge counts.
struct MouseRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool Contains(int x, int y) const {
    return x >= left && x <= left + width && y >= top && y <= top + height;
  }
};

class TWidget {
 public:
  TWidget(int x, int y, bool interactive) : x(x), y(y), interactive(interactive) {}
  virtual ~TWidget() = default;
  TWidget(const TWidget&) = delete;
  TWidget& operator=(const TWidget&) = delete;

  virtual void Draw() const = 0;
  // True when an active, visible widget was hit; changes nothing in the base.
  virtual bool Click(int px, int py);
  // One typed code point.
  virtual void TextInput(std::uint32_t /*codePoint*/) {}
  virtual void Key(GameKey /*key*/, bool /*released*/) {}
  // Whether the widget, holding the focus, uses this key itself; the arrow keys and Tab
  // move the focus otherwise.
  virtual bool TakesKey(GameKey /*key*/) const { return false; }
  // Hover focus: interactive, active, visible and under the pointer.
  virtual void MouseMove(int px, int py);
  // The wheel turned by `steps` (positive: away from the player) over or on this widget;
  // true when the widget used it.
  virtual bool Wheel(int /*steps*/) { return false; }
  virtual void FocusChanged() {}
  virtual void ActiveChanged() {}
  // What the widget covers on the window, pixels: what it draws, or its pointer area.
  virtual MouseRect Bounds() const { return mouse; }

  // Inactive widgets lose the focus; hidden ones too.
  void SetActive(bool a);
  void SetVisible(bool v);
  bool Hit(int px, int py) const { return active && visible && mouse.Contains(px, py); }

  MouseRect mouse;
  int x = 0, y = 0;  // the anchor the widget was created at (after centring)
  bool active = true;
  bool visible = true;
  const bool interactive;
  bool focus = false;
};

// A text in the current font and size of the moment it is made. Not interactive.
struct Text MakeText(const std::string& string, unsigned size, const Color4& color, float x,
                     float y);
// Width of a text in pixels (its own font and size).
float WidthOf(const struct Text& text);

class TLabel : public TWidget {
 public:
  // x = -1 centres the label on the window width.
  TLabel(const std::string& text, int x, int y, const Color4& color, unsigned size);
  void Draw() const override;
  MouseRect Bounds() const override;
  void SetText(const std::string& text);
  void SetColor(const Color4& color) { text.color = color; }

  struct Text text;
  bool centred = false;
};

class TFramedText : public TWidget {
 public:
  TFramedText(int x, int y, int width, int height, const std::string& text, unsigned size,
              bool highlight);
  void Draw() const override;
  void ActiveChanged() override;
  // Mirrors the focus of a neighbouring chooser on the frame (and on the text, unless the
  // text is a value, drawn in the value colour for good).
  void FollowFocus(bool flag);
  void SetText(const std::string& s) { text.string = s; }

  RectangleShape frame;
  struct Text text;
  bool highlight;
};

class TTextButton : public TWidget {
 public:
  // x = -1 centres the button on the window width.
  TTextButton(int x, int y, const std::string& text, unsigned size);
  void Draw() const override;
  MouseRect Bounds() const override;
  void FocusChanged() override;

  struct Text text;
};

// A tag and a box to tick: the cup screen draws one as a picture of a won race, the
// practice screen lists one among its widgets.
class TCheckbox : public TWidget {
 public:
  TCheckbox(int x, int y, int width, const std::string& tag, unsigned size);
  void Draw() const override;
  MouseRect Bounds() const override;
  bool Click(int px, int py) override;
  void Key(GameKey key, bool released) override;
  void FocusChanged() override;

  struct Text text;
  Sprite box, mark;
  bool checked = false;
};

// One cell of a 2 x 2 picture sheet (common texture `texture`) drawn `size` pixels square;
// the value 0..maximum picks the cell and wraps around at both ends.
class TIconButton : public TWidget {
 public:
  TIconButton(int x, int y, int texture, int size, int maximum, int value);
  void Draw() const override;
  MouseRect Bounds() const override { return {x, y, size_, size_}; }
  bool Click(int px, int py) override;
  void Key(GameKey key, bool released) override;
  bool Wheel(int steps) override;
  bool TakesKey(GameKey key) const override;
  void FocusChanged() override;
  void SetValue(int v);
  int Value() const { return value_; }

 private:
  Sprite sprite_;
  RectangleShape frame_;
  int size_;
  int maximum_;
  int value_ = 0;
};

// One arrow of an up-down: a cell of common texture 11 (2 x 4 cells) chosen by its state
// (0 inactive, 1 active, 2 active and focused) and direction.
class TArrow : public TWidget {
 public:
  TArrow(int x, int y, bool up);
  void Draw() const override;
  void FocusChanged() override { SetCell(); }
  void ActiveChanged() override { SetCell(); }
  // 0 inactive, 1 active, 2 active and focused.
  int State() const { return !active ? 0 : focus ? 2 : 1; }

 private:
  void SetCell();
  Sprite sprite_;
  bool up_;
};

// An integer chooser in minimum..maximum, drawn as two arrows side by side: the one
// pointing down lowers, the one pointing up raises; Left lowers and Right raises from the
// keyboard, by the step (1 while Shift is held). A range with maximum < minimum is empty:
// both arrows are inactive and the value stays at the minimum.
class TUpDown : public TWidget {
 public:
  TUpDown(int x, int y, int minimum, int maximum, int value);
  void Draw() const override;
  bool Click(int px, int py) override;
  void Key(GameKey key, bool released) override;
  bool TakesKey(GameKey key) const override;
  void MouseMove(int px, int py) override;
  bool Wheel(int steps) override;
  // An inactive chooser greys both arrows.
  void ActiveChanged() override { UpdateArrows(); }

  void SetValue(int v);
  void SetMaximum(int m);
  // The amount a key, a click or a wheel notch moves the value (at least 1).
  void SetStep(int step) { step_ = step < 1 ? 1 : step; }
  int Value() const { return value_; }
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  bool Empty() const { return maximum_ < minimum_; }
  const TArrow& Higher() const { return up_; }
  const TArrow& Lower() const { return down_; }
  // The size of the pair of arrows at the current menu scale, pixels.
  static int Width();
  static int Height();

 private:
  void Move(int direction);
  void UpdateArrows();

  int value_ = 0, minimum_ = 0, maximum_ = 0;
  int step_ = 1;
  TArrow down_;  // the left arrow, at (x, y): lowers
  TArrow up_;    // the right arrow: raises
};
