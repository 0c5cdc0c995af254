// The HUD's drawn instruments: the speed and energy gauge in the bottom-right corner, the
// course progress bar and the wind dial in the bottom-left corner.
#include <algorithm>
#include <cmath>

#include "data/settings.h"
#include "gui/hud.h"
#include "gui/hud_text.h"
#include "gui/widgets.h"
#include "render/graphics.h"
#include "render/render_mode.h"
#include "render/texture.h"

using namespace gfx;

namespace {

// The gauge pictures are 128 x 128 and painted in raw coordinates around this centre.
constexpr double kGaugeSize = 128;
// The whole dial lies inside them, the energy bar beside it at raw x 116..125.
constexpr double kSectorX = 58, kSectorY = 62, kSectorRadius = 54;
// The energy bar's fill: translucent blue over a background that is fully transparent.
constexpr Color4 kGaugeFill{138, 150, 255, 128};
constexpr Color4 kGaugeBackground{51, 51, 51, 0};

void SetColour(const Color4& c) {
  glColor4ub(c.r, c.g, c.b, c.a);
}

// A quad in raw coordinates from corner (x0, y0) to (x1, y1), drawn as a fan starting at
// (x0, y0), with texture coordinates (s0, t0) there and (s1, t1) at the opposite corner.
void RawQuad(double x0, double y0, double x1, double y1, float s0 = 0, float t0 = 0, float s1 = 1,
             float t1 = 1) {
  glBegin(GL_TRIANGLE_FAN);
  glTexCoord2f(s0, t0);
  glVertex3d(x0, y0, 0);
  glTexCoord2f(s1, t0);
  glVertex3d(x1, y0, 0);
  glTexCoord2f(s1, t1);
  glVertex3d(x1, y1, 0);
  glTexCoord2f(s0, t1);
  glVertex3d(x0, y1, 0);
  glEnd();
}

void DrawEnergyBar(const CTexture& bar, double jumpAmount) {
  glBindTexture(GL_TEXTURE_2D, bar.id);
  double e = jumpAmount * 103 + 3;
  SetColour(kGaugeBackground);
  RawQuad(0, e, kGaugeSize, kGaugeSize);
  SetColour(kGaugeFill);
  RawQuad(0, 0, kGaugeSize, e);
}

// The wind arrow and, over it, the line of travel, turned about the dial's centre.
void DrawWindArrows(int pivotX, int pivotY, double direction, double speed, const Vec3& velocity) {
  Color4f c = WindColour(speed);
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslated(pivotX, pivotY, 0);
  glRotated(direction, 0, 0, 1);
  glColor4f(c.r, c.g, c.b, c.a);
  RawQuad(-5, 0, 5, -45);
  glRotated(std::atan2(velocity.x, velocity.z) * RAD_TO_DEG - direction, 0, 0, 1);
  glColor4f(0, 0.5f, 0, 1);
  RawQuad(-2, 0, 2, -50);
  glPopMatrix();
  glEnable(GL_TEXTURE_2D);
}

}  // namespace

double GaugeFraction(double kmh) {
  // The 60 and 40 km/h spans carry a last-bit rounding of the dial's calibration; kept so
  // that the dial reads the same at exactly 60 km/h.
  if (kmh <= 60.00000000000001) return kmh / 60.00000000000001 * 0.5;
  if (kmh <= 100) return (kmh - 60.00000000000001) / 39.99999999999999 * 0.25 + 0.5;
  if (kmh <= 160) return (kmh - 100) / 60 * 0.25 + 0.75;
  return 1;
}

int GaugeSectorPoints(double fraction, GaugeFanPoints& fan) {
  if (!(fraction > 0)) fraction = 0;  // also catches NaN, which would never end the loop
  fraction = std::min(fraction, 1.0);
  auto point = [](double degrees) {
    double a = degrees * DEG_TO_RAD;
    return std::array<double, 2>{kSectorX + kSectorRadius * std::cos(a),
                                 kSectorY + kSectorRadius * std::sin(a)};
  };
  int count = 0;
  fan[count++] = {kSectorX, kSectorY};
  const double end = 225 - 180 * fraction;
  double last = 225;
  for (int i = 0; 225 - 36.0 * i >= end; ++i) {
    last = 225 - 36.0 * i;
    fan[count++] = point(last);
  }
  if (last - end > EPS) fan[count++] = point(end);
  return count;
}

