/*
 * Loads the TrueType fonts listed in fonts.lst into the global registry and refuses files that
 * stb_truetype would read out of bounds. It bakes a glyph atlas per font and size on demand and
 * uses those atlases to measure, wrap and draw UTF-8 text. GetGlyphPage stores a page before
 * baking it, so a failed bake is remembered and later calls fall back to estimated sizes without
 * baking again. Measuring and drawing both pass code points through DrawnCodePoint, so the widths
 * match what is drawn. Pages own GL textures, which FreeFonts releases and LoadFonts frees before
 * it reloads.
 */
#include "render/font.h"

#include <algorithm>

#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "render/drawables.h"
#include "render/font_check.h"
#include "render/graphics.h"

FontRegistry g_fonts;

namespace {

// The sizes are tried in order, and the smallest atlas that holds every glyph is used.
constexpr int kAtlasSizes[] = {512, 1024, 2048};

// Reads four bytes at `at` as a big-endian value; callers make sure those bytes lie inside the
// string.
std::uint32_t ReadBigEndian32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

// Packs a four-letter tag big-endian so it compares directly with the tag read from the table
// directory.
constexpr std::uint32_t Tag(const char (&name)[5]) {
  return static_cast<std::uint32_t>(name[0]) << 24 | static_cast<std::uint32_t>(name[1]) << 16 |
         static_cast<std::uint32_t>(name[2]) << 8 | static_cast<std::uint32_t>(name[3]);
}

// Whether a table holds the fixed fields stb_truetype reads from it as the font is opened
// (in bytes: `head` to its glyph index format, `hhea` to its metrics count, `maxp` to its
// glyph count, `cmap` its list of 8-byte subtable records).
bool HoldsItsFixedPart(const std::string& b, std::uint32_t tag, std::size_t at,
                       std::uint64_t length) {
  if (tag == Tag("head")) return length >= 54;
  if (tag == Tag("hhea")) return length >= 36;
  if (tag == Tag("maxp")) return length >= 6;
  if (tag != Tag("cmap")) return true;
  if (length < 4) return false;
  // The record count is the big-endian 16-bit field at offset 2; the 8-byte records follow a
  // 4-byte header, so 3 records need 28 bytes.
  const std::uint64_t records =
      static_cast<std::uint8_t>(b[at + 2]) << 8 | static_cast<std::uint8_t>(b[at + 3]);
  return 4 + 8 * records <= length;
}

// stb_truetype trusts the offsets it reads: accept only a TrueType or OpenType header
// whose table directory and tables lie inside the file, each table holding what is read
// from it at once.
bool LooksLikeFont(const std::string& b) {
  if (b.size() < 12) return false;
  std::uint32_t tag = ReadBigEndian32(b, 0);
  if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */)
    return false;
  std::size_t tables = static_cast<std::uint8_t>(b[4]) << 8 | static_cast<std::uint8_t>(b[5]);
  // The directory is a 12-byte header followed by 16 bytes per table: 10 tables need 172 bytes.
  if (12 + tables * 16 > b.size()) return false;
  for (std::size_t i = 0; i < tables; ++i) {
    // Offset and length are read into 64 bits so their sum cannot wrap before it is compared with
    // the file size.
    std::uint64_t offset = ReadBigEndian32(b, 12 + i * 16 + 8);
    std::uint64_t length = ReadBigEndian32(b, 12 + i * 16 + 12);
    if (offset + length > b.size()) return false;
    const std::uint32_t tag = ReadBigEndian32(b, 12 + i * 16);
    if (!HoldsItsFixedPart(b, tag, static_cast<std::size_t>(offset), length)) return false;
  }
  return true;
}

bool ReadFontFile(const std::string& path, std::string& bytes) {
  // An empty file is refused just as a failed read is.
  return ReadWholeFile(path, bytes, kMaxFontFileBytes) && !bytes.empty();
}

TrueTypeFont* FontAt(int font) {
  // An index out of range and a font that did not load both give nullptr, so callers need a single
  // test.
  if (font < 0 || static_cast<std::size_t>(font) >= g_fonts.fonts.size()) return nullptr;
  TrueTypeFont* f = g_fonts.fonts[static_cast<std::size_t>(font)].get();
  return f != nullptr && f->loaded ? f : nullptr;
}

