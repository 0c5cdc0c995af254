// State setters and the two matrix stacks of the graphics layer.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/graphics.h"

namespace gfx {

// The one state object that is read by the draw and frame code and written by the setters below.
GraphicsState g_graphics;

namespace {

constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Any mode other than GL_PROJECTION selects the modelview stack. An empty stack gets an identity
// matrix, so back() always has an element.
std::vector<Matrix>& CurrentStack() {
  auto& s = g_graphics;
  auto& stack = s.matrixMode == GL_PROJECTION ? s.projection : s.modelView;
  if (stack.empty()) stack.push_back(kIdentity);
  return stack;
}

// The matrices are column-major, element (row, col) at col*4+row, and the result is a·b.
// MultiplyTop therefore sets top = top·m, so the newest transform acts on vertices first:
// glTranslated followed by glScaled scales a vertex, then moves it.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[col * 4 + k];
      r[col * 4 + row] = sum;
    }
  }
  return r;
}

void MultiplyTop(const Matrix& m) {
  Matrix& top = CurrentStack().back();
  top = Multiply(top, m);
}

// Unknown capabilities give nullptr, which glEnable and glDisable ignore. GL_LIGHT0..3 index
// lightEnabled by their offset from GL_LIGHT0, so GL_LIGHT2 maps to element 2.
bool* CapabilityFlag(GLenum cap) {
  auto& s = g_graphics;
  switch (cap) {
    case GL_DEPTH_TEST:
      return &s.depthTest;
    case GL_BLEND:
      return &s.blend;
    case GL_CULL_FACE:
      return &s.cullFace;
    case GL_LIGHTING:
      return &s.lighting;
    case GL_COLOR_MATERIAL:
      return &s.colorMaterial;
    case GL_FOG:
      return &s.fog;
    case GL_STENCIL_TEST:
      return &s.stencilTest;
    case GL_SCISSOR_TEST:
      return &s.scissorTest;
    case GL_NORMALIZE:
      return &s.normalize;
    case GL_ALPHA_TEST:
      return &s.alphaTest;
    case GL_TEXTURE_GEN_S:
      return &s.texGenS;
    case GL_TEXTURE_GEN_T:
      return &s.texGenT;
    case GL_TEXTURE_2D:
      return &s.texture2D;
    case GL_LIGHT0:
    case GL_LIGHT1:
    case GL_LIGHT2:
    case GL_LIGHT3:
      return &s.lightEnabled[cap - GL_LIGHT0];
    default:
      return nullptr;
  }
}

Vec4f ToVec4(const float* v) {
  return {v[0], v[1], v[2], v[3]};
}

}  // namespace

Matrix MultiplyMatrices(const Matrix& a, const Matrix& b) {
  return Multiply(a, b);
}

void glMatrixMode(GLenum mode) {
  g_graphics.matrixMode = mode;
}

void glLoadIdentity() {
  CurrentStack().back() = kIdentity;
}

// Copies 16 values in column-major order.
void glLoadMatrixd(const double* m) {
  std::memcpy(CurrentStack().back().data(), m, sizeof(Matrix));
}

void glMultMatrixd(const double* m) {
  Matrix b;
  std::memcpy(b.data(), m, sizeof(Matrix));
  MultiplyTop(b);
}

void glPushMatrix() {
  auto& stack = CurrentStack();
  stack.push_back(stack.back());
}

void glPopMatrix() {
  auto& stack = CurrentStack();
  // The bottom entry is never popped, so popping a one-entry stack does nothing.
  if (stack.size() >= 2) stack.pop_back();
}

void glTranslated(double x, double y, double z) {
  Matrix t = kIdentity;
  // The translation goes in the fourth column, elements 12 to 14.
  t[12] = x;
  t[13] = y;
  t[14] = z;
  MultiplyTop(t);
}

void glTranslatef(float x, float y, float z) {
  glTranslated(x, y, z);
}

