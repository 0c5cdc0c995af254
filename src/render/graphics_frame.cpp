// The frame bracket, the recorded command stream and the texture table.
//
// A frame is recorded on the CPU and submitted whole by EndFrame: vertices and constant
// blocks go into areas allocated once, draws into a command list. The 16 MiB / 2 MiB
// limits and the dropping rule follow the logical offsets (vertex bytes rounded up to 256
// per draw, 512 bytes per constant slot), while the GPU copy is packed tightly: a draw
// whose pipeline, texture and constant block equal the previous draw's extends it, so
// long runs of identical state cost one GL draw.
#include <algorithm>
#include <cstring>
#include <memory>

#include "data/message_log.h"
#include "render/draw_shortcuts.h"
#include "render/gl_backend.h"
#include "render/graphics.h"

namespace gfx {
namespace {

using backend::Command;

struct TextureEntry {
  std::uint32_t name = 0;
  int width = 0, height = 0;
  bool valid = false;
  bool opaque = false;  // alpha 255 in every pixel
  bool repeat = true;   // wraps at its edges; else sampled clamped to them
};

struct Frame {
  bool ready = false;                   // InitGraphics succeeded: the command stream exists
  DriverWorkHook driverWork = nullptr;  // around each submission; kept over restarts
  bool submittedAny = false;
  FrameTarget target;
  std::size_t vertexOffset = 0;    // logical, bytes
  std::size_t constantOffset = 0;  // logical, bytes
  int dropped = 0;                 // draws of this frame that did not fit
  // A full frame repeats every frame: the drop is logged once per start of the layer
  // (once a run, unless the GL context is lost).
  bool dropLogged = false;
  std::unique_ptr<Vertex[]> vertices;  // packed GPU copy
  std::size_t vertexCount = 0;
  std::unique_ptr<std::byte[]> blocks;  // one FrameCB every kBlockStride bytes
  std::size_t blockCount = 0;
  std::vector<Command> commands;
  std::vector<TextureEntry> textures;
  std::vector<GLuint> freeIds;        // reused last-freed first
  std::uint64_t textureBytes = 0;     // RGBA bytes of the valid entries, within the budget
  std::int64_t keptPictureBytes = 0;  // decoded pictures kept beside their textures
  DrawObserver observer;
  std::vector<Vertex> observedTriangles;  // quads as a triangle list, for the observer
};
// Never destroyed: textures held by other modules' statics are deleted at exit, after
// this file's statics might otherwise be gone.
Frame& f = *new Frame;

// The packed copy never holds more vertices than the logical area admits.
constexpr std::size_t kVertexCapacity = kVertexAreaBytes / sizeof(Vertex);

constexpr Matrix kDepthHalf{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5, 0, 0, 0, 0.5, 1};

void ToFloats(const Matrix& m, float* out) {
  for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(m[i]);
}

void Copy4(float* out, const Vec4f& v) {
  std::memcpy(out, v.data(), sizeof(float) * 4);
}

void BuildFrameCB(FrameCB& cb) {
  const auto& s = g_graphics;
  const Matrix& p = TopMatrix(GL_PROJECTION);
  const Matrix& m = TopMatrix(GL_MODELVIEW);
  ToFloats(MultiplyMatrices(MultiplyMatrices(kDepthHalf, p), m), cb.uMVP);
  ToFloats(m, cb.uModelView);
  ToFloats(m, cb.uNormalMat);
  Copy4(cb.uColor, {1, 1, 1, 1});
  Copy4(cb.uLightPos, s.lightPosition);
  Copy4(cb.uLightAmbient, s.lightAmbient);
  Copy4(cb.uLightDiffuse, s.lightDiffuse);
  Copy4(cb.uMatDiffuse, s.materialDiffuse);
  Copy4(cb.uMatSpecular, s.materialSpecular);
  Copy4(cb.uFogColor, s.fogColor);
  Copy4(cb.uFogParams, {s.fogStart, s.fogEnd, s.fog ? 1.0f : 0.0f, s.alphaRef});
  Copy4(cb.uTexGenS, s.texGenPlaneS);
  Copy4(cb.uTexGenT, s.texGenPlaneT);
  float lit = !s.lighting ? 0.0f : (s.colorMaterial ? 2.0f : 1.0f);
  Copy4(cb.uFlags, {lit, (s.texGenS || s.texGenT) ? 1.0f : 0.0f,
                    (s.texture2D && s.boundTexture != 0) ? 1.0f : 0.0f, s.alphaTest ? 1.0f : 0.0f});
}

int PipelineIndex() {
  const auto& s = g_graphics;
  int index = !s.depthTest ? 2 : (s.depthMask ? 0 : 1);
  return index + (s.blendDst == GL_ONE ? 3 : 0);
}

GLuint TextureForDraw() {
  GLuint id = g_graphics.boundTexture;
  if (id != 0 && id < f.textures.size() && f.textures[id].valid) return id;
  return 0;
}

FrameCB& Block(std::size_t i) {
  return *reinterpret_cast<FrameCB*>(f.blocks.get() + i * backend::kBlockStride);
}

// The scissor box of the draw, or none (a negative width) while the test is off.
void SetClip(Command& c) {
  const auto& s = g_graphics;
  for (int i = 0; i < 4; ++i) c.clip[i] = s.scissorTest ? s.scissorBox[i] : -1;
}

// The GL names of the blend's textures and the variant bits that sample them; textures that
// are not valid entries count as none.
int BlendTextures(std::uint32_t names[2], bool& opaque) {
  int count = 0;
  for (int i = 0; i < 2; ++i) {
    const GLuint id = g_graphics.blendTextures[static_cast<std::size_t>(i)];
    const bool valid = id != 0 && id < f.textures.size() && f.textures[id].valid;
    names[i] = valid ? f.textures[id].name : 0;
    if (!valid) break;
    opaque = opaque && f.textures[id].opaque;
    ++count;
  }
  if (count < 2) names[1] = 0;
  return count == 2 ? backend::kBlendThreeVariant : count == 1 ? backend::kBlendTwoVariant : 0;
}

// Records one draw, extending the previous one when nothing but the vertices differs.
// `quads`: the vertices are quad corners, four a quad, drawn through the quad indices.
void Record(std::span<const Vertex> vertices, const FrameCB& cb, int pipeline, GLuint texture,
            bool quads) {
  std::size_t first = f.vertexCount;
  std::memcpy(f.vertices.get() + first, vertices.data(), vertices.size_bytes());
  f.vertexCount += vertices.size();

  bool sameBlock = f.blockCount > 0 && std::memcmp(&Block(f.blockCount - 1), &cb, sizeof cb) == 0;
  if (!sameBlock) std::memcpy(&Block(f.blockCount++), &cb, sizeof cb);
  auto block = static_cast<std::uint32_t>(f.blockCount - 1);
  std::uint32_t name = f.textures[texture].name;

  Command c;
  c.kind = Command::Kind::Draw;
  c.pipeline = static_cast<std::uint8_t>(pipeline);
  bool opaque = f.textures[texture].opaque;
  const int blendVariant = texture != 0 ? BlendTextures(c.blendTextures, opaque) : 0;
  c.blend = pipeline >= 3 || !DrawIsOpaque(cb, vertices, opaque);
  c.program = static_cast<std::uint16_t>(ProgramVariant(cb, vertices) | blendVariant);
  c.depthRange[0] = g_graphics.depthRange[0];
  c.depthRange[1] = g_graphics.depthRange[1];
  c.clampToEdge = !f.textures[texture].repeat;
  c.quads = quads;
  SetClip(c);
  Command* last = f.commands.empty() ? nullptr : &f.commands.back();
  if (sameBlock && last != nullptr && last->kind == Command::Kind::Draw &&
      last->pipeline == pipeline && last->texture == name && last->block == block &&
      last->blend == c.blend && last->program == c.program && last->clampToEdge == c.clampToEdge &&
      last->quads == c.quads && std::memcmp(last->clip, c.clip, sizeof c.clip) == 0 &&
      std::memcmp(last->blendTextures, c.blendTextures, sizeof c.blendTextures) == 0 &&
      std::memcmp(last->depthRange, c.depthRange, sizeof c.depthRange) == 0) {
    last->vertexCount += static_cast<std::uint32_t>(vertices.size());
    return;
  }
  c.texture = name;
  c.block = block;
  c.firstVertex = static_cast<std::uint32_t>(first);
  c.vertexCount = static_cast<std::uint32_t>(vertices.size());
  f.commands.push_back(c);
}

bool CreateWhiteTexture() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  std::uint32_t name = backend::CreateTexture(1, 1, white);
  f.textures[0] = {name, 1, 1, name != 0, true, true};
  return name != 0;
}

void Drop() {
  ++f.dropped;
  if (f.dropLogged) return;
  f.dropLogged = true;
  LogMessage(
      "graphics: a frame holds more draws than its 4096 slots or 16 MiB of vertices; "
      "the rest are not drawn");
}

}  // namespace

