/*
 * Implements the shared focus and visibility rules of the menu widgets, plus the label, framed
 * text, text button and check box. Each text widget builds its Text through MakeText, which
 * records whatever font is current at that moment, and measures it with WidthOf. The base TWidget
 * keeps the focus in step with the pointer and calls FocusChanged only when the focus flips.
 * SetActive and SetVisible drop the focus when they switch a widget off, and subclasses recolour
 * their text from the FocusChanged and ActiveChanged hooks. An x of -1 is centred once, against
 * g_screen.width.
 */
#include "gui/widgets.h"

#include <algorithm>

#include "data/settings.h"
#include "gui/menu_style.h"
#include "render/font.h"
#include "render/texture.h"

namespace {

// A negative index, or one at or past the size of the font list, gives nullptr, so a Text made at
// that moment carries no font.
const TrueTypeFont* CurrentFont() {
  const int i = g_fonts.currentFont;
  if (i < 0 || static_cast<std::size_t>(i) >= g_fonts.fonts.size()) return nullptr;
  return g_fonts.fonts[static_cast<std::size_t>(i)].get();
}

// Arrows and check boxes are drawn at 0.8 of their picture size at menu scale 1.
float ArrowScale() {
  // A menu scale of 1 gives 1.25 here, and a scale of 0.8 gives 1.0.
  return g_screen.scale / 0.8f;
}

}  // namespace

bool TWidget::Click(int px, int py) {
  // The base only reports the hit; subclasses that change state on a click override this.
  return Hit(px, py);
}

void TWidget::MouseMove(int px, int py) {
  // All four conditions must hold; comparing the result with the current focus makes FocusChanged
  // fire only on a change, not on every move.
  const bool over = interactive && active && visible && mouse.Contains(px, py);
  if (over == focus) return;
  focus = over;
  // The focus is stored before the hook runs, so overrides read the new value.
  FocusChanged();
}

void TWidget::SetActive(bool a) {
  active = a;
  // The focus is cleared before ActiveChanged runs, so TFramedText::ActiveChanged sees no focus on
  // a widget being deactivated; the hook runs even when the value did not change.
  if (!a) focus = false;
  ActiveChanged();
}

void TWidget::SetVisible(bool v) {
  visible = v;
  // No hook is called here, so a subclass's focus colour stays as it was when the widget is
  // hidden.
  if (!v) focus = false;
}

Text MakeText(const std::string& string, unsigned size, const Color4& color, float x, float y) {
  Text t;
  t.string = string;
  t.font = CurrentFont();
  t.size = size;
  t.color = color;
  t.x = x;
  t.y = y;
  return t;
}

float WidthOf(const Text& text) {
  // This is the caret position after the last character minus the start x, so the result is
  // correct only while text.x is where the text begins.
  return CaretOffset(text, text.string.size()) - text.x;
}

TLabel::TLabel(const std::string& s, int x, int y, const Color4& color, unsigned size)
    : TWidget(x, y, false) {
  text = MakeText(s, size, color, static_cast<float>(x), static_cast<float>(y));
  // The text is first placed at x = -1; SetText below moves it once centred is known.
  centred = x == -1;
  SetText(s);
  mouse = {this->x, y, 0, 0};
}

void TLabel::SetText(const std::string& s) {
  text.string = s;
  if (!centred) return;
  // With a screen width of 1280 and a text width of 200, text.x becomes (1280 - 200) / 2 = 540.
  text.x = 0;
  text.x = (static_cast<float>(g_screen.width) - WidthOf(text)) / 2;
  // The anchor follows the centred position; the pointer area is set by the constructor, not here.
  x = static_cast<int>(text.x);
}

// A line of text covers its advance width and its size in height.
MouseRect TLabel::Bounds() const {
  // An empty string is not measured and gives a zero-size area at the text's position.
  if (text.string.empty()) return {static_cast<int>(text.x), static_cast<int>(text.y), 0, 0};
  return {static_cast<int>(text.x), static_cast<int>(text.y), static_cast<int>(WidthOf(text)),
          static_cast<int>(text.size)};
}

void TLabel::Draw() const {
  DrawText(text);
}

TFramedText::TFramedText(int x, int y, int width, int height, const std::string& s, unsigned size,
                         bool highlight)
    : TWidget(x, y, false), highlight(highlight) {
  // The pointer area is the full rectangle; the frame is inset by 3 pixels on every side, so a 200
  // x 40 widget gets a 194 x 34 frame at (x + 3, y + 3).
  mouse = {x, y, width, height};
  frame.x = static_cast<float>(x + 3);
  frame.y = static_cast<float>(y + 3);
  frame.width = static_cast<float>(width - 6);
  frame.height = static_cast<float>(height - 6);
  frame.fill = colors::MenuBlue;
  frame.outline = colors::White;
  frame.outlineThickness = 3.0f;
  // The text starts 23 pixels in from the left edge and 3 down; a highlighted text keeps the value
  // colour.
  text = MakeText(s, size, highlight ? colors::ValueBlue : colors::White,
                  static_cast<float>(x + 23), static_cast<float>(y + 3));
}

