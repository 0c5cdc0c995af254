// The fixed-function graphics layer: a subset of the OpenGL 1.x interface (two matrix
// stacks in doubles, immediate mode, client arrays, one light, one material, linear fog,
// object-linear texture generation, alpha test, one bound texture) that turns every
// primitive into a triangle list drawn by one shader program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "render/gl_enums.h"

namespace gfx {

// The only vertex format: 48 bytes.
struct Vertex {
  float pos[3];
  float normal[3];
  float tex[2];
  float color[4];  // 0..1, RGBA
};
static_assert(sizeof(Vertex) == 48);

using Matrix = std::array<double, 16>;  // column-major, translation in 12..14
using Vec4f = std::array<float, 4>;

struct ClientArray {
  const void* pointer = nullptr;
  int size = 0;  // components per element
  GLenum type = GL_FLOAT;
  int stride = 0;  // bytes; 0 = tightly packed
  bool enabled = false;
};

struct GraphicsState {
  bool inFrame = false;
  bool depthTest = false;
  bool blend = false;     // stored only: blending is always on
  bool cullFace = false;  // stored only: nothing is culled
  bool lighting = false;
  bool normalize = false;  // stored only: normals are always renormalised
  bool alphaTest = false;
  bool stencilTest = false;  // stored only
  // Draws while the test is on touch only the pixels of the box (x, y from the window's
  // bottom-left corner, width, height); clears ignore it, as they ignore the viewport.
  bool scissorTest = false;
  std::array<int, 4> scissorBox{0, 0, 0, 0};
  bool texture2D = false;
  bool colorMaterial = false;
  bool texGenS = false, texGenT = false;
  bool depthMask = true;
  std::array<float, 2> depthRange{0, 1};  // window depth of the near and far planes, 0..1
  GLenum depthFunc = GL_LESS;             // stored only: the comparison is always less-or-equal
  GLenum blendSrc = GL_SRC_ALPHA, blendDst = GL_ONE_MINUS_SRC_ALPHA;
  GLenum alphaFunc = GL_GEQUAL;  // stored only: the test keeps alpha >= reference
  float alphaRef = 0.5f;
  GLenum matrixMode = GL_MODELVIEW;
  std::vector<Matrix> modelView, projection;
  Vec4f clearColor{0, 0, 0, 1};
  int clearStencil = 0;
  Vec4f currentColor{1, 1, 1, 1};
  std::array<float, 3> currentNormal{0, 0, 1};
  std::array<float, 2> currentTexCoord{0, 0};
  Vec4f materialDiffuse{1, 1, 1, 1};
  Vec4f materialSpecular{0, 0, 0, 1};
  float materialShininess = 0;
  Vec4f lightPosition{0, 0, 1, 0};  // eye space
  Vec4f lightAmbient{0.2f, 0.2f, 0.2f, 1};
  Vec4f lightDiffuse{1, 1, 1, 1};
  std::array<bool, 4> lightEnabled{true, false, false, false};
  bool fog = false;
  GLenum fogMode = GL_LINEAR;
  float fogStart = 0, fogEnd = 1;
  Vec4f fogColor{1, 1, 1, 1};
  Vec4f texGenPlaneS{1, 0, 0, 0};
  Vec4f texGenPlaneT{0, 0, 1, 0};
  float texEnvMode = 8448;  // GL_MODULATE
  GLuint boundTexture = 0;
  // A terrain blend's second and third textures (0 for none), see SetBlendTextures.
  std::array<GLuint, 2> blendTextures{0, 0};
  std::array<int, 4> viewport{0, 0, 1, 1};
  bool inBegin = false;
  GLenum beginMode = GL_TRIANGLES;
  std::vector<Vertex> immediate;
  ClientArray vertexArray, normalArray, colorArray, texCoordArray;
  bool gui2DActive = false;
};

extern GraphicsState g_graphics;

// The constant block of one draw, laid out as the shader's std140 uniform block.
struct FrameCB {
  float uMVP[16];
  float uModelView[16];
  float uNormalMat[16];
  float uColor[4], uLightPos[4], uLightAmbient[4], uLightDiffuse[4], uMatDiffuse[4],
      uMatSpecular[4], uFogColor[4], uFogParams[4], uTexGenS[4], uTexGenT[4], uFlags[4];
};
static_assert(sizeof(FrameCB) == 368);

inline constexpr std::size_t kVertexAreaBytes = 16u << 20;
inline constexpr std::size_t kConstantAreaBytes = 2u << 20;
inline constexpr std::size_t kConstantSlotBytes = 512;
inline constexpr int kTextureTableSize = 4096;

// What the frame records for one accepted draw; handed to the draw observer.
struct DrawRecord {
  std::span<const Vertex> vertices;  // the triangle list drawn, three vertices a triangle
  const FrameCB& constants;
  int pipeline;    // 0..5
  GLuint texture;  // the texture table entry actually used (0 = white)
  // Vertices that go to the GPU: those of the list, or four a quad for DrawQuads.
  std::size_t sentVertices;
};
using DrawObserver = std::function<void(const DrawRecord&)>;
// Tests and tools watch what DrawTriangles records; pass nullptr to stop.
void SetDrawObserver(DrawObserver observer);

// The frame's target: the window's default framebuffer of this size in pixels.
struct FrameTarget {
  int width = 0, height = 0;
};

// Frame and device.
bool InitGraphics();
void ShutdownGraphics();
bool GraphicsReady();
void BeginFrame(const FrameTarget& target);
void EndFrame();
// Draws of the current (or last) frame dropped because its vertex area (16 MiB) or its
// constant slots (4096) were full. The first drop after InitGraphics is logged.
int DroppedDraws();
// Shader variants built so far: each is built the first time a draw needs it, and the
// driver compiles it then (a frame that does so is a warm-up frame, not a steady one).
long ShaderProgramsBuilt();
// Called with true before the recorded frame goes to the driver and with false after it:
// the driver compiles its own code for a drawing state it meets for the first time, work
// the game's own accounting (heap allocations per frame) leaves out.
using DriverWorkHook = void (*)(bool started);
void SetDriverWorkHook(DriverWorkHook hook);
// The renderer the context runs on (GL_RENDERER), "" before InitGraphics succeeded.
std::string RendererName();
// Waits until the GPU has finished everything submitted.
void WaitForGpuIdle();
// True when the GL context reports that it was reset (the device-lost path).
bool GraphicsResetDetected();

// Matrices.
void glMatrixMode(GLenum mode);
void glLoadIdentity();
void glLoadMatrixd(const double* m);
void glMultMatrixd(const double* m);
void glPushMatrix();
void glPopMatrix();
void glTranslated(double x, double y, double z);
void glTranslatef(float x, float y, float z);
void glRotated(double angle, double x, double y, double z);
void glRotatef(float angle, float x, float y, float z);
void glScaled(double x, double y, double z);
void glScalef(float x, float y, float z);
void glOrtho(double left, double right, double bottom, double top, double near, double far);
void gluPerspective(double fovy, double aspect, double near, double far);
void gluLookAt(double ex, double ey, double ez, double cx, double cy, double cz, double ux,
               double uy, double uz);
const Matrix& TopMatrix(GLenum mode);
// a x b in OpenGL's convention (b is applied first).
Matrix MultiplyMatrices(const Matrix& a, const Matrix& b);

// Immediate mode.
void glBegin(GLenum mode);
void glEnd();
void glVertex3f(float x, float y, float z);
void glVertex3d(double x, double y, double z);
void glVertex2f(float x, float y);
void glNormal3f(float x, float y, float z);
void glTexCoord2f(float s, float t);
void glColor4f(float r, float g, float b, float a);
void glColor3f(float r, float g, float b);
void glColor4ub(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// Client arrays.
void glVertexPointer(int size, GLenum type, int stride, const void* pointer);
void glNormalPointer(GLenum type, int stride, const void* pointer);
void glColorPointer(int size, GLenum type, int stride, const void* pointer);
void glTexCoordPointer(int size, GLenum type, int stride, const void* pointer);
void glEnableClientState(GLenum array);
void glDisableClientState(GLenum array);
// Elements first ... first + count - 1; a negative first draws nothing.
void glDrawArrays(GLenum mode, int first, int count);
void glDrawElements(GLenum mode, int count, const std::uint32_t* indices);

// State.
void glEnable(GLenum cap);
void glDisable(GLenum cap);
void glDepthMask(bool flag);
// Window depths the near and far planes map to, each clamped to 0..1; (1, 1) draws at the
// far end, behind everything drawn before.
void glDepthRange(double nearValue, double farValue);
void glDepthFunc(GLenum func);
void glBlendFunc(GLenum src, GLenum dst);
void glAlphaFunc(GLenum func, float ref);
void glTexEnvf(GLenum target, GLenum pname, float value);
void glFogi(GLenum pname, int value);
void glFogf(GLenum pname, float value);
void glFogfv(GLenum pname, const float* rgba);
void glTexGenfv(GLenum coord, GLenum pname, const float* plane);
void glLightfv(GLenum light, GLenum pname, const float* params);
void glMaterialfv(GLenum face, GLenum pname, const float* rgba);
void glMaterialf(GLenum face, GLenum pname, float value);
void glBindTexture(GLenum target, GLuint id);
// Blends the terrain's types in one draw: while `second` is not 0, each pixel's texture is
// the bound texture, `second` and `third` (0 for a blend of two) mixed by weights that the
// vertices carry in their texture coordinates (tex[0] the second's, tex[1] the third's, the
// bound texture the rest, 0..1 each), interpolated over the triangle. The sample coordinates
// then come from texture generation, which must be on. SetBlendTextures(0, 0) ends it.
void SetBlendTextures(GLuint second, GLuint third);
void glClearColor(float r, float g, float b, float a);
void glClearStencil(int s);
void Clear();
void glViewport(int width, int height);
// The box of the scissor test (GL_SCISSOR_TEST); a negative size counts as 0.
void glScissor(int x, int y, int width, int height);

// Textures: pixels are width x height RGBA bytes, rows from the top. 0 = failure.
// A repeating texture wraps around at its edges (tiled ground, track marks); one that does
// not repeat is sampled clamped to its edge texels, so that a picture drawn scaled does not
// take in the opposite edge's colour at its border.
// The textures, with the decoded pictures kept beside them, hold at most
// kTextureBudgetBytes together (some four times what the game needs with its own data at
// once: a course's sky, ground and objects, the menus, the fonts); a texture that would
// pass it is not made.
GLuint CreateTexture(int width, int height, const std::uint8_t* pixels, bool repeat = true);
void DeleteTexture(GLuint id);
inline constexpr std::uint64_t kTextureBudgetBytes = std::uint64_t{256} << 20;
// RGBA bytes of a texture of that size, and what the budget has left.
std::uint64_t TextureBytes(int width, int height);
std::uint64_t TextureMemoryLeft();
// A decoded picture kept (positive bytes) or dropped (negative) by its texture's owner.
void CountKeptPicture(std::int64_t bytes);
// Width and height of a valid texture table entry, 0 x 0 otherwise.
std::array<int, 2> TextureSize(GLuint id);

// Shapes.
void DrawSphere(int slices, double radius, int stacks);
void DrawTriangles(std::span<const Vertex> triangles);
// Quads of four corners P0..P3 each, drawn as the triangles (P0, P1, P2) and (P0, P2, P3):
// the pixels of DrawTriangles with that list, while each corner goes to the GPU (and
// through its vertex stage) once instead of six vertices a quad. Corners past the last
// whole quad are ignored.
void DrawQuads(std::span<const Vertex> corners);

// Primitive conversion of `n` vertices by mode; appends the triangle list to `out`.
void ConvertPrimitive(GLenum mode, std::span<const Vertex> in, std::vector<Vertex>& out);

}  // namespace gfx