void SetDrawObserver(DrawObserver observer) {
  f.observer = std::move(observer);
}

namespace {

// The triangle list of quads, for the draw observer; its storage is reused from draw to draw.
std::span<const Vertex> QuadTriangles(std::span<const Vertex> corners) {
  f.observedTriangles.clear();
  ConvertPrimitive(GL_QUADS, corners, f.observedTriangles);
  return f.observedTriangles;
}

// One draw of `vertices` (a triangle list, or quad corners when `quads`), which the
// frame's areas account as a triangle list of `triangleBytes`.
void Draw(std::span<const Vertex> vertices, std::size_t triangleBytes, bool quads) {
  if (!g_graphics.inFrame || vertices.empty() || !f.ready) return;
  if (f.vertexOffset + triangleBytes > kVertexAreaBytes) return Drop();
  f.vertexOffset += (triangleBytes + 255) / 256 * 256;

  FrameCB cb;
  BuildFrameCB(cb);
  if (f.constantOffset + kConstantSlotBytes > kConstantAreaBytes) return Drop();
  f.constantOffset += kConstantSlotBytes;

  int pipeline = PipelineIndex();
  GLuint texture = TextureForDraw();
  Record(vertices, cb, pipeline, texture, quads);
  if (f.observer) {
    f.observer(DrawRecord{quads ? QuadTriangles(vertices) : vertices, cb, pipeline, texture,
                          vertices.size()});
  }
}

}  // namespace