// The widest glyph box of the page in pixels, or -1 when a box cannot be drawn: a damaged
// outline can give a box of negative width or height, which the baker would turn into a
// negative fill.
int WidestGlyph(const TrueTypeFont& font, float scale) {
  int widest = 0;
  for (std::uint32_t c = kFirstGlyph; c < kFirstGlyph + kGlyphCount; ++c) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&font.info, static_cast<int>(c), scale, scale, &x0, &y0, &x1, &y1);
    // One bad glyph rejects the whole page, since every glyph in the range is baked.
    if (x1 < x0 || y1 < y0) return -1;
    widest = std::max(widest, x1 - x0);
  }
  return widest;
}

// Bakes the page into the first atlas it fits; false (page left invalid) if none.
bool BakePage(const TrueTypeFont& font, unsigned size, GlyphPage& page) {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
  // A font whose ascent does not exceed its descent has no height to scale by, so it gets no page.
  if (ascent - descent <= 0) return false;
  // The pixel size spans ascent to descent: ascent 800, descent -200 and size 20 give a scale of
  // 0.02 and an ascent of 16 pixels.
  const float scale = static_cast<float>(size) / static_cast<float>(ascent - descent);
  const int widest = WidestGlyph(font, scale);
  if (widest < 0) {
    LogMessage("font glyphs damaged: a glyph has a box of negative size");
    return false;
  }
  const auto* data = reinterpret_cast<const unsigned char*>(font.bytes.data());
  std::vector<unsigned char> coverage;
  for (int atlas : kAtlasSizes) {
    if (widest + 2 >= atlas) continue;  // the baker asserts on a glyph wider than its row
    coverage.assign(static_cast<std::size_t>(atlas) * atlas, 0);
    if (stbtt_BakeFontBitmap(data, 0, static_cast<float>(size), coverage.data(), atlas, atlas,
                             kFirstGlyph, kGlyphCount, page.chars.data()) <= 0) {
      continue;
    }
    // Coverage becomes alpha over white, so the colour set before drawing tints the glyphs.
    std::vector<std::uint8_t> rgba(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
    page.atlasSize = atlas;
    page.ascent = static_cast<float>(ascent) * scale;
    page.lineHeight = static_cast<float>(ascent - descent + gap) * scale;
    page.texture = gfx::CreateTexture(atlas, atlas, rgba.data());
    // A zero texture while graphics are up means the upload failed, and the page stays invalid.
    // Without graphics the page is still marked valid, so text can be measured, and DrawText skips
    // drawing because the texture is 0.
    if (page.texture == 0 && gfx::GraphicsReady()) {
      LogMessageOnce("the glyphs of size " + std::to_string(size) +
                     " find no room among the textures: that text is not drawn");
      return false;
    }
    page.valid = true;
    return true;
  }
  return false;
}

bool IsInPage(std::uint32_t codePoint) {
  return codePoint >= kFirstGlyph && codePoint < kFirstGlyph + kGlyphCount;
}

// The glyph drawn for a code point: its own when the page holds it; the dashes of general
// punctuation (U+2010..U+2015) and the minus sign as the hyphen; anything else as '?'.
std::uint32_t DrawnCodePoint(std::uint32_t codePoint) {
  if (IsInPage(codePoint)) return codePoint;
  if ((codePoint >= 0x2010 && codePoint <= 0x2015) || codePoint == 0x2212) return '-';
  return kReplacementGlyph;
}

float Advance(const GlyphPage& page, std::uint32_t codePoint) {
  codePoint = DrawnCodePoint(codePoint);
  // DrawnCodePoint keeps this index within 0 ... 559.
  return page.chars[codePoint - kFirstGlyph].xadvance;
}

// Advances of the characters that end at or before byte `end`, line feeds left out.
float AdvanceUpTo(const GlyphPage& page, std::string_view text, std::size_t end) {
  float width = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::uint32_t c = NextCodePoint(text, pos);
    // `pos` is already past the character, so only characters that end at or before `end` count:
    // for "aé" (3 bytes) and end 2, "é" ends at byte 3 and is left out.
    if (pos > end) break;
    if (c != '\n') width += Advance(page, c);
  }
  return width;
}

}  // namespace

