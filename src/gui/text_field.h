// The one-line text field of the menus, made for player names: it takes printable code
// points only (never the list-file delimiters [ ] # * nor control characters), at most
// kMaxNameLength of them and never more than its frame shows, stores them as UTF-8 and
// counts its cursor in code points.
#pragma once

#include <cstdint>
#include <string>

#include "gui/widgets.h"

inline constexpr std::size_t kMaxNameLength = 16;  // code points

// A code point a name may hold: 32..126 and 160..591 (what the fonts carry) without the
// list-file delimiters [ ] # and *.
bool IsNameCodePoint(std::uint32_t codePoint);
// Number of code points of a UTF-8 text.
std::size_t CodePointCount(const std::string& text);
// Byte position of code point `index` (the length for an index past the end).
std::size_t BytePosition(const std::string& text, std::size_t index);

class TTextField : public TWidget {
 public:
  TTextField(int x, int y, int width, int height, const std::string& text);
  void Draw() const override;
  bool Click(int px, int py) override;
  void TextInput(std::uint32_t codePoint) override;
  void Key(GameKey key, bool released) override;
  // Left and Right move the cursor.
  bool TakesKey(GameKey k) const override { return k == key::Left || k == key::Right; }
  void FocusChanged() override;

  // Advances the cursor blink by `seconds`: it flips every 0.4 s.
  void Blink(float seconds);
  const std::string& Value() const { return text_.string; }
  std::size_t Cursor() const { return cursor_; }  // code points before the cursor
  void SetCursor(std::size_t index);

 private:
  // Window x of the caret before code point `index`.
  float CaretX(std::size_t index) const;

  struct Text text_;
  RectangleShape frame_, caret_;
  std::size_t cursor_ = 0;
  float blinkTime_ = 0;
  bool blinkOn_ = false;
};
