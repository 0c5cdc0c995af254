/*
 * Loads CTexture pictures and the numbered common textures of "textures.lst", and draws 2D
 * textured quads in window pixels from the top-left. LoadFile decodes within the remaining texture
 * budget and uploads the picture. It then either drops the decoded copy or counts its bytes as
 * kept with CountKeptPicture. DropPixels and the destructor undo that count. The draw helpers
 * bind, set blending and colour, then emit fans through DrawQuad.
 */
#include "render/texture.h"

#include <memory>

#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "render/drawables.h"
#include "render/graphics.h"

using namespace gfx;

namespace {

// Ids in "textures.lst" index a table of this many entries, as the graphics layer's
// texture table does; a larger id is refused rather than sizing a huge array.
constexpr int kMaxCommonId = kTextureTableSize - 1;

// Function-local static, built on first use; a slot is null for an id the list never named.
std::vector<std::unique_ptr<CTexture>>& CommonTextures() {
  static std::vector<std::unique_ptr<CTexture>> textures;
  return textures;
}

// A textured quad in window pixels, (x, y) its top-left corner, drawn as a fan.
void DrawQuad(float x, float y, float w, float h, float s0, float t0, float s1, float t1) {
  // Flips y to GL's bottom-up rows: height 600, y 100, h 50 gives a top edge at 500 and a bottom
  // edge at 450.
  float top = static_cast<float>(g_screen.height) - y;
  glBegin(GL_TRIANGLE_FAN);
  // t1 goes at the bottom and t0 at the top, so t0 = 0 puts the picture's first row at the screen
  // top.
  glTexCoord2f(s0, t1);
  glVertex3f(x, top - h, 0);
  glTexCoord2f(s1, t1);
  glVertex3f(x + w, top - h, 0);
  glTexCoord2f(s1, t0);
  glVertex3f(x + w, top, 0);
  glTexCoord2f(s0, t0);
  glVertex3f(x, top, 0);
  glEnd();
}

// Set once "DrawNumStr: missing texture" has been logged: the HUD asks every frame.
bool& MissingDigitsLogged() {
  static bool logged = false;
  return logged;
}

void PrepareTexturedDraw(unsigned id, const Color4& color) {
  glBindTexture(0, id);
  glEnable(GL_TEXTURE_2D);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4ub(color.r, color.g, color.b, color.a);
}

}  // namespace

CTexture::~CTexture() {
  DeleteTexture(id);
  // Gives the kept bytes back to the graphics layer's count.
  if (counted_ != 0) CountKeptPicture(-static_cast<std::int64_t>(counted_));
}

bool CTexture::Load(const std::string& folder, const std::string& name, bool repeatFlag) {
  repeat = repeatFlag;
  return LoadFile(JoinPath(folder, name));
}

bool CTexture::LoadFile(const std::string& path) {
  // Headless tools run without a GL context: the picture is decoded and kept, and there is
  // nothing to upload it to. The texture replaced gives its room back to the new one; a
  // picture kept beside its texture needs its room twice.
  const bool ready = GraphicsReady();
  const auto size = TextureSize(id);
  // Room is what is left plus what replacing frees: the current texture and the counted copy. With
  // 8 MB left and nothing held, keepPixels halves the room to 4 MB, since the decoded copy stays
  // beside its texture.
  std::uint64_t room = TextureMemoryLeft() + TextureBytes(size[0], size[1]) + counted_;
  if (keepPixels) room /= 2;
  int w = 0, h = 0;
  std::vector<std::uint8_t> decoded;
  // Without a graphics layer, no budget applies. A failure returns here, before anything held is
  // touched.
  if (!DecodeImage(path, w, h, decoded, ready ? room : UINT64_MAX)) return false;
  // Undoes the old count and clears visibleBands, which were found in the buffer being replaced.
  DropPixels();
  width = w;
  height = h;
  pixels = std::move(decoded);
  if (id != 0) DeleteTexture(id);
  id = CreateTexture(width, height, pixels.data(), repeat);
  // Dropped only after an upload that gave an id; a failed upload keeps the pixels uncounted.
  if (id != 0 && !keepPixels) DropPixels();
  if (id != 0 && keepPixels) {
    counted_ = pixels.size();
    CountKeptPicture(static_cast<std::int64_t>(counted_));
  }
  // Headless, a decoded picture counts as loaded even though there is no texture id.
  return id != 0 || !ready;
}

void CTexture::DropPixels() {
  // Swapping with an empty vector frees the capacity, which clear would keep.
  std::vector<std::uint8_t>().swap(pixels);
  visibleBands.clear();
  visibleBandsOf = nullptr;
  if (counted_ != 0) CountKeptPicture(-static_cast<std::int64_t>(counted_));
  counted_ = 0;
}

