// TrueType fonts and text: the font registry of "fonts.lst", glyph pages (one atlas per
// font and pixel size, baked on first use), measuring, word wrapping and DrawString.
//
// Pages hold the code points 32 ... 591 (Basic Latin through Latin Extended-B); any other
// code point is measured and drawn as "?". Texts are UTF-8; an invalid or truncated
// sequence counts as one "?" per byte it spoils.
#pragma once

#include <stb/stb_truetype.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/sp_list.h"
#include "render/gl_enums.h"

// The text drawable (drawables.h). Named with `struct` where used: the translated-text
// function Text() hides the type's plain name in files that include both.
struct Text;

inline constexpr unsigned kFirstGlyph = 32;
inline constexpr unsigned kGlyphCount = 560;  // code points 32 ... 591
inline constexpr std::uint32_t kReplacementGlyph = '?';

struct GlyphPage {
  unsigned size = 0;        // pixel size
  gfx::GLuint texture = 0;  // 0: none (no graphics, or the upload failed)
  int atlasSize = 0;        // square atlas of 512, 1024 or 2048 pixels; 0 for a failed size
  float ascent = 0, lineHeight = 0;  // pixels
  std::array<stbtt_bakedchar, kGlyphCount> chars{};
  // False for a size that fits no atlas (or a font without a usable height): remembered so
  // that the size is not baked again, and measured with the fallbacks.
  bool valid = false;
};

struct TrueTypeFont {
  std::string bytes;  // the whole font file; `info` points into it
  stbtt_fontinfo info{};
  bool loaded = false;
  // By pixel size; a cache filled on first use, also through const fonts (texts hold them
  // as const).
  mutable std::map<unsigned, GlyphPage> pages;
};

struct FontRegistry {
  std::vector<std::unique_ptr<TrueTypeFont>> fonts;  // position = font index
  std::map<std::string, int> nameIndex;              // names of loaded fonts only
  int currentFont = 0;
  Color4 currentColor{0, 0, 0, 255};
  unsigned currentSize = 20;
  float fontScaleFactor = 0;  // 1.25 when "pc20" is selected, else 1.0; set by SetFont
};

extern FontRegistry g_fonts;  // one for the whole run

// Font files larger than this are refused: the game's fonts are well under 1 MiB.
inline constexpr std::size_t kMaxFontFileBytes = 32u << 20;
// fonts.lst opens at most this many fonts, together at most kFontBudgetBytes of files (the
// game's two fonts take under 1 MiB): each font's file stays in memory while it is open.
inline constexpr std::size_t kMaxFonts = 16;
inline constexpr std::size_t kFontBudgetBytes = 64u << 20;

// Empties the registry (freeing its pages) and opens every font of "fonts.lst" in
// g_settings.fonts_dir. True only if at least one font loaded; without the list, one
// empty unloaded font keeps index 0 in the list.
bool LoadFonts();
// Appends a font and loads its file; registers the name and returns the index on
// success, -1 on failure (the failed font keeps its place in the list).
int OpenFont(const std::string& name, const std::string& path);
// The index of a loaded font of that name; otherwise "bold" if loaded, otherwise the first
// loaded font; -1 when no font loaded at all.
int FindFont(const std::string& name);
// Selects FindFont(name) as the current font (0 when none loaded); the scale factor is
// 1.25 only when the font selected is the one registered as "pc20".
void SetFont(const std::string& name);
// "pc20" if use_papercut_font > 0, else "bold"; at startup and after the options change.
void ApplyFontOption();

// The page of a font and pixel size, baked on first use; nullptr for an index outside the
// list, an unloaded font, size 0, or a size that fits no atlas.
const GlyphPage* GetGlyphPage(int font, unsigned size);
const GlyphPage* GetGlyphPage(const TrueTypeFont* font, unsigned size);
// Bakes a page ahead of its first use (a page costs 15-20 ms to bake); screens call it
// while loading for the sizes they will draw.
void PrebakeFontPage(int font, unsigned size);

// A glyph relative to the pen on the baseline, y downwards, with its place in the atlas.
struct Glyph {
  float left = 0, top = 0, right = 0, bottom = 0;
  float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
  float advance = 0;
};
// The glyph of a code point; outside 32 ... 591 the dashes U+2010 ... U+2015 and the minus
// sign give the hyphen's glyph, any other code point the "?" glyph.
Glyph GetGlyph(const GlyphPage& page, std::uint32_t codePoint);

// Decodes the code point at `pos` and moves `pos` past it. A lead byte 110xxxxx, 1110xxxx
// or 11110xxx takes 1, 2 or 3 more bytes when the text has them; any other byte at or
// above 0x80, or a lead byte too near the end, gives "?" and moves one byte.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& pos);

// Sum of the advances, line feeds left out; without a page byte length x size x 0.5.
float TextWidth(int font, unsigned size, std::string_view text);
// The page's line height; without a page size x 1.2.
float LineHeight(int font, unsigned size);
struct TextSize {
  float width = 0, height = 0;
};
// TextWidth and LineHeight; both 0 for a font index outside the list or size 0.
TextSize GetTextSize(std::string_view text, int font, unsigned size);
// The x of the caret after `bytePosition` bytes of the text: the text's x plus the
// advances of the characters that end at or before that byte.
float CaretOffset(const struct Text& text, std::size_t bytePosition);
// Draws with the current colour; x = -1 centres the text on the screen width. A font
// index outside the list draws nothing.
void DrawString(float x, float y, std::string_view text, int font, unsigned size);
// Splits at runs of blanks into lines no wider than maxWidth with the current font and
// size (a single wider word makes a line of its own); every line ends with a blank.
std::vector<std::string> WrapText(std::string_view text, float maxWidth);
// Frees every page and its texture; pages are baked again on demand. Call before the
// graphics layer shuts down.
void FreeFonts();