void glRotated(double angle, double x, double y, double z) {
  double len = std::sqrt(x * x + y * y + z * z);
  // Makes sure the current stack holds a matrix even when a zero-length axis turns the rotation
  // into a no-op.
  CurrentStack();
  if (len < 1e-12) return;
  x /= len;
  y /= len;
  z /= len;
  double a = angle * M_PI / 180.0;
  double c = std::cos(a), s = std::sin(a), t = 1 - c;
  // Column-major axis-angle rotation. For 90° about z, c = 0 and s = 1, so the first column is (0,
  // 1, 0): the x axis maps onto y.
  Matrix r{t * x * x + c,
           t * x * y + s * z,
           t * x * z - s * y,
           0,
           t * x * y - s * z,
           t * y * y + c,
           t * y * z + s * x,
           0,
           t * x * z + s * y,
           t * y * z - s * x,
           t * z * z + c,
           0,
           0,
           0,
           0,
           1};
  MultiplyTop(r);
}

void glRotatef(float angle, float x, float y, float z) {
  glRotated(angle, x, y, z);
}

void glScaled(double x, double y, double z) {
  Matrix m = kIdentity;
  m[0] = x;
  m[5] = y;
  m[10] = z;
  MultiplyTop(m);
}

void glScalef(float x, float y, float z) {
  glScaled(x, y, z);
}

void glOrtho(double left, double right, double bottom, double top, double near, double far) {
  Matrix m = kIdentity;
  // Maps left..right onto -1..1: with left 0 and right 640, m[0] is 2/640 and m[12] is -1, so x =
  // 0 gives -1 and x = 640 gives 1.
  m[0] = 2 / (right - left);
  m[5] = 2 / (top - bottom);
  m[10] = -2 / (far - near);
  m[12] = -(right + left) / (right - left);
  m[13] = -(top + bottom) / (top - bottom);
  m[14] = -(far + near) / (far - near);
  MultiplyTop(m);
}

void gluPerspective(double fovy, double aspect, double near, double far) {
  // f is the cotangent of half the vertical field of view, so fovy 90 gives f = 1. p[11] = -1 puts
  // -z into w for the perspective divide.
  double f = 1 / std::tan(fovy * M_PI / 180 / 2);
  Matrix p{};
  p[0] = f / aspect;
  p[5] = f;
  p[10] = (near + far) / (near - far);
  p[11] = -1;
  p[14] = 2 * far * near / (near - far);
  MultiplyTop(p);
}