std::vector<std::array<double, 2>> GaugeSectorFan(double fraction) {
  GaugeFanPoints fan;
  return {fan.begin(), fan.begin() + GaugeSectorPoints(fraction, fan)};
}

// Drawn every frame: the points stay on the stack.
void DrawGaugeSector(double fraction) {
  GaugeFanPoints fan;
  const int count = GaugeSectorPoints(fraction, fan);
  glBegin(GL_TRIANGLE_FAN);
  for (int i = 0; i < count; ++i) glVertex3d(fan[i][0], fan[i][1], 0);
  glEnd();
}

void DrawSpeedGauge(double kmh, double jumpAmount) {
  const CTexture* outline = HudTexture(8);
  const CTexture* energy = HudTexture(9);
  const CTexture* sector = HudTexture(10);
  if (outline == nullptr || energy == nullptr || sector == nullptr) return;
  ScopedRenderMode gauge(HudGauge);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Texture coordinates follow the gauge's raw position: one picture over 128 pixels.
  const float planeS[4] = {1.0f / 128, 0, 0, 0}, planeT[4] = {0, 1.0f / 128, 0, 0};
  glTexGenfv(GL_S, GL_OBJECT_PLANE, planeS);
  glTexGenfv(GL_T, GL_OBJECT_PLANE, planeT);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslated(g_screen.width - kGaugeSize, 0, 0);

  DrawEnergyBar(*energy, jumpAmount);
  glBindTexture(GL_TEXTURE_2D, sector->id);
  SetColour(kGaugeBackground);
  DrawGaugeSector(1);
  SetColour(kHudWhite);
  DrawGaugeSector(std::min(GaugeFraction(kmh), 1.0));
  glBindTexture(GL_TEXTURE_2D, outline->id);
  RawQuad(0, 0, kGaugeSize, kGaugeSize);
  glPopMatrix();
}

void HudCornerRects(std::vector<MouseRect>& rects) {
  const int W = g_screen.width, H = g_screen.height, size = static_cast<int>(kGaugeSize);
  rects.push_back({W - size, H - size, size, size});
  rects.push_back({W - 48, H - 280, 32, 128});
}

double CourseProgress(double positionZ, double playLength) {
  if (!(playLength > 0)) return 0;
  double p = -positionZ / playLength;
  if (!(p > 0)) return 0;
  return std::min(p, 1.0);
}

void DrawCourseProgress(double positionZ, double playLength) {
  const int w = g_screen.width;
  double p = CourseProgress(positionZ, playLength);
  const CTexture* bar = HudTexture(25);
  if (bar != nullptr && p > 0) {
    // The bar fills upwards and shows the lower part of its picture.
    glBindTexture(GL_TEXTURE_2D, bar->id);
    glEnable(GL_TEXTURE_2D);
    SetColour(kHudWhite);
    RawQuad(w - 48, 152, w - 16, 152 + 128 * p, 0, static_cast<float>(1 - p), 1, 1);
  }
  if (const CTexture* frame = HudTexture(26)) DrawTexture(frame, w - 48, g_screen.height - 280, 1);
}

Color4f WindColour(double speed) {
  if (speed <= 50) return {0, 0, 1, static_cast<float>(speed / 50)};
  float g = static_cast<float>((speed - 50) / 50);
  return {g, 0, 1 - g, 1};
}

void DrawWindIndicator(double direction, double speed, const Vec3& velocity) {
  const int h = g_screen.height;
  if (const CTexture* dial = HudTexture(12)) {
    const int w12 = dial->width, h12 = dial->height;
    DrawTexture(dial, 5, h - h12 - 5, 1);
    DrawWindArrows(w12 / 2 + 5, h12 / 2 + 5, direction, speed, velocity);
    // Both coordinates of the centre use the dial's width.
    if (const CTexture* centre = HudTexture(35)) {
      DrawTexture(centre, w12 / 2 - 3, h - w12 / 2 - 13, 1);
    }
  }
  std::string text = IntToPaddedText(static_cast<int>(speed), 3);
  if (HudFontMode()) {
    DrawHudFontText(text, 120, static_cast<float>(h - 50), kHudText, kHudAmber);
  } else {
    DrawHudDigits(text, 120, h - 45, 1, kHudWhite);
  }
}