void DrawTriangles(std::span<const Vertex> triangles) {
  Draw(triangles, triangles.size_bytes(), false);
}

void DrawQuads(std::span<const Vertex> corners) {
  const std::size_t quads = corners.size() / 4;
  Draw(corners.first(quads * 4), quads * 6 * sizeof(Vertex), true);
}

bool InitGraphics() {
  f.ready = false;
  f.dropLogged = false;
  f.textures.assign(kTextureTableSize, TextureEntry{});
  f.textureBytes = 0;
  f.freeIds.clear();
  if (!f.vertices) {
    // Allocated once for the whole run and touched now, so frames cause no page faults.
    f.vertices = std::make_unique<Vertex[]>(kVertexCapacity);
    f.blocks = std::make_unique<std::byte[]>(kConstantAreaBytes);
    std::memset(f.vertices.get(), 0, kVertexCapacity * sizeof(Vertex));
    std::memset(f.blocks.get(), 0, kConstantAreaBytes);
    f.commands.reserve(kConstantAreaBytes / kConstantSlotBytes + 64);
  }
  bool ok = backend::Init(kVertexAreaBytes, kConstantAreaBytes) && CreateWhiteTexture();
  f.ready = ok;
  f.submittedAny = false;
  TopMatrix(GL_MODELVIEW);
  TopMatrix(GL_PROJECTION);
  return ok;
}

bool GraphicsReady() {
  return f.ready;
}

void ShutdownGraphics() {
  backend::WaitIdle();
  for (auto& t : f.textures) backend::DeleteTexture(t.name);
  f.textures.clear();
  f.textureBytes = 0;
  f.freeIds.clear();
  f.commands.clear();
  backend::Shutdown();
  f.ready = false;
  f.submittedAny = false;
  g_graphics = GraphicsState{};
}

void BeginFrame(const FrameTarget& target) {
  if (f.submittedAny) backend::WaitForFrameBeforeLast();
  f.target = target;
  g_graphics.inFrame = true;
  f.vertexOffset = f.constantOffset = 0;
  f.dropped = 0;
  f.vertexCount = f.blockCount = 0;
  f.commands.clear();
  g_graphics.viewport = {0, 0, target.width, target.height};
}

