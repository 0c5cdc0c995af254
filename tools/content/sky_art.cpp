// Sky-box faces for every location and light condition, painted from the palettes of
// content/env/skies.lst: a gradient sky, the sun or moon, clouds, stars and a ring of
// mountains on the horizon.
#include <cmath>
#include <string>

#include "content_tool.h"
#include "data/sp_list.h"

namespace {

constexpr float kPi = 3.14159265f;

struct Palette {
  Rgba zenith, horizon, sunColor, cloudColor, mountains;
  Vec3 sun;           // direction towards the sun or moon
  float sunSize = 1;  // 1 = sun-sized disc
  float clouds = 0;   // 0 clear .. 1 overcast
  bool stars = false;
};

Rgba ColorOf(const std::string& line, const char* tag) {
  Vec3 c = SPGetVector3(line, tag, {1, 1, 1});
  return {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z), 1};
}

Palette ReadPalette(const std::string& line) {
  Palette p;
  p.zenith = ColorOf(line, "zenith");
  p.horizon = ColorOf(line, "horizon");
  p.sunColor = ColorOf(line, "suncol");
  p.cloudColor = ColorOf(line, "cloudcol");
  p.mountains = ColorOf(line, "mountains");
  p.sun = Normalized(SPGetVector3(line, "sun", {0.3, 0.4, -1}));
  p.sunSize = SPGetFloat(line, "sunsize", 1);
  p.clouds = SPGetFloat(line, "clouds", 0);
  p.stars = SPGetBool(line, "stars", false);
  return p;
}