bool LoadTextureList() {
  auto& textures = CommonTextures();
  // Cleared first, so a list that fails to load leaves no common textures.
  textures.clear();
  CSPList list;
  if (!list.Load(g_settings.textures_dir, "textures.lst")) {
    LogMessage("failed to load common textures");
    return false;
  }
  for (const auto& line : list) {
    int id = SPGetInt(line, "id", -1);
    if (id < 0 || id > kMaxCommonId) {
      LogMessage("wrong texture id in textures.lst");
      continue;
    }
    // Only grows the table: ids 3 then 1 leave it 4 long. A repeated id replaces and frees the
    // earlier texture.
    if (textures.size() < static_cast<std::size_t>(id) + 1) textures.resize(id + 1);
    auto texture = std::make_unique<CTexture>();
    texture->keepPixels = true;
    // The result of Load is not checked, so a picture that fails still fills its slot, with id 0.
    texture->Load(g_settings.textures_dir, SPGetString(line, "file", ""),
                  SPGetBool(line, "repeat", false));
    textures[id] = std::move(texture);
  }
  return true;
}

CTexture* GetCommonTexture(int id) {
  auto& textures = CommonTextures();
  if (id < 0 || static_cast<std::size_t>(id) >= textures.size()) return nullptr;
  return textures[id].get();
}

std::size_t CommonTextureCount() {
  return CommonTextures().size();
}

void DrawTexture(const CTexture* texture, int x, int y, float scale) {
  // A null texture draws with id 0.
  unsigned id = texture != nullptr ? texture->id : 0;
  auto size = TextureSize(id);
  float w = size[0] * scale, h = size[1] * scale;
  PrepareTexturedDraw(id, {255, 255, 255, 255});
  // A negative x centres the picture horizontally.
  float left = x < 0 ? (g_screen.width - w) / 2 : static_cast<float>(x);
  DrawQuad(left, static_cast<float>(y), w, h, 0, 0, 1, 1);
}

void DrawTextureSized(const CTexture* texture, int x, int y, int width, int height) {
  unsigned id = texture != nullptr ? texture->id : 0;
  PrepareTexturedDraw(id, {255, 255, 255, 255});
  float left = x < 0 ? (g_screen.width - width) / 2.0f : static_cast<float>(x);
  DrawQuad(left, static_cast<float>(y), static_cast<float>(width), static_cast<float>(height), 0, 0,
           1, 1);
}

void DrawFramedTexture(const CTexture* texture, int x, int y, int width, int height, int frameWidth,
                       const Color4& frameColor) {
  // A non-positive size takes the texture's own width or height.
  if (width <= 0) width = texture != nullptr ? texture->width : 0;
  if (height <= 0) height = texture != nullptr ? texture->height : 0;
  // The frame lies frameWidth outside the picture on each side and is drawn first, so the picture
  // covers its inside.
  DrawFramedBox(x - frameWidth, y - frameWidth, width + 2 * frameWidth, height + 2 * frameWidth,
                frameWidth, {0, 0, 0, 0}, frameColor, 1.0f);
  DrawTextureSized(texture, x, y, width, height);
}

void DrawNumStr(const std::string& text, int x, int y, float size, const Color4& color) {
  // Fewer than 28 entries means slot 27 cannot exist; a null slot 27 still draws, with id 0.
  if (CommonTextureCount() < 28) {
    if (!MissingDigitsLogged()) LogMessage("DrawNumStr: missing texture");
    MissingDigitsLogged() = true;
    return;
  }
  const CTexture* digits = GetCommonTexture(27);
  PrepareTexturedDraw(digits != nullptr ? digits->id : 0, color);
  // Each glyph is 11 of the texture's 128 columns: ':' (glyph 10) spans 110/128 to 121/128.
  const float glyphWidth = 11.0f / 128.0f;
  // At size 1, characters step 22 pixels and are 32 tall, each quad 19.8 wide.
  int advance = static_cast<int>(size * 22);
  int height = static_cast<int>(size * 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    int glyph = (c >= '0' && c <= '9') ? c - '0' : c == ':' ? 10 : -1;
    if (glyph < 0) continue;  // a space, or a character without a glyph, leaves a gap
    // Placed by string index, so a skipped character still takes its step.
    float left = static_cast<float>(x + advance * static_cast<int>(i));
    DrawQuad(left, static_cast<float>(y), advance * 0.9f, static_cast<float>(height),
             glyph * glyphWidth, 0, (glyph + 1) * glyphWidth, 1);
  }
}

void ResetOnceMessages() {
  MissingDigitsLogged() = false;
}