int OpenFont(const std::string& name, const std::string& path) {
  // The bytes already held by open fonts, for the budget test below.
  std::size_t held = 0;
  for (const auto& f : g_fonts.fonts) held += f->bytes.size();
  // The slot is appended before any check, so even a failed font takes an index and each line of
  // fonts.lst gets its own.
  g_fonts.fonts.push_back(std::make_unique<TrueTypeFont>());
  TrueTypeFont& font = *g_fonts.fonts.back();
  const int index = static_cast<int>(g_fonts.fonts.size()) - 1;
  // The structure check runs before stbtt_InitFont because InitFont follows the file's offsets
  // without bounds checks.
  if (!ReadFontFile(path, font.bytes) || !LooksLikeFont(font.bytes) ||
      stbtt_InitFont(&font.info, reinterpret_cast<const unsigned char*>(font.bytes.data()), 0) ==
          0) {
    std::string().swap(font.bytes);  // a refused font keeps none of its file
    LogMessage("Failed to open font");
    return -1;
  }
  if (held + font.bytes.size() > kFontBudgetBytes) {
    std::string().swap(font.bytes);  // a refused font keeps none of its file
    LogMessage("font " + path + " is not used: with it the fonts would pass " +
               std::to_string(kFontBudgetBytes >> 20) + " MiB");
    return -1;
  }
  std::string why;
  // The character map and outlines are checked for the whole page range, since baking rasterises
  // every glyph in it.
  if (!GlyphOutlinesSound(font.info, font.bytes.size(), kFirstGlyph, kGlyphCount, why)) {
    std::string().swap(font.bytes);  // a refused font keeps none of its file
    LogMessage("font " + path + " is damaged and not used: " + why);
    return -1;
  }
  font.loaded = true;
  // Only loaded fonts get a name, and a repeated name maps to the font loaded later.
  g_fonts.nameIndex[name] = index;
  return index;
}

bool LoadFonts() {
  // Pages and their textures are freed while their fonts still exist; then the fonts are dropped.
  FreeFonts();
  g_fonts.fonts.clear();
  g_fonts.nameIndex.clear();
  CSPList list;
  if (!list.Load(g_settings.fonts_dir, "fonts.lst")) {
    // The unloaded placeholder keeps g_fonts.fonts from being empty.
    g_fonts.fonts.push_back(std::make_unique<TrueTypeFont>());
    return false;
  }
  bool any = false;
  for (const auto& line : list) {
    // Failed fonts count toward the limit because each keeps its slot.
    if (g_fonts.fonts.size() == kMaxFonts) {
      LogMessage(JoinPath(g_settings.fonts_dir, "fonts.lst") + ": only its first " +
                 std::to_string(kMaxFonts) + " fonts are opened");
      break;
    }
    std::string name = SPGetString(line, "name", "");
    if (OpenFont(name, JoinPath(g_settings.fonts_dir, SPGetString(line, "file", ""))) < 0) {
      LogMessage("couldn't load font ", name);
    } else {
      any = true;
    }
  }
  return any;
}

int FindFont(const std::string& name) {
  for (const char* candidate : {name.c_str(), "bold"}) {
    auto it = g_fonts.nameIndex.find(candidate);
    if (it != g_fonts.nameIndex.end() && FontAt(it->second) != nullptr) return it->second;
  }
  for (std::size_t i = 0; i < g_fonts.fonts.size(); ++i) {
    if (FontAt(static_cast<int>(i)) != nullptr) return static_cast<int>(i);
  }
  return -1;
}

void SetFont(const std::string& name) {
  int font = FindFont(name);
  g_fonts.currentFont = font >= 0 ? font : 0;
  auto pc20 = g_fonts.nameIndex.find("pc20");
  // Indices are compared, not names, so another name registered to the same font as "pc20" also
  // gets the larger scale.
  bool decorative = font >= 0 && pc20 != g_fonts.nameIndex.end() && pc20->second == font;
  g_fonts.fontScaleFactor = decorative ? 1.25f : 1.0f;
}

void ApplyFontOption() {
  SetFont(g_settings.use_papercut_font > 0 ? "pc20" : "bold");
}

const GlyphPage* GetGlyphPage(const TrueTypeFont* font, unsigned size) {
  if (font == nullptr || !font->loaded || size == 0) return nullptr;
  auto& pages = font->pages;
  auto found = pages.find(size);
  if (found == pages.end()) {
    // The page is stored before baking, so a failed size stays as an invalid page and is not baked
    // again.
    found = pages.emplace(size, GlyphPage{}).first;
    found->second.size = size;
    BakePage(*font, size, found->second);
  }
  return found->second.valid ? &found->second : nullptr;
}

const GlyphPage* GetGlyphPage(int font, unsigned size) {
  return GetGlyphPage(FontAt(font), size);
}

void PrebakeFontPage(int font, unsigned size) {
  GetGlyphPage(font, size);
}

Glyph GetGlyph(const GlyphPage& page, std::uint32_t codePoint) {
  codePoint = DrawnCodePoint(codePoint);
  float x = 0, y = 0;
  stbtt_aligned_quad q;
  // With the pen starting at 0, the quad comes back relative to the pen and baseline, and x ends
  // up holding the advance; the final 1 selects OpenGL texel placement.
  stbtt_GetBakedQuad(page.chars.data(), page.atlasSize, page.atlasSize,
                     static_cast<int>(codePoint - kFirstGlyph), &x, &y, &q, 1);
  return {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, x};
}

