#include "render/font_check.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct Glyf {
  const stbtt_fontinfo& info;
  std::size_t fontBytes;
  long unitsPerEm;
};

unsigned U16(const unsigned char* p) {
  return static_cast<unsigned>(p[0] << 8 | p[1]);
}

int S16(const unsigned char* p) {
  return static_cast<std::int16_t>(U16(p));
}

std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The glyph's bytes, from the font's start: false when 'loca' or 'glyf' lie outside the file.
bool GlyphBytes(const Glyf& g, int glyph, std::size_t& begin, std::size_t& end) {
  const stbtt_fontinfo& f = g.info;
  const std::size_t entry = f.indexToLocFormat == 0 ? 2 : 4;
  if (f.loca + (static_cast<std::size_t>(glyph) + 2) * entry > g.fontBytes) return false;
  const unsigned char* loca = f.data + f.loca + static_cast<std::size_t>(glyph) * entry;
  const std::size_t a = entry == 2 ? U16(loca) * 2u : U32(loca);
  const std::size_t b = entry == 2 ? U16(loca + 2) * 2u : U32(loca + 4);
  begin = static_cast<std::size_t>(f.glyf) + a;
  end = static_cast<std::size_t>(f.glyf) + b;
  return a <= b && end <= g.fontBytes;
}

// The bytes the flags and coordinates of `points` points take, from the flags at `p` on;
// false when they run past `end`.
bool PointsFit(const unsigned char* p, const unsigned char* end, long points) {
  long xBytes = 0, yBytes = 0;
  for (long n = 0; n < points;) {
    if (p >= end) return false;
    const unsigned flag = *p++;
    long repeat = 1;
    if (flag & 8) {
      if (p >= end) return false;
      repeat += *p++;
    }
    const long x = flag & 2 ? 1 : (flag & 16 ? 0 : 2), y = flag & 4 ? 1 : (flag & 32 ? 0 : 2);
    xBytes += x * repeat;
    yBytes += y * repeat;
    n += repeat;
  }
  return xBytes + yBytes <= end - p;
}

// One axis of the points whose flags are `flags`, read from `p` on: false when a point lies
// outside [lo, hi]. `shortBit` marks a one-byte step, `sameBit` a positive one (or, with a
// two-byte step, none at all); the rasteriser draws only inside the glyph's box and asserts
// on an edge outside it. Leaves `p` after the axis's bytes.
bool AxisWithin(const std::vector<unsigned char>& flags, const unsigned char*& p, unsigned shortBit,
                unsigned sameBit, long lo, long hi) {
  long v = 0;
  for (const unsigned flag : flags) {
    if (flag & shortBit) {
      v += flag & sameBit ? *p : -static_cast<long>(*p);
      ++p;
    } else if (!(flag & sameBit)) {
      v += S16(p);
      p += 2;
    }
    if (v < lo || v > hi) return false;
  }
  return true;
}

// Whether the `points` points whose flags start at `p` (already known to fit their data)
// lie inside the glyph's box (xMin, yMin, xMax, yMax) widened by `slack` font units.
bool PointsWithinBox(const unsigned char* p, long points, const int box[4], long slack) {
  std::vector<unsigned char> flags;
  flags.reserve(static_cast<std::size_t>(points));
  while (static_cast<long>(flags.size()) < points) {
    const unsigned char flag = *p++;
    long repeat = 1;
    if (flag & 8) repeat += *p++;
    for (; repeat > 0 && static_cast<long>(flags.size()) < points; --repeat) flags.push_back(flag);
  }
  return AxisWithin(flags, p, 2, 16, box[0] - slack, box[2] + slack) &&
         AxisWithin(flags, p, 4, 32, box[1] - slack, box[3] + slack);
}

// `slack`: how far, in font units, a point may stand outside the glyph's box (the shipped
// sketch font has control points up to 3 thousandths of its em outside).
bool SimpleGlyphSound(const unsigned char* p, const unsigned char* end, int contours, long slack) {
  const unsigned char* ends = p + 10;
  if (end - ends < 2L * contours + 2) return false;
  long last = -1;
  for (int c = 0; c < contours; ++c) {
    const long e = U16(ends + 2 * c);
    if (e < last) return false;
    last = e;
  }
  const unsigned char* instructions = ends + 2 * contours;
  const long length = U16(instructions);
  if (end - instructions - 2 < length) return false;
  const unsigned char* points = instructions + 2 + length;
  const int box[4] = {S16(p + 2), S16(p + 4), S16(p + 6), S16(p + 8)};
  return PointsFit(points, end, last + 1) && PointsWithinBox(points, last + 1, box, slack);
}

bool GlyphSound(const Glyf& g, int glyph, int depth);

