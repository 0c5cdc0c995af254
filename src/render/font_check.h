// The checks a font passes before stb_truetype's rasteriser sees its outlines: the
// rasteriser trusts every count and offset of a glyph.
#pragma once

#include <cstdint>
#include <string>

#include <stb/stb_truetype.h>

// Whether the character map and the outlines of code points first .. first + count - 1 lie
// within the font's data: the map's counts and search fields within its bytes;
// each glyph's contours, points, flags and coordinates within its own bytes of 'glyf', its
// box ordered and within 4 em of the origin, a composite's parts glyphs of the font at most
// 8 deep. Otherwise `why` says what is wrong. Fonts with CFF outlines have no 'glyf' and
// pass unchecked.
bool GlyphOutlinesSound(const stbtt_fontinfo& info, std::size_t fontBytes, std::uint32_t first,
                        std::uint32_t count, std::string& why);
