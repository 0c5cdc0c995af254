// The OpenGL 3.3 core backend of the graphics layer. This header names nothing of the
// fixed-function interface, so that its implementation can include the real GL headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx::backend {

// One command of a recorded frame, executed in order by Submit.
struct Command {
  enum class Kind : std::uint8_t { Draw, Clear, Viewport };
  Kind kind = Kind::Draw;
  std::uint8_t pipeline = 0;  // Draw: 0..5 (blend and depth variant)
  bool blend = true;          // Draw: false when the draw only writes alpha 1
  std::uint16_t program = 0;  // Draw: shader variant, bits of kAlphaTestVariant and kin
  std::uint32_t texture = 0;  // Draw: GL texture name
  // Draw: the GL names of the second and third textures of a terrain blend (units 1 and 2),
  // 0 for none.
  std::uint32_t blendTextures[2] = {0, 0};
  bool clampToEdge = false;  // Draw: sampled clamped to the texture's edges, not wrapped
  // Draw: the vertices are quad corners, four a quad, each quad drawn as the triangles
  // (P0, P1, P2) and (P0, P2, P3) through a shared index list.
  bool quads = false;
  // Draw: the scissor box (x, y from the bottom-left, width, height) within the viewport;
  // a negative width for none.
  std::int32_t clip[4] = {0, 0, -1, -1};
  float depthRange[2] = {0, 1};   // Draw: window depth of the near and far planes
  std::uint32_t block = 0;        // Draw: index of the constant block
  std::uint32_t firstVertex = 0;  // Draw
  std::uint32_t vertexCount = 0;  // Draw
  float color[4] = {0, 0, 0, 0};  // Clear
  int stencil = 0;                // Clear
  int width = 0, height = 0;      // Viewport
};

// What Submit needs of one frame: tightly packed 48-byte vertices, 368-byte constant
// blocks stored at a fixed stride, and the command list.
struct FrameData {
  const void* vertices = nullptr;
  std::size_t vertexBytes = 0;
  const void* blocks = nullptr;
  std::size_t blockCount = 0;
  const std::vector<Command>* commands = nullptr;
  int targetWidth = 0, targetHeight = 0;
};

// Shader variants: bits of Command::program.
inline constexpr int kAlphaTestVariant = 1;          // the alpha test may discard pixels
inline constexpr int kUnlitVariant = 2;              // no lighting
inline constexpr int kUntexturedVariant = 4;         // no texture sample
inline constexpr int kUnfoggedVariant = 8;           // no fog, or fog that blends nothing in
inline constexpr int kFlatLightVariant = 16;         // one lit colour for the whole draw
inline constexpr int kDirectionalLightVariant = 32;  // the light comes from a direction
inline constexpr int kFoggedOutVariant = 64;         // the fog colour replaces the colour
// Terrain blends: the texture is the mix of two (three) textures weighted per vertex.
inline constexpr int kBlendTwoVariant = 128;
inline constexpr int kBlendThreeVariant = 256;
inline constexpr int kProgramVariants = 512;

inline constexpr std::size_t kBlockBytes = 368;
// Block stride in the GPU uniform buffer: the slot size, a multiple of every alignment.
inline constexpr std::size_t kBlockStride = 512;

bool Init(std::size_t vertexBufferBytes, std::size_t constantBufferBytes);
void Shutdown();
// Waits for the frame before the one submitted last, whose upload areas the next frame
// reuses. The CPU thus takes in frame N+1 while the GPU still draws frame N, and never
// runs further ahead than that one frame.
void WaitForFrameBeforeLast();
void Submit(const FrameData& frame);
void WaitIdle();
long ProgramsBuilt();
// The context's GL_RENDERER string; empty without a context.
const char* RendererName();
bool ResetDetected();

// Creates an RGBA8 texture with one level; 0 on failure.
std::uint32_t CreateTexture(int width, int height, const std::uint8_t* pixels);
void DeleteTexture(std::uint32_t name);

}  // namespace gfx::backend
