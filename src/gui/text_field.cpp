/*
 * A name-editing field that keeps its text as UTF-8 inside a Text and its cursor as a code-point
 * index. Each edit turns the index into a byte offset with BytePosition before touching the
 * string, then SetCursor works out the caret's window x again from the font. An insertion must
 * pass IsNameCodePoint, the length limit and the frame width, and is undone when the text would
 * grow too wide. Draw clips to the frame, and the caret shows only while the field is focused and
 * Blink has it in its on phase.
 */
#include "gui/text_field.h"

#include "data/settings.h"
#include "gui/menu_style.h"
#include "render/font.h"

bool IsNameCodePoint(std::uint32_t c) {
  if (c == '[' || c == ']' || c == '#' || c == '*') return false;
  return (c >= 32 && c <= 126) || (c >= 160 && c <= 591);
}

std::size_t CodePointCount(const std::string& text) {
  std::size_t n = 0;
  // Counts the calls NextCodePoint needs to reach the end; each call moves pos forward.
  for (std::size_t pos = 0; pos < text.size(); ++n) NextCodePoint(text, pos);
  return n;
}

std::size_t BytePosition(const std::string& text, std::size_t index) {
  std::size_t pos = 0;
  // Stops at the end of the text, so an index past the end gives text.size().
  for (std::size_t i = 0; i < index && pos < text.size(); ++i) NextCodePoint(text, pos);
  return pos;
}

namespace {

// One to three bytes, enough for every code point IsNameCodePoint lets through (at most 591, so
// two bytes): 233 gives 0xC3 0xA9.
std::string EncodeUtf8(std::uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

TTextField::TTextField(int x, int y, int width, int height, const std::string& text)
    : TWidget(x, y, true) {
  // Sets the shared current size to the field's size as well as passing it to MakeText.
  const unsigned size = MenuFontSize(28);
  g_fonts.currentSize = size;
  mouse = {x, y, width, height};
  // The text starts 20 pixels in from the field's left edge; the frame sits 3 pixels inside the
  // field on every side.
  text_ = MakeText(text, size, colors::White, static_cast<float>(x + 20), static_cast<float>(y));
  frame_.x = static_cast<float>(x + 3);
  frame_.y = static_cast<float>(y + 3);
  frame_.width = static_cast<float>(width - 6);
  frame_.height = static_cast<float>(height - 6);
  frame_.fill = colors::MenuBlue;
  frame_.outline = colors::White;
  frame_.outlineThickness = 3.0f;
  caret_.width = 2;
  caret_.height = 30 * g_screen.scale;
  caret_.fill = colors::CursorYellow;
  SetCursor(0);
}

float TTextField::CaretX(std::size_t index) const {
  return CaretOffset(text_, BytePosition(text_.string, index));
}

void TTextField::SetCursor(std::size_t index) {
  // Clamped to the length, so a stale or oversized index puts the cursor at the end.
  cursor_ = std::min(index, CodePointCount(text_.string));
  caret_.x = CaretX(cursor_);
  caret_.y = static_cast<float>(y + 9);
}

void TTextField::Draw() const {
  DrawRectangle(frame_);
  // A name longer than the field (read from the players file) ends at the frame.
  ClipScope clip(static_cast<int>(frame_.x), static_cast<int>(frame_.y),
                 static_cast<int>(frame_.width), static_cast<int>(frame_.height));
  DrawText(text_);
  if (blinkOn_ && focus) DrawRectangle(caret_);
}

// The cursor goes to the character boundary nearest to the pointer.
bool TTextField::Click(int px, int py) {
  if (!Hit(px, py)) return false;
  const std::size_t length = CodePointCount(text_.string);
  std::size_t index = length;
  for (std::size_t i = 0; i < length; ++i) {
    // Finds the first character whose midpoint lies at or right of the pointer: caret x values
    // 100, 110 and 122 give midpoints 105 and 116, so px 112 sets the cursor at 1.
    if (static_cast<float>(px) <= (CaretX(i) + CaretX(i + 1)) / 2) {
      index = i;
      break;
    }
  }
  SetCursor(index);
  return true;
}

void TTextField::TextInput(std::uint32_t c) {
  // The limit counts code points, not bytes: 16 two-byte letters (32 bytes) are allowed.
  if (!IsNameCodePoint(c) || CodePointCount(text_.string) >= kMaxNameLength) return;
  const std::size_t at = BytePosition(text_.string, cursor_);
  const std::string bytes = EncodeUtf8(c);
  text_.string.insert(at, bytes);
  // The name stays inside the frame: a letter that would run past it is refused.
  if (WidthOf(text_) > static_cast<float>(mouse.width - 26)) {
    text_.string.erase(at, bytes.size());
    return;
  }
  SetCursor(cursor_ + 1);
}

void TTextField::Key(GameKey k, bool released) {
  if (released) return;
  const std::size_t length = CodePointCount(text_.string);
  auto erase = [&](std::size_t index) {
    const std::size_t from = BytePosition(text_.string, index);
    // Removes every byte of one code point, found as the gap between its offset and the next one.
    text_.string.erase(from, BytePosition(text_.string, index + 1) - from);
  };
  if (k == key::BackSpace && cursor_ > 0) {
    erase(cursor_ - 1);
    SetCursor(cursor_ - 1);
  } else if (k == key::Delete && cursor_ < length) {
    erase(cursor_);
    // The index stays the same, but the caret's x is computed again for the shorter text.
    SetCursor(cursor_);
  } else if (k == key::Home) {
    SetCursor(0);
  } else if (k == key::End) {
    SetCursor(length);
  } else if (k == key::Left && cursor_ > 0) {
    SetCursor(cursor_ - 1);
  } else if (k == key::Right && cursor_ < length) {
    SetCursor(cursor_ + 1);
  }
}

void TTextField::FocusChanged() {
  const Color4 c = focus ? colors::HighlightYellow : colors::White;
  text_.color = c;
  frame_.outline = c;
}

void TTextField::Blink(float seconds) {
  blinkTime_ += seconds;
  // Time past 0.4 s is dropped on each flip rather than carried into the next period.
  if (blinkTime_ <= 0.4f) return;
  blinkTime_ = 0;
  blinkOn_ = !blinkOn_;
}
