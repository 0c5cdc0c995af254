// Texture objects: a picture's texture of the graphics layer (with the decoded picture when
// a later step reads its pixels), and the common textures of "textures.lst", addressed by
// number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/sp_list.h"
#include "render/picture_parts.h"

class CTexture {
 public:
  CTexture() = default;
  ~CTexture();
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;

  bool Load(const std::string& folder, const std::string& name, bool repeat);
  // Decodes the picture and replaces the texture; on failure everything stays as it was.
  // The texture wraps at its edges when `repeat` is set and is clamped to them otherwise.
  // A picture that would pass the graphics layer's texture budget is refused, named in the
  // messages. Once uploaded, the decoded copy is dropped unless `keepPixels` is set.
  bool LoadFile(const std::string& path);
  // Drops the decoded copy (a texture whose pixels were kept for a step that has run).
  void DropPixels();

  unsigned id = 0;  // texture id of the graphics layer, 0 = none
  int width = 0, height = 0;
  // Tiled pictures (ground, track marks) repeat; a picture drawn whole, such as a menu
  // picture, a sky face or an object, is sampled clamped to its edges.
  bool repeat = false;
  // Set before loading by the owners whose later steps read the pixels (the common
  // textures: their shapes are found when a race starts or a menu is drawn); headless
  // tools, without a graphics layer, always keep them.
  bool keepPixels = false;
  std::vector<std::uint8_t> pixels;  // RGBA, rows from the top; empty once dropped
  // The bands of the picture that can show when blended, and the pixel buffer they were
  // found in; kept by VisibleBands (picture_parts.h).
  mutable std::vector<PictureBand> visibleBands;
  mutable const std::uint8_t* visibleBandsOf = nullptr;

 private:
  std::uint64_t counted_ = 0;  // bytes of `pixels` counted as kept in the graphics layer
};

// A PNG picture's size and pixel format as its header states them.
struct ImageHeader {
  std::uint32_t width = 0, height = 0;
  int bitDepth = 0, channels = 0;
};

// Decodes a PNG file into straight 8-bit RGBA rows from the top. Every failure (missing or
// non-regular file, damaged or cut-short data, a picture too large to hold, a header that
// claims more pixels than the file can encode) is logged with the path and the reason, and
// leaves the outputs as they were.
// A picture whose RGBA rows would take more than `room` bytes is refused the same way.
bool DecodeImage(const std::string& path, int& width, int& height,
                 std::vector<std::uint8_t>& pixels, std::uint64_t room = UINT64_MAX);
// The same for PNG bytes already in memory; `path` names them in messages.
bool DecodeImageBytes(const std::string& bytes, const std::string& path, int& width, int& height,
                      std::vector<std::uint8_t>& pixels, std::uint64_t room = UINT64_MAX);
// Reads only what the header states, so that a caller can refuse a size before any pixel
// memory is taken; a failure is logged as DecodeImage does.
bool ReadImageHeader(const std::string& path, ImageHeader& header);

// (Re)loads "textures.lst" from the textures folder.
bool LoadTextureList();
// The common texture of that number, or nullptr.
CTexture* GetCommonTexture(int id);
// Number of entries in the common-texture array (named or empty).
std::size_t CommonTextureCount();

// 2D helpers in window pixels from the top-left; they expect the 2D view to be current.
void DrawTexture(const CTexture* texture, int x, int y, float scale);
void DrawTextureSized(const CTexture* texture, int x, int y, int width, int height);
void DrawFramedTexture(const CTexture* texture, int x, int y, int width, int height, int frameWidth,
                       const Color4& frameColor);
// Times and counters with the digit texture (common texture 27: 0-9 and ":"; a space is a
// gap). Without it nothing is drawn and "DrawNumStr: missing texture" is logged once until
// re-armed.
void DrawNumStr(const std::string& text, int x, int y, float size, const Color4& color);
// Re-arms the messages the drawing code logs once instead of every frame; the race screens
// call it at the start of a race, so each race reports them once.
void ResetOnceMessages();
