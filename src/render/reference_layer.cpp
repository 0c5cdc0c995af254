/*
 * Draws a fixed reference scene: one lit, fogged quad over a black clear, textured with a 64 x 64
 * grey checkerboard that is made at construction and freed at destruction. DrawFrame wraps Draw in
 * a frame of the given size, and Draw sets every state it relies on itself.
 */
#include "render/reference_layer.h"

#include <cstdint>
#include <vector>

using namespace gfx;

ReferenceLayer::ReferenceLayer() {
  std::vector<std::uint8_t> px(64 * 64 * 4);
  for (int i = 0; i < 64 * 64; ++i) {
    // Cells are 8 x 8 texels and alternate. Texel (8, 0) lies in cell (1, 0), an odd sum, so it
    // gets 160; texel (0, 0) gets 255.
    const std::uint8_t v = ((i % 64) / 8 + (i / 64) / 8) % 2 ? 160 : 255;
    px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = v;
    px[i * 4 + 3] = 255;
  }
  texture_ = CreateTexture(64, 64, px.data());
}

ReferenceLayer::~ReferenceLayer() {
  DeleteTexture(texture_);
}

void ReferenceLayer::DrawFrame(int width, int height) const {
  BeginFrame({width, height});
  glClearColor(0, 0, 0, 1);
  Clear();
  Draw(width, height);
  EndFrame();
}

void ReferenceLayer::Draw(int width, int height) const {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, static_cast<double>(width) / height, 0.1, 105);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // These are turned off so the picture does not depend on state left by earlier drawing.
  for (GLenum cap : {GL_DEPTH_TEST, GL_ALPHA_TEST, GL_COLOR_MATERIAL, GL_TEXTURE_GEN_S,
                     GL_TEXTURE_GEN_T, GL_SCISSOR_TEST, GL_STENCIL_TEST}) {
    glDisable(cap);
  }
  glDepthRange(0, 1);
  SetBlendTextures(0, 0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // A directional light along +z, which faces the quad's normal.
  const float light[4] = {0, 0, 1, 0}, ambient[4] = {0.2f, 0.2f, 0.2f, 1}, white[4] = {1, 1, 1, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  glEnable(GL_LIGHTING);
  glEnable(GL_FOG);
  glFogf(GL_FOG_START, 1);
  glFogf(GL_FOG_END, 20);
  const float fog[4] = {0.7f, 0.8f, 0.9f, 1};
  glFogfv(GL_FOG_COLOR, fog);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(0, texture_);
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& c : corners) {
    // Texture coordinates run from 0 to 8 across each side of the quad.
    glTexCoord2f(c[0] * 8, c[1] * 8);
    // The quad spans -10 to 10 five units in front of the eye, inside the fog range of 1 to 20.
    glVertex3f(c[0] * 20 - 10, c[1] * 20 - 10, -5);
  }
  glEnd();
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
}