void gluLookAt(double ex, double ey, double ez, double cx, double cy, double cz, double ux,
               double uy, double uz) {
  // f is the forward direction, s = f × up is the side axis, and u = s × f is the recomputed up.
  // The call leaves the matrix unchanged when eye equals center or when up is parallel to forward.
  double f[3] = {cx - ex, cy - ey, cz - ez};
  double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  if (fl < 1e-12) return;
  for (double& v : f) v /= fl;
  double s[3] = {f[1] * uz - f[2] * uy, f[2] * ux - f[0] * uz, f[0] * uy - f[1] * ux};
  double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  if (sl < 1e-12) return;
  for (double& v : s) v /= sl;
  double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
  Matrix m{s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
  MultiplyTop(m);
  // The rotation is applied after this translation in vertex order, so the eye moves to the origin
  // before the view turns.
  glTranslated(-ex, -ey, -ez);
}

// The read path for the frame code; like CurrentStack, it puts an identity into an empty stack.
const Matrix& TopMatrix(GLenum mode) {
  auto& stack = mode == GL_PROJECTION ? g_graphics.projection : g_graphics.modelView;
  if (stack.empty()) stack.push_back(kIdentity);
  return stack.back();
}

void glEnable(GLenum cap) {
  if (bool* flag = CapabilityFlag(cap)) *flag = true;
}

void glDisable(GLenum cap) {
  if (bool* flag = CapabilityFlag(cap)) *flag = false;
}

void glDepthMask(bool flag) {
  g_graphics.depthMask = flag;
}
void glDepthRange(double nearValue, double farValue) {
  // Both values are clamped to 0..1, so 1.5 becomes 1.
  g_graphics.depthRange = {static_cast<float>(std::clamp(nearValue, 0.0, 1.0)),
                           static_cast<float>(std::clamp(farValue, 0.0, 1.0))};
}

void glDepthFunc(GLenum func) {
  g_graphics.depthFunc = func;
}

void glBlendFunc(GLenum src, GLenum dst) {
  g_graphics.blendSrc = src;
  g_graphics.blendDst = dst;
}

void glAlphaFunc(GLenum func, float ref) {
  g_graphics.alphaFunc = func;
  g_graphics.alphaRef = ref;
}

void glTexEnvf(GLenum target, GLenum pname, float value) {
  if (target == GL_TEXTURE_ENV && pname == GL_TEXTURE_ENV_MODE) g_graphics.texEnvMode = value;
}

void glFogi(GLenum pname, int value) {
  if (pname == GL_FOG_MODE) g_graphics.fogMode = static_cast<GLenum>(value);
}

void glFogf(GLenum pname, float value) {
  if (pname == GL_FOG_START) g_graphics.fogStart = value;
  if (pname == GL_FOG_END) g_graphics.fogEnd = value;
}

void glFogfv(GLenum pname, const float* rgba) {
  if (pname == GL_FOG_COLOR) g_graphics.fogColor = ToVec4(rgba);
}

void glTexGenfv(GLenum coord, GLenum pname, const float* plane) {
  if (pname != GL_OBJECT_PLANE) return;
  if (coord == GL_S) g_graphics.texGenPlaneS = ToVec4(plane);
  if (coord == GL_T) g_graphics.texGenPlaneT = ToVec4(plane);
}

void glLightfv(GLenum light, GLenum pname, const float* params) {
  // Only light 0's ambient, diffuse and position are stored; every other light is ignored.
  if (light != GL_LIGHT0) return;
  auto& s = g_graphics;
  if (pname == GL_AMBIENT) s.lightAmbient = ToVec4(params);
  if (pname == GL_DIFFUSE) s.lightDiffuse = ToVec4(params);
  // The position is transformed by the modelview top at the time of the call: a top that
  // translates by (0,0,-5) turns (0,0,0,1) into (0,0,-5,1).
  if (pname == GL_POSITION) {
    const Matrix& m = TopMatrix(GL_MODELVIEW);
    for (int row = 0; row < 4; ++row) {
      double v = 0;
      for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * params[k];
      s.lightPosition[row] = static_cast<float>(v);
    }
  }
}

void glMaterialfv(GLenum, GLenum pname, const float* rgba) {
  if (pname == GL_DIFFUSE) g_graphics.materialDiffuse = ToVec4(rgba);
  if (pname == GL_SPECULAR) g_graphics.materialSpecular = ToVec4(rgba);
}

void glMaterialf(GLenum, GLenum pname, float value) {
  if (pname == GL_SHININESS) g_graphics.materialShininess = value;
}

void glScissor(int x, int y, int width, int height) {
  // Negative sizes become zero.
  g_graphics.scissorBox = {x, y, std::max(width, 0), std::max(height, 0)};
}

void glBindTexture(GLenum, GLuint id) {
  g_graphics.boundTexture = id;
}

void SetBlendTextures(GLuint second, GLuint third) {
  // The third texture is kept only when a second one is set, matching BlendTextures, which stops
  // at the first missing texture.
  g_graphics.blendTextures = {second, second != 0 ? third : 0};
}

void glClearColor(float r, float g, float b, float a) {
  g_graphics.clearColor = {r, g, b, a};
}

void glClearStencil(int s) {
  g_graphics.clearStencil = s;
}

void glNormal3f(float x, float y, float z) {
  g_graphics.currentNormal = {x, y, z};
}
void glTexCoord2f(float s, float t) {
  g_graphics.currentTexCoord = {s, t};
}
void glColor4f(float r, float g, float b, float a) {
  g_graphics.currentColor = {r, g, b, a};
}
void glColor3f(float r, float g, float b) {
  glColor4f(r, g, b, 1);
}

void glColor4ub(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  // Bytes are scaled to 0..1, so 255 gives 1.0.
  glColor4f(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

}  // namespace gfx