bool CompositeSound(const Glyf& g, const unsigned char* p, const unsigned char* end, int depth) {
  p += 10;
  for (bool more = true; more;) {
    if (end - p < 4) return false;
    const unsigned flags = U16(p);
    // A part placed by matching points instead of by an offset: the rasteriser asserts.
    if ((flags & 2) == 0) return false;
    const int part = static_cast<int>(U16(p + 2));
    long size = 4 + (flags & 1 ? 4 : 2);
    size += flags & 8 ? 2 : flags & 0x40 ? 4 : flags & 0x80 ? 8 : 0;
    if (end - p < size || !GlyphSound(g, part, depth + 1)) return false;
    p += size;
    more = (flags & 0x20) != 0;
  }
  return true;
}

bool GlyphSound(const Glyf& g, int glyph, int depth) {
  if (depth > 8 || glyph < 0 || glyph >= g.info.numGlyphs) return false;
  std::size_t begin = 0, end = 0;
  if (!GlyphBytes(g, glyph, begin, end)) return false;
  if (begin == end) return true;  // no outline: a blank
  if (end - begin < 10) return false;
  const unsigned char* p = g.info.data + begin;
  const long limit = 4 * g.unitsPerEm;
  const int box[4] = {S16(p + 2), S16(p + 4), S16(p + 6), S16(p + 8)};
  for (int v : box) {
    if (std::labs(v) > limit) return false;
  }
  if (box[0] > box[2] || box[1] > box[3]) return false;
  const int contours = S16(p);
  if (contours >= 0) return SimpleGlyphSound(p, g.info.data + end, contours, g.unitsPerEm / 200);
  return CompositeSound(g, p, g.info.data + end, depth);
}

// Whether format 4's searches and glyph reads stay within the file for characters first ..
// last: stb_truetype walks the segments by the subtable's own search fields.
bool SegmentMapSound(const unsigned char* data, std::size_t map, std::size_t bytes,
                     std::uint32_t first, std::uint32_t last) {
  if (map + 14 > bytes) return false;
  const std::size_t segments = U16(data + map + 6) / 2;
  if (segments == 0 || map + 16 + 8 * segments > bytes) return false;
  std::size_t search = 2;
  unsigned selector = 0;
  while (search * 2 <= 2 * segments) search *= 2, ++selector;
  if (U16(data + map + 8) != search || U16(data + map + 10) != selector ||
      U16(data + map + 12) != 2 * segments - search) {
    return false;
  }
  const std::size_t starts = map + 16 + 2 * segments, offsets = map + 16 + 6 * segments;
  for (std::size_t i = 0; i < segments; ++i) {
    const std::uint32_t start = U16(data + starts + 2 * i), end = U16(data + map + 14 + 2 * i);
    const std::size_t offset = U16(data + offsets + 2 * i);
    if (offset == 0 || end < first || start > last || start > end) continue;
    const std::uint32_t lastRead = std::min(end, last);
    if (offsets + 2 * i + offset + 2 * (lastRead - start) + 2 > bytes) return false;
  }
  return true;
}

// Whether the character map stb_truetype chose lies within the file, with the counts of its
// format within it too.
bool CharacterMapSound(const stbtt_fontinfo& info, std::size_t bytes, std::uint32_t first,
                       std::uint32_t last) {
  const std::size_t map = static_cast<std::size_t>(info.index_map);
  if (map == 0 || map + 8 > bytes) return false;
  const unsigned char* d = info.data;
  switch (U16(d + map)) {
    case 0:
      return map + 6 + 256 <= bytes;
    case 4:
      return SegmentMapSound(d, map, bytes, first, last);
    case 6:
      return map + 10 <= bytes && map + 10 + 2u * U16(d + map + 8) <= bytes;
    case 12:
    case 13:
      return map + 16 <= bytes && (bytes - map - 16) / 12 >= U32(d + map + 12);
    default:
      return false;  // a format stb_truetype cannot search (it stops on an assertion)
  }
}

}  // namespace

bool GlyphOutlinesSound(const stbtt_fontinfo& info, std::size_t fontBytes, std::uint32_t first,
                        std::uint32_t count, std::string& why) {
  if (!CharacterMapSound(info, fontBytes, first, first + count - 1)) {
    why = "its character map runs past its data";
    return false;
  }
  if (info.glyf == 0) return true;
  if (info.head <= 0 || static_cast<std::size_t>(info.head) + 20 > fontBytes) {
    why = "no usable head table";
    return false;
  }
  const long unitsPerEm = static_cast<long>(U16(info.data + info.head + 18));
  const Glyf g{info, fontBytes, unitsPerEm > 0 ? unitsPerEm : 1};
  for (std::uint32_t c = first; c < first + count; ++c) {
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    if (!GlyphSound(g, glyph, 0)) {
      why = "the outline of character " + std::to_string(c) + " lies outside its data";
      return false;
    }
  }
  return true;
}