std::uint32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<std::uint8_t>(text[pos]);
  // A lead byte 110xxxxx, 1110xxxx or 11110xxx announces 1, 2 or 3 continuation bytes; anything
  // else counts as no sequence.
  int following = (lead & 0xE0) == 0xC0   ? 1
                  : (lead & 0xF0) == 0xE0 ? 2
                  : (lead & 0xF8) == 0xF0 ? 3
                                          : 0;
  if (lead < 0x80 || following == 0 || pos + following >= text.size()) {
    ++pos;
    return lead < 0x80 ? lead : kReplacementGlyph;
  }
  // The lead byte keeps 5, 4 or 3 payload bits. For example, C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
  std::uint32_t c = lead & (0x3F >> following);
  for (int i = 1; i <= following; ++i)
    c = c << 6 | (static_cast<std::uint8_t>(text[pos + i]) & 0x3F);
  pos += static_cast<std::size_t>(following) + 1;
  return c;
}

float TextWidth(int font, unsigned size, std::string_view text) {
  const GlyphPage* page = GetGlyphPage(font, size);
  if (page == nullptr) return static_cast<float>(text.size()) * static_cast<float>(size) * 0.5f;
  return AdvanceUpTo(*page, text, text.size());
}

float LineHeight(int font, unsigned size) {
  const GlyphPage* page = GetGlyphPage(font, size);
  return page != nullptr ? page->lineHeight : static_cast<float>(size) * 1.2f;
}

TextSize GetTextSize(std::string_view text, int font, unsigned size) {
  if (font < 0 || static_cast<std::size_t>(font) >= g_fonts.fonts.size() || size == 0) return {};
  return {TextWidth(font, size, text), LineHeight(font, size)};
}

float CaretOffset(const Text& text, std::size_t bytePosition) {
  const GlyphPage* page = GetGlyphPage(text.font, text.size);
  std::size_t end = std::min(bytePosition, text.string.size());
  if (page == nullptr)
    return text.x + static_cast<float>(end) * static_cast<float>(text.size) * 0.5f;
  return text.x + AdvanceUpTo(*page, text.string, end);
}

void DrawString(float x, float y, std::string_view text, int font, unsigned size) {
  if (font < 0 || static_cast<std::size_t>(font) >= g_fonts.fonts.size()) return;
  Text t;
  t.string = text;
  t.font = g_fonts.fonts[static_cast<std::size_t>(font)].get();
  t.size = size;
  t.color = g_fonts.currentColor;
  // Centring: a width of 200 on an 800-pixel screen gives x = 300.
  t.x = x == -1 ? (static_cast<float>(g_screen.width) - TextWidth(font, size, text)) * 0.5f : x;
  t.y = y;
  DrawText(t);
}

std::vector<std::string> WrapText(std::string_view text, float maxWidth) {
  std::vector<std::string_view> words;
  // Words are the runs between spaces; leading, trailing and repeated spaces produce no empty
  // words.
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t start = text.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    std::size_t stop = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, stop - start));
    pos = stop;
  }
  // Measured with TextWidth, so that a font without a page wraps by its fallback width.
  const int font = g_fonts.currentFont;
  const unsigned size = g_fonts.currentSize;
  // The width one space adds between letters, taken as the difference of two measured strings.
  const float blank = TextWidth(font, size, "a a") - TextWidth(font, size, "aa");
  std::vector<std::string> lines;
  for (std::size_t a = 0; a < words.size();) {
    std::size_t end = a;
    float sum = 0;
    // Each word counts with one trailing blank. The word that brings the sum to maxWidth starts
    // the next line, unless it is the line's first word. For maxWidth 100, three words of 40 and a
    // blank of 5, the sums are 45, 90 and 135, so the line holds two words.
    for (; end < words.size(); ++end) {
      sum += TextWidth(font, size, words[end]) + blank;
      if (sum >= maxWidth && end > a) break;
    }
    end = std::max(end, a + 1);
    std::string line;
    for (std::size_t i = a; i < end; ++i) (line += words[i]) += ' ';
    lines.push_back(std::move(line));
    a = end;
  }
  return lines;
}

void FreeFonts() {
  for (auto& font : g_fonts.fonts) {
    if (font == nullptr) continue;
    // The fonts stay open; only their pages and textures go.
    for (auto& [size, page] : font->pages) gfx::DeleteTexture(page.texture);
    font->pages.clear();
  }
}
