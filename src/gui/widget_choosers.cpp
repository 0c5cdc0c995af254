// The widgets that hold a value: icon buttons, arrows and the up-down chooser.
#include <algorithm>
#include <cstdlib>

#include "app/state_manager.h"
#include "data/settings.h"
#include "gui/menu_style.h"
#include "gui/widgets.h"
#include "render/texture.h"

namespace {

// The arrows' picture cells are 32 x 16 at menu scale 0.8; the pair stands 6 apart.
float ArrowScale() {
  // 1 at menu scale 0.8; at 1.0 it is 1.25, so an arrow is 40 pixels wide and the gap 7 (7.5
  // truncated).
  return g_screen.scale / 0.8f;
}
int ArrowWidth() {
  return static_cast<int>(32 * ArrowScale());
}
int ArrowGap() {
  return static_cast<int>(6 * ArrowScale());
}

}  // namespace

TIconButton::TIconButton(int x, int y, int texture, int size, int maximum, int value)
    : TWidget(x, y, true), size_(size), maximum_(std::max(0, maximum)) {
  // The hit area stays 32 × 32 pixels whatever `size` is.
  mouse = {x, y, 32, 32};
  sprite_.texture = GetCommonTexture(texture);
  sprite_.x = static_cast<float>(x);
  sprite_.y = static_cast<float>(y);
  // The texture is a 2 × 2 grid of cells, each scaled to `size`: 128 × 128 pixels at size 32 gives
  // 0.5. Sizes of 1 or less would make a zero-sized cell, so the scale is left as it stands.
  if (sprite_.texture != nullptr && sprite_.texture->width > 1 && sprite_.texture->height > 1) {
    sprite_.scaleX = static_cast<float>(size) / (sprite_.texture->width / 2);
    sprite_.scaleY = static_cast<float>(size) / (sprite_.texture->height / 2);
  }
  frame_.x = static_cast<float>(x);
  frame_.y = static_cast<float>(y);
  frame_.width = frame_.height = static_cast<float>(size);
  frame_.fill = colors::White;
  frame_.outline = colors::White;
  frame_.outlineThickness = 3.0f;
  SetValue(value);
}

void TIconButton::SetValue(int v) {
  // Wraps around: with maximum 2, value 3 becomes 0 and -1 becomes 2.
  if (v > maximum_) {
    v = 0;
  } else if (v < 0) {
    v = maximum_;
  }
  value_ = v;
  // Only values 0..3 have a cell; a larger value keeps the cell already shown. Value 3 takes the
  // bottom-right cell.
  if (v > 3 || sprite_.texture == nullptr) return;
  const int w = sprite_.texture->width / 2, h = sprite_.texture->height / 2;
  sprite_.left = (v % 2) * w;
  sprite_.top = (v / 2) * h;
  sprite_.width = w;
  sprite_.height = h;
}

void TIconButton::Draw() const {
  DrawRectangle(frame_);
  DrawSprite(sprite_);
}

bool TIconButton::Click(int px, int py) {
  if (!mouse.Contains(px, py)) return false;
  SetValue(value_ + 1);
  return true;
}

bool TIconButton::TakesKey(GameKey k) const {
  return k == key::Left || k == key::Right;
}

void TIconButton::Key(GameKey k, bool released) {
  if (released) return;
  if (k == key::Right) SetValue(value_ + 1);
  if (k == key::Left) SetValue(value_ - 1);
}

bool TIconButton::Wheel(int steps) {
  if (steps == 0) return false;
  // One wrapping step per notch, in the notch's direction.
  for (int i = 0; i < std::abs(steps); ++i) SetValue(value_ + (steps > 0 ? 1 : -1));
  return true;
}

void TIconButton::FocusChanged() {
  frame_.outline = focus ? colors::HighlightYellow : colors::White;
}

TArrow::TArrow(int x, int y, bool up) : TWidget(x, y, true), up_(up) {
  const float scale = ArrowScale();
  mouse = {x, y, static_cast<int>(32 * scale), static_cast<int>(16 * scale)};
  sprite_.texture = GetCommonTexture(11);
  sprite_.x = static_cast<float>(x);
  sprite_.y = static_cast<float>(y);
  sprite_.scaleX = sprite_.scaleY = scale;
  SetCell();
}

