#include "render/picture_parts.h"

#include <algorithm>
#include <cmath>

#include "data/settings.h"
#include "render/graphics.h"
#include "render/texture.h"

namespace {

// Texel boxes, inclusive, of one group of texels that reach the threshold.
struct TexelBox {
  int x0, y0, x1, y1;
  bool Touches(const TexelBox& o) const {
    // Widened by one texel each, two boxes share pixels when their texels are under three apart.
    return x0 <= o.x1 + 2 && o.x0 <= x1 + 2 && y0 <= o.y1 + 2 && o.y0 <= y1 + 2;
  }
  void Merge(const TexelBox& o) {
    x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
  }
};

// The bounding box of the 8-connected group of marked texels around (x, y), unmarking them.
TexelBox FloodGroup(std::vector<char>& marked, int width, int height, int x, int y,
                    std::vector<int>& stack) {
  TexelBox box{x, y, x, y};
  stack.assign(1, y * width + x);
  marked[y * width + x] = 0;
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    const int ax = at % width, ay = at / width;
    box.Merge({ax, ay, ax, ay});
    for (int ny = std::max(ay - 1, 0); ny <= std::min(ay + 1, height - 1); ++ny) {
      for (int nx = std::max(ax - 1, 0); nx <= std::min(ax + 1, width - 1); ++nx) {
        if (marked[ny * width + nx]) {
          marked[ny * width + nx] = 0;
          stack.push_back(ny * width + nx);
        }
      }
    }
  }
  return box;
}

// Merges touching boxes until none touch, so that no pixel is covered twice.
void MergeTouching(std::vector<TexelBox>& boxes) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < boxes.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        if (!boxes[i].Touches(boxes[j])) continue;
        boxes[i].Merge(boxes[j]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
}

}  // namespace

std::vector<PicturePart> FindPictureParts(const std::vector<std::uint8_t>& rgba, int width,
                                          int height, int minAlpha, bool wraps) {
  const std::vector<PicturePart> whole(1);
  if (width < 3 || height < 3 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
    return whole;
  std::vector<char> marked(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] < minAlpha) continue;
      if (wraps && (x == 0 || y == 0 || x == width - 1 || y == height - 1)) return whole;
      marked[y * width + x] = 1;
    }
  }
  std::vector<TexelBox> boxes;
  std::vector<int> stack;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (marked[y * width + x]) boxes.push_back(FloodGroup(marked, width, height, x, y, stack));
    }
  }
  MergeTouching(boxes);
  std::vector<PicturePart> parts;
  for (const TexelBox& b : boxes) {
    parts.push_back({(b.x0 - 0.5f) / width, (b.y0 - 0.5f) / height, (b.x1 + 1.5f) / width,
                     (b.y1 + 1.5f) / height});
  }
  return parts;
}

std::vector<PictureBand> FindPictureBands(const std::vector<std::uint8_t>& rgba, int width,
                                          int height, int minAlpha) {
  constexpr int kJoinGap = 16;  // texels between runs that are drawn as one
  std::vector<PictureBand> bands;
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
    return bands;
  const int rows = std::max(8, (height + 7) / 8);
  std::vector<char> shows(static_cast<std::size_t>(width));
  for (int row0 = 0; row0 < height; row0 += rows) {
    PictureBand band{row0, std::min(row0 + rows, height), {}};
    std::fill(shows.begin(), shows.end(), 0);
    for (int y = std::max(row0 - 2, 0); y <= std::min(band.row1, height - 1); ++y) {
      for (int x = 0; x < width; ++x) {
        shows[x] |= rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] >= minAlpha;
      }
    }
    for (int x = 0; x < width; ++x) {
      if (!shows[x]) continue;
      if (!band.columns.empty() && x - band.columns.back()[1] <= kJoinGap) {
        band.columns.back()[1] = x;
      } else {
        band.columns.push_back({x, x});
      }
    }
    if (!band.columns.empty()) bands.push_back(std::move(band));
  }
  return bands;
}

namespace {

// Columns [x0, x1] in texels; empty when x0 > x1.
struct Span {
  double x0 = 1, x1 = 0;
  bool Empty() const { return x0 > x1; }
  void Add(const Span& o) {
    if (o.Empty()) return;
    if (Empty()) return void(*this = o);
    x0 = std::min(x0, o.x0), x1 = std::max(x1, o.x1);
  }
};

// Per row, the columns a sample reads from that row's texels of alpha `minAlpha` or more:
// texel x is read from [x - 0.5, x + 1.5), widened by half a texel more against rounding.
std::vector<Span> RowSpans(const std::vector<std::uint8_t>& rgba, int width, int height,
                           int minAlpha) {
  std::vector<Span> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] < minAlpha) continue;
      rows[y].Add({std::max(x - 1.0, 0.0), std::min(x + 2.0, double(width))});
    }
  }
  return rows;
}

}  // namespace

