/*
 * Stores a new window size and rebuilds the viewport and the perspective projection. SetScreenSize
 * invalidates the render mode first, so the next push reapplies its preset in full.
 */
#include "render/screen_size.h"

#include "data/settings.h"
#include "render/graphics.h"
#include "render/render_mode.h"

void SetScreenSize(int width, int height) {
  StoreScreenSize(width, height);
  InvalidateRenderMode();
  ApplyScreenProjection();
}

void ApplyScreenProjection() {
  using namespace gfx;
  const int width = g_screen.width, height = g_screen.height;
  glViewport(width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A zero height gives aspect 1 instead of a division by zero.
  double aspect = height > 0 ? static_cast<double>(width) / height : 1.0;
  gluPerspective(g_settings.fov, aspect, 0.1, g_settings.forward_clip_distance + 5.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