float Smooth(float a, float b, float x) {
  float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

Rgba Add(const Rgba& a, const Rgba& b, float k) {
  return {std::min(1.0f, a.r + b.r * k), std::min(1.0f, a.g + b.g * k),
          std::min(1.0f, a.b + b.b * k), 1};
}

// Height in radians of a ring of mountains (layer 0 the far, taller one) at azimuth a. The
// octaves are shifted against each other, so that their flat lattice points do not line up
// into terraces.
float RidgeBase(int layer) {
  return layer == 0 ? 0.03f : 0.015f;
}
float RidgeRise(int layer) {
  return layer == 0 ? 0.3f : 0.17f;
}

float Ridge(int layer, float a) {
  float u = (a / (2 * kPi) + 0.5f) * 12, n = 0, amp = 0.5f, norm = 0;
  int period = 12;
  for (int o = 0; o < 6; ++o, u *= 2, period *= 2, amp *= 0.5f) {
    n += amp * TileNoise(u + 0.37f * static_cast<float>(o), layer * 5.0f, period,
                         70 + static_cast<std::uint32_t>(layer * 10 + o));
    norm += amp;
  }
  return RidgeBase(layer) + RidgeRise(layer) * std::pow(n / norm, 1.6f);
}

// One range of mountains over the colour c: the far one taller and hazier, the near one
// darker. Peaks above the snow line are white; slopes facing the sun are lit. The ridge is
// blended over one pixel (`pixel` radians), so that it shows no stairs when magnified.
Rgba Mountains(const Palette& p, int layer, float az, float elev, float pixel, Rgba c) {
  if (elev >= RidgeBase(layer) + RidgeRise(layer) + pixel) return c;  // above every peak
  const float top = Ridge(layer, az);
  if (elev >= top + pixel) return c;
  float slope = (Ridge(layer, az + 0.01f) - Ridge(layer, az - 0.01f)) / 0.02f;
  float sunAz = std::atan2(static_cast<float>(p.sun.x), static_cast<float>(-p.sun.z));
  float sunSide = std::clamp(4 * std::sin(sunAz - az), -1.0f, 1.0f);
  float lit = std::clamp(0.85f + 0.5f * slope * sunSide, 0.6f, 1.15f);
  // The slope's light fades with depth below the ridge and the rock gets a grain, so the
  // faces show no streaks.
  lit += (0.85f - lit) * Smooth(0.0f, 0.05f, top - elev);
  lit *= 0.92f + 0.16f * TileFbm(az * 40 + 2048, elev * 40 + 2048, 1024, 3, 90 + layer);
  float snowLine =
      (layer == 0 ? 0.1f : 0.075f) + 0.02f * TileNoise(az * 20, layer * 7.0f, 1000, 80);
  Rgba rock = Shade(p.mountains, lit);
  Rgba snow = Shade(Mix(Rgba{0.95f, 0.97f, 1, 1}, p.horizon, 0.35f), lit);
  Rgba m = Mix(rock, snow, Smooth(snowLine - pixel, snowLine + pixel, elev));
  if (layer == 0) m = Mix(m, p.horizon, 0.5f);
  m = Mix(m, p.horizon, Smooth(0.0f, -0.08f, elev) * 0.6f);
  return Mix(c, m, Smooth(top + pixel, top - pixel, elev));
}

// The sky in direction d; `pixel` is the size of one pixel of the face in radians.
Rgba SkyColor(const Palette& p, Vec3 d, float pixel) {
  d.Normalize();
  const float elev = std::asin(static_cast<float>(std::clamp(d.y, -1.0, 1.0)));
  const float az =
      std::atan2(static_cast<float>(d.x), static_cast<float>(-d.z));  // 0 = down the course
  Rgba c = Mix(p.horizon, p.zenith, Smooth(0.0f, 0.9f, elev));
  if (p.stars && elev > 0.05f) {
    float u = (az / (2 * kPi) + 0.5f) * 900, v = elev * 900 / kPi;
    if (TileNoise(u, v, 900, 7) > 0.985f)
      c = Add(c, Rgba{1, 1, 1, 1}, 0.7f * Smooth(0.05f, 0.3f, elev));
  }
  float s = static_cast<float>(Dot(d, p.sun));
  float disc = Smooth(1 - 0.00012f * p.sunSize, 1 - 0.00006f * p.sunSize, s);
  c = Add(c, p.sunColor, 0.35f * std::pow(std::max(s, 0.0f), 12.0f) + disc);
  if (p.clouds > 0 && elev > 0.005f) {
    float k = 0.6f / std::max(static_cast<float>(d.y), 0.05f);
    float n = TileFbm(static_cast<float>(d.x) * k * 3 + 40, static_cast<float>(d.z) * k * 3 + 40,
                      64, 5, 5);
    float cover =
        Smooth(1.05f - p.clouds, 1.35f - p.clouds, n + 0.25f) * Smooth(0.005f, 0.12f, elev);
    c = Mix(c, Shade(p.cloudColor, 0.85f + 0.3f * n), cover * 0.9f);
  }
  for (int layer = 0; layer < 2; ++layer) c = Mountains(p, layer, az, elev, pixel, c);
  if (elev < 0) c = Mix(c, p.horizon, Smooth(0.0f, -0.25f, elev));
  return c;
}

// Direction of pixel (u, v) (0..1, v from the top) of each face, as the sky box lays it.
Vec3 FaceDirection(const std::string& face, float u, float v) {
  double a = -1 + 2.0 * u, b = 1 - 2.0 * v;
  if (face == "front") return {a, b, -1};
  if (face == "left") return {-1, b, -a};
  if (face == "right") return {1, b, a};
  if (face == "top") return {a, 1, -1 + 2.0 * v};
  if (face == "bottom") return {a, -1, -b};
  return {-a, b, 1};  // back
}

}  // namespace

void WriteEnvironments(const Tool& tool) {
  tool.CopySource("env/environment.lst", "env/environment.lst");
  CSPList locations(true);
  locations.AddText(tool.ReadSource("env/environment.lst"));
  CSPList skies;
  skies.AddText(tool.ReadSource("env/skies.lst"));
  for (const auto& line : skies) {
    std::string location = SPGetString(line, "location", "");
    std::string light = SPGetString(line, "light", "");
    bool highRes = false;
    for (const auto& l : locations)
      highRes |= SPGetString(l, "location", "") == location && SPGetBool(l, "high_res", false);
    Palette palette = ReadPalette(line);
    std::string folder = "env/" + location + "/" + light + "/";
    for (const char* face : {"front", "left", "right", "top", "bottom", "back"}) {
      for (int size : {512, 1024}) {
        if (size == 1024 && !highRes) continue;
        Canvas c(size, size);
        c.Paint([&](float x, float y) {
          return SkyColor(palette, FaceDirection(face, x / size, y / size), kPi / 2 / size);
        });
        tool.Save(c, folder + face + (size == 1024 ? "H.png" : ".png"));
      }
    }
    tool.CopySource(folder + "light.lst", folder + "light.lst");
  }
}