std::vector<OutlineEdge> FindPictureOutline(const std::vector<std::uint8_t>& rgba, int width,
                                            int height, int minAlpha, int bands) {
  if (width <= 0 || height <= 0 || bands < 1 ||
      rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    return WholePictureOutline();
  }
  const std::vector<Span> rows = RowSpans(rgba, width, height, minAlpha);
  int first = 0, last = height - 1;
  while (first < height && rows[first].Empty()) ++first;
  if (first == height) return {};
  while (rows[last].Empty()) --last;
  // Row y is read from [y - 0.5, y + 1.5); half a texel more, as for the columns.
  const double top = std::max(first - 1.0, 0.0), bottom = std::min(last + 2.0, double(height));
  auto edgeRow = [&](int i) { return top + (bottom - top) * i / bands; };
  std::vector<Span> band(static_cast<std::size_t>(bands));
  for (int i = 0; i < bands; ++i) {
    // The rows read somewhere in the band.
    const int y0 = std::max(static_cast<int>(std::floor(edgeRow(i) - 1.5)), 0);
    const int y1 = std::min(static_cast<int>(std::ceil(edgeRow(i + 1) + 0.5)), height - 1);
    for (int y = y0; y <= y1; ++y) band[i].Add(rows[y]);
  }
  std::vector<OutlineEdge> edges;
  for (int i = 0; i <= bands; ++i) {
    Span joined;
    if (i > 0) joined.Add(band[i - 1]);
    if (i < bands) joined.Add(band[i]);
    if (joined.Empty()) joined = {width / 2.0, width / 2.0};  // between two empty bands
    edges.push_back({static_cast<float>(edgeRow(i) / height), static_cast<float>(joined.x0 / width),
                     static_cast<float>(joined.x1 / width)});
  }
  return edges;
}

const std::vector<PictureBand>& VisibleBands(const CTexture& texture) {
  if (texture.visibleBandsOf != texture.pixels.data()) {
    // A new picture always has a new pixel buffer: LoadFile decodes into a fresh one while
    // the old one is still held.
    texture.visibleBands = FindPictureBands(texture.pixels, texture.width, texture.height, 1);
    texture.visibleBandsOf = texture.pixels.data();
  }
  return texture.visibleBands;
}

namespace {

// A box of window pixels: columns [x0, x1) from the left, rows [y0, y1) from the top.
struct PixelBox {
  int x0, y0, x1, y1;
};

// The pixels of one band of a picture whose texel (0, 0) corner lies at window (left, top)
// and whose texels measure `scale` pixels: the rows whose centres sample the band's rows
// (a row more at the picture's top and bottom edges), and per run the columns whose
// centres sample it or its neighbour texels, a pixel to spare; runs that come to share
// columns are joined.
void BandBoxes(const PictureBand& band, bool firstBand, bool lastBand, double left, double top,
               double scale, std::vector<PixelBox>& out) {
  auto firstRowAt = [&](int texelRow) {
    return static_cast<int>(std::ceil(top + texelRow * scale - 0.5));
  };
  const int y0 = firstRowAt(band.row0) - (firstBand ? 1 : 0);
  const int y1 = firstRowAt(band.row1) + (lastBand ? 1 : 0);
  if (y1 <= y0) return;
  const std::size_t start = out.size();
  for (const auto& run : band.columns) {
    const int x0 = static_cast<int>(std::floor(left + (run[0] - 0.5) * scale - 0.5)) - 1;
    const int x1 = static_cast<int>(std::ceil(left + (run[1] + 1.5) * scale - 0.5)) + 2;
    if (out.size() > start && x0 <= out.back().x1) {
      out.back().x1 = std::max(out.back().x1, x1);
    } else {
      out.push_back({x0, y0, x1, y1});
    }
  }
}

}  // namespace

void DrawTextureParts(const CTexture* texture, int x, int y, float scale) {
  if (texture == nullptr || texture->id == 0 || texture->pixels.empty() || texture->repeat) {
    return DrawTexture(texture, x, y, scale);
  }
  const std::vector<PictureBand>& bands = VisibleBands(*texture);
  const double w = texture->width * scale;
  const double left = x < 0 ? (g_screen.width - w) / 2 : x;
  std::vector<PixelBox> boxes;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    BandBoxes(bands[i], bands[i].row0 == 0, bands[i].row1 == texture->height, left, y, scale,
              boxes);
  }
  gfx::GraphicsState& s = gfx::g_graphics;
  const bool clipped = s.scissorTest;
  const std::array<int, 4> clip = s.scissorBox;
  // The clip in window rows from the top, as the boxes count them.
  const int H = g_screen.height;
  const PixelBox limit = clipped ? PixelBox{clip[0], H - clip[1] - std::max(clip[3], 0),
                                            clip[0] + std::max(clip[2], 0), H - clip[1]}
                                 : PixelBox{0, 0, g_screen.width, H};
  for (const PixelBox& b : boxes) {
    const int x0 = std::max(b.x0, limit.x0), x1 = std::min(b.x1, limit.x1);
    const int y0 = std::max(b.y0, limit.y0), y1 = std::min(b.y1, limit.y1);
    if (x1 <= x0 || y1 <= y0) continue;
    gfx::glScissor(x0, H - y1, x1 - x0, y1 - y0);
    gfx::glEnable(gfx::GL_SCISSOR_TEST);
    DrawTexture(texture, x, y, scale);
  }
  s.scissorTest = clipped;
  s.scissorBox = clip;
}