void TFramedText::Draw() const {
  DrawRectangle(frame);
  // A long name or title ends at the frame instead of running over its neighbours.
  ClipScope clip(static_cast<int>(frame.x), static_cast<int>(frame.y),
                 static_cast<int>(frame.width), static_cast<int>(frame.height));
  DrawText(text);
}

void TFramedText::ActiveChanged() {
  if (!active) {
    text.color = colors::LightGrey;
  } else {
    // When active, a highlighted text always stays in the value colour; otherwise the focus
    // decides between yellow and white.
    text.color = highlight ? colors::ValueBlue : focus ? colors::HighlightYellow : colors::White;
  }
}

void TFramedText::FollowFocus(bool flag) {
  // The focus is set directly, without FocusChanged, and can only be true on an active widget.
  focus = flag && active;
  frame.outline = focus ? colors::HighlightYellow : colors::White;
  // A highlighted or inactive text keeps its colour; only the frame outline follows.
  if (!highlight && active) text.color = focus ? colors::HighlightYellow : colors::White;
}

TTextButton::TTextButton(int x, int y, const std::string& s, unsigned size) : TWidget(x, y, true) {
  text = MakeText(s, size, colors::White, static_cast<float>(x), static_cast<float>(y));
  const int width = static_cast<int>(WidthOf(text));
  // With a screen width of 1280 and a button width of 300, the button sits at x = 490.
  if (x == -1) {
    this->x = (g_screen.width - width) / 2;
    text.x = static_cast<float>(this->x);
  }
  // For a size of 40, s5 is 8: the pointer area starts 8 pixels below y, is 48 high, and reaches
  // 20 pixels past the text on each side.
  const int s5 = static_cast<int>(size) / 5;
  mouse = {this->x - 20, y + s5, width + 40, static_cast<int>(size) + s5};
}

MouseRect TTextButton::Bounds() const {
  return {static_cast<int>(text.x), static_cast<int>(text.y), static_cast<int>(WidthOf(text)),
          static_cast<int>(text.size)};
}

void TTextButton::Draw() const {
  DrawText(text);
}

void TTextButton::FocusChanged() {
  text.color = focus ? colors::HighlightYellow : colors::White;
}

TCheckbox::TCheckbox(int x, int y, int width, const std::string& tag, unsigned size)
    : TWidget(x, y, true) {
  // The box side is 32 times the arrow scale, so a scale of 1.25 gives 40 pixels.
  const float scale = ArrowScale();
  const int side = static_cast<int>(32 * scale);
  mouse = {x + width - 32, y, side, side};
  text = MakeText(tag, size, colors::White, static_cast<float>(x), static_cast<float>(y));
  // The box and the mark share one position and scale and differ only in their common texture.
  for (auto [sprite, id] : {std::pair{&box, 37}, std::pair{&mark, 38}}) {
    sprite->texture = GetCommonTexture(id);
    sprite->x = static_cast<float>(x + width - 32);
    sprite->y = static_cast<float>(y);
    sprite->scaleX = sprite->scaleY = scale;
    // A missing texture leaves the sprite at its default size.
    if (sprite->texture != nullptr) {
      sprite->width = sprite->texture->width;
      sprite->height = sprite->texture->height;
    }
  }
}

MouseRect TCheckbox::Bounds() const {
  // The result spans both the box and the tag: from the anchor to the farthest right and bottom
  // edges of the two.
  const int right = std::max(mouse.left + mouse.width, static_cast<int>(text.x + WidthOf(text)));
  const int bottom =
      std::max(mouse.top + mouse.height, static_cast<int>(text.y) + static_cast<int>(text.size));
  return {x, y, right - x, bottom - y};
}

void TCheckbox::Draw() const {
  DrawSprite(box);
  // The mark is drawn over the box only while the box is ticked.
  if (checked) DrawSprite(mark);
  DrawText(text);
}

bool TCheckbox::Click(int px, int py) {
  // A miss returns false and leaves the box unchanged.
  if (!Hit(px, py)) return false;
  checked = !checked;
  return true;
}

void TCheckbox::Key(GameKey k, bool released) {
  // Only presses toggle; each pressed event of Space or Return flips the box once, and releases
  // are ignored.
  if (!released && (k == key::Space || k == key::Return)) checked = !checked;
}

void TCheckbox::FocusChanged() {
  text.color = focus ? colors::HighlightYellow : colors::White;
}