void TArrow::SetCell() {
  if (sprite_.texture == nullptr) return;
  // The texture holds cells half its width and a quarter of its height. For a 64 × 64 texture, an
  // up arrow in state 0 takes the 32 × 16 cell at (32, 48).
  const int W = sprite_.texture->width, H = sprite_.texture->height;
  // Cell origins (in texture widths and heights) by state, for down and up arrows.
  static constexpr float kLeft[3] = {0.5f, 0.0f, 0.5f};
  static constexpr float kTopDown[3] = {0.5f, 0.5f, 0.0f};
  static constexpr float kTopUp[3] = {0.75f, 0.75f, 0.25f};
  const int s = State();
  sprite_.left = static_cast<int>(kLeft[s] * W);
  sprite_.top = static_cast<int>((up_ ? kTopUp[s] : kTopDown[s]) * H);
  sprite_.width = W / 2;
  sprite_.height = H / 4;
}

void TArrow::Draw() const {
  DrawSprite(sprite_);
}

int TUpDown::Width() {
  // Two arrows and the gap between them: 2 × 40 + 7 = 87 at menu scale 1.0.
  return 2 * ArrowWidth() + ArrowGap();
}

int TUpDown::Height() {
  return static_cast<int>(16 * ArrowScale());
}

TUpDown::TUpDown(int x, int y, int minimum, int maximum, int value)
    : TWidget(x, y, true),
      minimum_(minimum),
      maximum_(maximum),
      down_(x, y, false),
      up_(x + ArrowWidth() + ArrowGap(), y, true) {
  mouse = {x, y, Width(), Height()};
  SetValue(value);
}

void TUpDown::UpdateArrows() {
  // An arrow goes inactive at its end of the range, or when the chooser itself is inactive. The
  // active state is read only here, so the arrows follow it only after the next SetValue or Move.
  up_.SetActive(active && value_ < maximum_);
  down_.SetActive(active && value_ > minimum_);
}

void TUpDown::SetValue(int v) {
  // When Empty() holds, the value stays at minimum_.
  value_ = Empty() ? minimum_ : std::clamp(v, minimum_, maximum_);
  UpdateArrows();
}

void TUpDown::SetMaximum(int m) {
  // Clamps the current value again: a value of 9 becomes 5 when the maximum is lowered to 5.
  maximum_ = m;
  SetValue(value_);
}

// One step up (+1) or down (-1); Shift held makes it a step of 1.
void TUpDown::Move(int direction) {
  if (Empty()) return;
  const int step = g_stateManager.held.KeyHeld(key::Shift) ? 1 : step_;
  // Clamped at the ends: with a step of 5, value 8 and maximum 10, one step up gives 10. A move
  // that changes nothing leaves the arrows untouched.
  const int target = std::clamp(value_ + direction * step, minimum_, maximum_);
  if (target == value_) return;
  value_ = target;
  UpdateArrows();
}

void TUpDown::Draw() const {
  up_.Draw();
  down_.Draw();
}

bool TUpDown::Click(int px, int py) {
  if (!active || !visible) return false;
  // Each arrow is tested through TWidget::Click rather than any override of its own, and a hit on
  // either arrow moves the chooser's value.
  if (up_.TWidget::Click(px, py)) {
    Move(1);
    return true;
  }
  if (down_.TWidget::Click(px, py)) {
    Move(-1);
    return true;
  }
  return false;
}

bool TUpDown::TakesKey(GameKey k) const {
  return k == key::Left || k == key::Right;
}

void TUpDown::Key(GameKey k, bool released) {
  if (released) return;
  if (k == key::Right) Move(1);
  if (k == key::Left) Move(-1);
}

bool TUpDown::Wheel(int steps) {
  // Returns false when there is nothing to choose, so the wheel can go to another widget.
  if (steps == 0 || Empty()) return false;
  // Each notch away from the player raises the value.
  for (int i = 0; i < std::abs(steps); ++i) Move(steps > 0 ? 1 : -1);
  return true;
}

void TUpDown::MouseMove(int px, int py) {
  // Focus follows the chooser's whole area, while each arrow updates its own state from the same
  // position.
  focus = active && visible && mouse.Contains(px, py);
  up_.TWidget::MouseMove(px, py);
  down_.TWidget::MouseMove(px, py);
}
