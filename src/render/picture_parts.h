// The parts of a picture that can show: boxes around the texels whose alpha reaches a
// threshold. A picture that is mostly transparent (a menu corner, the title logo, a snow
// curtain) then costs the rasteriser only the pixels of its parts.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CTexture;

// A box of a picture in texture coordinates (0..1 across, t from the top row).
struct PicturePart {
  float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
};

// One box around each 8-connected group of texels of alpha `minAlpha` or more, widened by
// the texel that bilinear filtering reads beside them: a sample at u reads texels
// floor(u * width - 0.5) and the next, so texel x is read from u * width in
// [x - 0.5, x + 1.5). Boxes that would share a pixel are merged, so no pixel lies in two.
// A picture without pixels, too small, or (when it `wraps` at its edges) with such texels
// on its border, whose neighbours lie at the opposite edge, gives the whole picture as one
// box; a picture without such texels gives no box.
std::vector<PicturePart> FindPictureParts(const std::vector<std::uint8_t>& rgba, int width,
                                          int height, int minAlpha, bool wraps);

// A band of a picture's rows [row0, row1) and the runs of its columns, [first, last] in
// texels, that hold texels able to show near those rows (two rows above to one row below,
// the rows a sample in the band reads with a row to spare). Runs closer than a few texels
// are one run, so that a picture gives few boxes to draw.
struct PictureBand {
  int row0 = 0, row1 = 0;
  std::vector<std::array<int, 2>> columns;
};

// The picture in bands of at least 8 rows, at most 8 bands, with the runs of texels of alpha
// `minAlpha` or more. A mostly transparent picture whose visible texels still form one group
// (a glow in a corner with icicles along two edges) is covered by these far more tightly
// than by one box.
std::vector<PictureBand> FindPictureBands(const std::vector<std::uint8_t>& rgba, int width,
                                          int height, int minAlpha);

// One edge of a picture's outline: the columns [s0, s1] in texture coordinates at the
// row t (from the top).
struct OutlineEdge {
  float t = 0, s0 = 0, s1 = 1;
};

// The outline of a whole picture: one band from its top edge to its bottom edge.
inline std::vector<OutlineEdge> WholePictureOutline() {
  return {{0, 0, 1}, {1, 0, 1}};
}

// The outline of the part of a picture that can show, as edges from its top down, in
// `bands` trapezoids of equal height between successive edges. The trapezoids hold every
// point whose bilinear sample reads a texel of alpha `minAlpha` or more (with half a texel
// to spare), so that a clamped picture drawn as them instead of whole gives the same pixels
// under the alpha test or blending. Each edge is the wider of the two bands it joins, and
// successive trapezoids share it, so no pixel falls between them. A picture without such
// texels gives no edges; a picture without pixels gives the whole picture.
std::vector<OutlineEdge> FindPictureOutline(const std::vector<std::uint8_t>& rgba, int width,
                                            int height, int minAlpha, int bands);

// The bands of a texture's picture that blending lets show (alpha above 0), found the
// first time they are asked for and kept with the texture until its picture changes.
const std::vector<PictureBand>& VisibleBands(const CTexture& texture);

// DrawTexture (texture.h) that touches only the pixels that can show the picture: each run
// of each band is drawn through the scissor box of its pixels (within any clip rectangle in
// force), and no pixel lies in two boxes. Every other pixel of the picture would sample
// texels of alpha 0 and blend to what is already there, so the window receives the same
// pixels for a fraction of the work. Pictures that repeat are drawn whole.
void DrawTextureParts(const CTexture* texture, int x, int y, float scale);