void EndFrame() {
  if (!g_graphics.inFrame) return;
  if (f.ready) {
    backend::FrameData frame;
    frame.vertices = f.vertices.get();
    frame.vertexBytes = f.vertexCount * sizeof(Vertex);
    frame.blocks = f.blocks.get();
    frame.blockCount = f.blockCount;
    frame.commands = &f.commands;
    frame.targetWidth = f.target.width;
    frame.targetHeight = f.target.height;
    if (f.driverWork != nullptr) f.driverWork(true);
    backend::Submit(frame);
    if (f.driverWork != nullptr) f.driverWork(false);
    f.submittedAny = true;
  }
  g_graphics.inFrame = false;
}

void SetDriverWorkHook(DriverWorkHook hook) {
  f.driverWork = hook;
}

long ShaderProgramsBuilt() {
  return backend::ProgramsBuilt();
}

int DroppedDraws() {
  return f.dropped;
}

std::string RendererName() {
  return f.ready ? backend::RendererName() : "";
}

void WaitForGpuIdle() {
  backend::WaitIdle();
}

bool GraphicsResetDetected() {
  return f.ready && backend::ResetDetected();
}

void Clear() {
  if (!g_graphics.inFrame) return;
  Command c;
  c.kind = Command::Kind::Clear;
  std::memcpy(c.color, g_graphics.clearColor.data(), sizeof c.color);
  c.stencil = g_graphics.clearStencil;
  f.commands.push_back(c);
}

void glViewport(int width, int height) {
  g_graphics.viewport = {0, 0, width, height};
  if (!g_graphics.inFrame) return;
  Command c;
  c.kind = Command::Kind::Viewport;
  c.width = width;
  c.height = height;
  f.commands.push_back(c);
}

std::uint64_t TextureBytes(int width, int height) {
  return width <= 0 || height <= 0 ? 0 : static_cast<std::uint64_t>(width) * height * 4;
}

std::uint64_t TextureMemoryLeft() {
  const std::uint64_t used =
      f.textureBytes + static_cast<std::uint64_t>(std::max<std::int64_t>(f.keptPictureBytes, 0));
  return kTextureBudgetBytes - std::min(used, kTextureBudgetBytes);
}

void CountKeptPicture(std::int64_t bytes) {
  f.keptPictureBytes += bytes;
}

GLuint CreateTexture(int width, int height, const std::uint8_t* pixels, bool repeat) {
  if (!f.ready || width <= 0 || height <= 0 || pixels == nullptr) return 0;
  if (TextureBytes(width, height) > TextureMemoryLeft()) return 0;
  GLuint id = 0;
  if (!f.freeIds.empty()) {
    id = f.freeIds.back();
  } else {
    for (GLuint i = 1; i < f.textures.size() && id == 0; ++i) {
      if (!f.textures[i].valid) id = i;
    }
    if (id == 0) return 0;
  }
  std::uint32_t name = backend::CreateTexture(width, height, pixels);
  if (name == 0) return 0;
  if (!f.freeIds.empty()) f.freeIds.pop_back();
  f.textureBytes += TextureBytes(width, height);
  bool opaque = true;
  for (std::size_t i = 3; i < std::size_t(width) * std::size_t(height) * 4 && opaque; i += 4) {
    opaque = pixels[i] == 255;
  }
  f.textures[id] = {name, width, height, true, opaque, repeat};
  return id;
}

void DeleteTexture(GLuint id) {
  // A freed id is not freed twice: two later textures would otherwise share it.
  if (id == 0 || id >= f.textures.size() || !f.textures[id].valid) return;
  backend::DeleteTexture(f.textures[id].name);
  f.textureBytes -= TextureBytes(f.textures[id].width, f.textures[id].height);
  f.textures[id] = TextureEntry{};
  f.freeIds.push_back(id);
}

std::array<int, 2> TextureSize(GLuint id) {
  if (id >= f.textures.size() || !f.textures[id].valid) return {0, 0};
  return {f.textures[id].width, f.textures[id].height};
}

}  // namespace gfx
