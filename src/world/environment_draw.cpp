// Lights, fog, the sky box and the fog bands on the far plane.
#include <cmath>

#include "render/graphics.h"
#include "render/render_mode.h"
#include "world/course.h"
#include "world/environment.h"
#include "world/frustum.h"

using namespace gfx;

namespace {

// Four corners of a cube face of half-size 1 around the camera, drawn as a fan with kTex's
// coordinates in the same corner order.
struct Face {
  float corners[4][3];
};

// front, left, right, top, bottom, back, as the faces are loaded.
constexpr Face kFaces[6] = {
    {{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}},
    {{{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}}},
    {{{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}}},
    {{{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}},
    {{{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}},
    {{{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}},
};
// Inset half a percent so that the seams between faces do not show.
constexpr float kTex[4][2] = {
    {0.005f, 0.995f}, {0.995f, 0.995f}, {0.995f, 0.005f}, {0.005f, 0.005f}};

// Legacy GL takes the current colour at glVertex, so the colour is set first; the bands' vertices
// are black and differ only in alpha.
void Vertex3(const Vec3& p, float alpha) {
  glColor4f(0, 0, 0, alpha);
  glVertex3d(p.x, p.y, p.z);
}

}  // namespace

void ApplyLights() {
  const auto& lights = CurrentEnvironment().lights;
  for (int i = 0; i < 4; ++i) {
    const LightRecord& l = lights[static_cast<std::size_t>(i)];
    const GLenum unit = GL_LIGHT0 + static_cast<GLenum>(i);
    // Light 0 is always set and enabled, whatever its enabled flag; lights 1 to 3 are switched off
    // when their record is not enabled.
    if (i > 0 && !l.enabled) {
      glDisable(unit);
      continue;
    }
    glLightfv(unit, GL_AMBIENT, l.ambient.data());
    glLightfv(unit, GL_DIFFUSE, l.diffuse.data());
    glLightfv(unit, GL_SPECULAR, l.specular.data());
    glLightfv(unit, GL_POSITION, l.position.data());
    glEnable(unit);
  }
}

void ApplyFog() {
  const FogRecord& f = CurrentEnvironment().fog;
  // The fog mode, range and colour are passed even when fog is off.
  f.on ? glEnable(GL_FOG) : glDisable(GL_FOG);
  glFogi(GL_FOG_MODE, f.mode);
  glFogf(GL_FOG_START, f.start);
  glFogf(GL_FOG_END, f.end);
  glFogfv(GL_FOG_COLOR, f.color.data());
}

void DrawSky(const Vec3& camera, SkyPlacement placement) {
  ScopedRenderMode mode(SkyBox);
  const bool behind = placement == SkyPlacement::BehindDrawn;
  if (behind) {
    // Tested but not written (the preset's depth mask is off), at depth 1: only pixels
    // still holding the cleared depth take the sky.
    glEnable(GL_DEPTH_TEST);
    glDepthRange(1, 1);
  }
  glColor4f(1, 1, 1, 1);
  glPushMatrix();
  // The box is centred on the camera, so it never moves relative to the view.
  glTranslated(camera.x, camera.y, camera.z);
  const auto& sky = CurrentEnvironment().sky;
  // Only as many faces as there are textures are drawn: with 3, just front, left and right, in
  // LoadSky's order.
  for (std::size_t i = 0; i < sky.size() && i < 6; ++i) {
    // A face whose texture pointer is empty binds texture 0.
    glBindTexture(0, sky[i] ? sky[i]->id : 0);
    glBegin(GL_TRIANGLE_FAN);
    for (int k = 0; k < 4; ++k) {
      glTexCoord2f(kTex[k][0], kTex[k][1]);
      glVertex3f(kFaces[i].corners[k][0], kFaces[i].corners[k][1], kFaces[i].corners[k][2]);
    }
    glEnd();
  }
  glPopMatrix();
  if (behind) {
    // Restores the full depth range and turns the depth test off again, so drawing after the sky
    // is unaffected.
    glDepthRange(0, 1);
    glDisable(GL_DEPTH_TEST);
  }
}

void DrawFogBackdrop() {
  const FogRecord& fog = CurrentEnvironment().fog;
  const ViewFrustum& f = CurrentFrustum();
  // No bands without fog, a valid frustum or a loaded course.
  if (!fog.on || !f.valid || g_course.entry == nullptr) return;
  const double slope = std::tan(g_course.entry->angle * DEG_TO_RAD);
  // Both planes follow the course's tilt: bottom at its lowest elevation, top at its highest plus
  // the fog height.
  const Plane bottom{{0, 1, -slope}, -MinElevation(0)};
  const Plane top{{0, 1, -slope}, -(MaxElevation(0) + fog.height)};
  const Plane& farPlane = f.planes[1];
  const Plane& left = f.planes[2];
  const Plane& right = f.planes[3];
  Vec3 a1, a2, b1, b2, c1, c2;
  // All six points lie on the far plane, at its left and right edges: a on the frustum's bottom
  // plane, b at the course's lowest level, c at its highest plus fog height; if any three planes
  // have no single meeting point, nothing is drawn.
  if (!IntersectThreePlanes(farPlane, left, f.planes[5], a1) ||
      !IntersectThreePlanes(farPlane, right, f.planes[5], a2) ||
      !IntersectThreePlanes(farPlane, left, bottom, b1) ||
      !IntersectThreePlanes(farPlane, right, bottom, b2) ||
      !IntersectThreePlanes(farPlane, left, top, c1) ||
      !IntersectThreePlanes(farPlane, right, top, c2)) {
    return;
  }
  // d and e continue above c by one and three times the b-to-c height; e.g. b at height 0 and c at
  // 10 put d at 20 and e at 40.
  const Vec3 d1 = c1 + (c1 - b1), d2 = c2 + (c2 - b2), e1 = c1 + (c1 - b1) * 3,
             e2 = c2 + (c2 - b2) * 3;
  ScopedRenderMode mode(HorizonFog);
  glEnable(GL_FOG);
  glBegin(GL_QUAD_STRIP);
  // Opaque from the frustum's bottom up to b, then fading to 0.902 at c, 0.302 at d and 0 at e.
  Vertex3(a1, 1), Vertex3(a2, 1), Vertex3(b1, 1), Vertex3(b2, 1);
  Vertex3(c1, 0.902f), Vertex3(c2, 0.902f);
  Vertex3(d1, 0.302f), Vertex3(d2, 0.302f);
  Vertex3(e1, 0), Vertex3(e2, 0);
  glEnd();
}
