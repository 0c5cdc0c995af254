// Sky-box faces for every location and light condition, painted from the palettes of
// content/env/skies.lst: a gradient sky, the sun or moon, clouds, stars and a ring of
// mountains on the horizon.
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

// A location's backdrop, from content/env/backdrops.lst: two rings of mountains (the far
// one taller and hazier), a valley that opens them down the course, a frozen lake before
// them and a forest edge along its shore. Angles are radians of elevation or azimuth.
struct Range {
  float base = 0.02f, rise = 0.2f;  // lowest and highest extra height of its peaks
  int peaks = 12;                   // noise cells round the horizon: more, narrower peaks
  float sharp = 1.6f;               // above 1 the peaks stand out of lower ground
  float snowLine = 0.1f;            // elevation above which the slopes are white
};

struct Backdrop {
  Range ranges[2];
  float valleyWidth = 0, valleyDepth = 0;  // half width round azimuth 0; share of height taken
  float lake = 0, lakeWidth = 0;           // the lake's top elevation and its half width
  float forest = 0;                        // height of the trees of the forest edge
  Rgba forestColor = Hex(0x20362C);
};

constexpr int kRidgeSamples = 4096;

// The ridge heights of both ranges round the horizon, sampled once per location: a sky
// face asks for them at every pixel.
struct RidgeTable {
  std::vector<float> height[2];
  float Top(int layer) const { return top[layer]; }
  float top[2] = {0, 0};
  float At(int layer, float az) const {
    float u = (az / (2 * kPi) + 0.5f) * kRidgeSamples;
    u -= std::floor(u / kRidgeSamples) * kRidgeSamples;
    const int i = static_cast<int>(u) % kRidgeSamples, j = (i + 1) % kRidgeSamples;
    const float t = u - std::floor(u);
    const auto& h = height[layer];
    return h[static_cast<std::size_t>(i)] * (1 - t) + h[static_cast<std::size_t>(j)] * t;
  }
};

// "base rise peaks sharp snowline" in one field.
Range ReadRange(const std::string& line, const char* tag, Range r) {
  std::istringstream in(SPGetString(line, tag, ""));
  Range read;
  if (in >> read.base >> read.rise >> read.peaks >> read.sharp >> read.snowLine) {
    read.peaks = std::max(1, read.peaks);
    return read;
  }
  return r;
}

Backdrop ReadBackdrop(const std::string& line) {
  Backdrop b;
  b.ranges[0] = ReadRange(line, "far", Range{0.03f, 0.3f, 12, 1.6f, 0.1f});
  b.ranges[1] = ReadRange(line, "near", Range{0.015f, 0.17f, 12, 1.6f, 0.075f});
  b.valleyWidth = SPGetFloat(line, "valley_width", 0);
  b.valleyDepth = SPGetFloat(line, "valley_depth", 0);
  b.lake = SPGetFloat(line, "lake", 0);
  b.lakeWidth = SPGetFloat(line, "lake_width", 0);
  b.forest = SPGetFloat(line, "forest", 0);
  b.forestColor = ColorOf(line, "forestcol");
  return b;
}

// Height of one range at azimuth a. The octaves are shifted against each other, so that
// their flat lattice points do not line up into terraces; the valley lowers both ranges.
float RidgeHeight(const Backdrop& b, int layer, float a, std::uint32_t seed) {
  const Range& r = b.ranges[layer];
  float u = (a / (2 * kPi) + 0.5f) * static_cast<float>(r.peaks), n = 0, amp = 0.5f, norm = 0;
  int period = r.peaks;
  for (int o = 0; o < 6; ++o, u *= 2, period *= 2, amp *= 0.5f) {
    n += amp * TileNoise(u + 0.37f * static_cast<float>(o), layer * 5.0f, period,
                         seed + static_cast<std::uint32_t>(layer * 10 + o));
    norm += amp;
  }
  float valley = 1;
  if (b.valleyWidth > 0)
    valley = 1 - b.valleyDepth * (1 - Smooth(0.0f, b.valleyWidth, std::fabs(a)));
  return r.base + r.rise * valley * std::pow(n / norm, r.sharp);
}

RidgeTable MakeRidges(const Backdrop& b, std::uint32_t seed) {
  RidgeTable t;
  for (int layer = 0; layer < 2; ++layer) {
    t.height[layer].resize(kRidgeSamples);
    for (int i = 0; i < kRidgeSamples; ++i) {
      const float a = (static_cast<float>(i) / kRidgeSamples - 0.5f) * 2 * kPi;
      const float h = RidgeHeight(b, layer, a, seed);
      t.height[layer][static_cast<std::size_t>(i)] = h;
      t.top[layer] = std::max(t.top[layer], h);
    }
  }
  return t;
}

struct Scene {
  const Palette& p;
  const Backdrop& b;
  const RidgeTable& ridges;
};

// One range of mountains over the colour c: the far one taller and hazier, the near one
// darker. Peaks above the snow line are white; slopes facing the sun are lit. The ridge is
// blended over one pixel (`pixel` radians), so that it shows no stairs when magnified.
Rgba Mountains(const Scene& s, int layer, float az, float elev, float pixel, Rgba c) {
  const Palette& p = s.p;
  if (elev >= s.ridges.Top(layer) + pixel) return c;  // above every peak
  const float top = s.ridges.At(layer, az);
  if (elev >= top + pixel) return c;
  float slope = (s.ridges.At(layer, az + 0.01f) - s.ridges.At(layer, az - 0.01f)) / 0.02f;
  float sunAz = std::atan2(static_cast<float>(p.sun.x), static_cast<float>(-p.sun.z));
  float sunSide = std::clamp(4 * std::sin(sunAz - az), -1.0f, 1.0f);
  float lit = std::clamp(0.85f + 0.5f * slope * sunSide, 0.6f, 1.15f);
  // The slope's light fades with depth below the ridge and the rock gets a grain, so the
  // faces show no streaks.
  lit += (0.85f - lit) * Smooth(0.0f, 0.05f, top - elev);
  lit *= 0.92f + 0.16f * TileFbm(az * 40 + 2048, elev * 40 + 2048, 1024, 3, 90 + layer);
  float snowLine = s.b.ranges[layer].snowLine + 0.02f * TileNoise(az * 20, layer * 7.0f, 1000, 80);
  Rgba rock = Shade(p.mountains, lit);
  Rgba snow = Shade(Mix(Rgba{0.95f, 0.97f, 1, 1}, p.horizon, 0.35f), lit);
  Rgba m = Mix(rock, snow, Smooth(snowLine - pixel, snowLine + pixel, elev));
  if (layer == 0) m = Mix(m, p.horizon, 0.5f);
  m = Mix(m, p.horizon, Smooth(0.0f, -0.08f, elev) * 0.6f);
  return Mix(c, m, Smooth(top + pixel, top - pixel, elev));
}

// How far round the lake reaches at azimuth az: 1 on it, 0 beside it.
float LakeShare(const Backdrop& b, float az) {
  if (b.lake <= 0) return 0;
  return Smooth(b.lakeWidth, b.lakeWidth * 0.8f, std::fabs(az));
}

// The forest edge: close-set pointed crowns of uneven height, dark with snow on them, on
// the ground at `ground` (the lake's far shore where there is one).
Rgba Forest(const Scene& s, float az, float elev, float pixel, float ground, Rgba c) {
  const float reach = s.b.forest;
  if (reach <= 0 || elev > ground + reach * 1.1f + pixel) return c;
  const float u = (az / (2 * kPi) + 0.5f) * 720;
  float top = ground + reach * 0.25f;
  for (int k = -1; k <= 1; ++k) {
    const float cell = std::floor(u) + static_cast<float>(k);
    const float tall = 0.55f + 0.45f * TileNoise(cell * 0.9f, 3.5f, 4096, 61);
    const float centre = cell + 0.5f + 0.3f * (TileNoise(cell * 1.3f, 7.5f, 4096, 62) - 0.5f);
    const float d = std::fabs(u - centre) / 0.9f;  // half crown widths
    top = std::max(top, ground + reach * tall * (1 - d));
  }
  const float depth = top - elev;
  const float snow = TileNoise(u * 3, elev * 900, 4096, 63) > 0.72f && depth < reach * 0.5f ? 1 : 0;
  Rgba tree = Mix(s.b.forestColor, s.p.horizon, 0.25f);
  tree = Shade(tree, 0.7f + 0.6f * std::max(0.0f, static_cast<float>(s.p.sunColor.r) - 0.3f));
  // Snow on the crowns as bright as the sky at the horizon allows: no glitter at night.
  const float bright = std::max({s.p.horizon.r, s.p.horizon.g, s.p.horizon.b});
  const Rgba crownSnow = Mix(s.p.horizon, Rgba{0.92f, 0.95f, 1, 1}, 0.15f + 0.5f * bright);
  tree = Mix(tree, crownSnow, 0.4f * snow);
  return Mix(c, tree, Smooth(top + pixel, top - pixel, elev));
}

// The frozen lake: flat ice to the horizon with long streaks and the sky's light on it.
Rgba Lake(const Scene& s, float az, float elev, float pixel, Rgba c) {
  const float share = LakeShare(s.b, az);
  if (share <= 0 || elev > s.b.lake + pixel) return c;
  const Palette& p = s.p;
  const float streak = TileNoise(az * 30, elev * 1500, 4096, 64);
  float sunAz = std::atan2(static_cast<float>(p.sun.x), static_cast<float>(-p.sun.z));
  const float glint = std::pow(std::max(0.0f, std::cos(az - sunAz)), 24.0f);
  Rgba ice = Mix(Mix(p.horizon, p.zenith, 0.3f), Rgba{0.9f, 0.95f, 1, 1}, 0.3f);
  ice = Shade(ice, 0.85f + 0.2f * streak);
  ice = Add(ice, p.sunColor, 0.35f * glint);
  // A dark line of shore ice at the far edge sets the lake off from the slopes behind it.
  ice = Mix(ice, Shade(p.mountains, 0.8f), Smooth(s.b.lake - 3 * pixel, s.b.lake, elev) * 0.7f);
  return Mix(c, ice, share * Smooth(s.b.lake + pixel, s.b.lake - pixel, elev));
}

// The sky in direction d; `pixel` is the size of one pixel of the face in radians.
Rgba SkyColor(const Scene& scene, Vec3 d, float pixel) {
  const Palette& p = scene.p;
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
  for (int layer = 0; layer < 2; ++layer) c = Mountains(scene, layer, az, elev, pixel, c);
  const float shore = scene.b.lake * LakeShare(scene.b, az);
  c = Forest(scene, az, elev, pixel, shore, c);
  c = Lake(scene, az, elev, pixel, c);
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

// The backdrop of each location, by name; a location without one has the default ranges.
std::map<std::string, Backdrop> ReadBackdrops(const Tool& tool) {
  CSPList list;
  list.AddText(tool.ReadSource("env/backdrops.lst"));
  std::map<std::string, Backdrop> out;
  for (const auto& line : list) out[SPGetString(line, "location", "")] = ReadBackdrop(line);
  return out;
}

}  // namespace

void WriteEnvironments(const Tool& tool) {
  tool.CopySource("env/environment.lst", "env/environment.lst");
  CSPList locations(true);
  locations.AddText(tool.ReadSource("env/environment.lst"));
  CSPList skies;
  skies.AddText(tool.ReadSource("env/skies.lst"));
  const std::map<std::string, Backdrop> backdrops = ReadBackdrops(tool);
  std::map<std::string, RidgeTable> ridges;
  for (const auto& line : skies) {
    std::string location = SPGetString(line, "location", "");
    std::string light = SPGetString(line, "light", "");
    bool highRes = false;
    for (const auto& l : locations)
      highRes |= SPGetString(l, "location", "") == location && SPGetBool(l, "high_res", false);
    const Palette palette = ReadPalette(line);
    const auto b = backdrops.find(location);
    const Backdrop backdrop = b != backdrops.end() ? b->second : Backdrop{};
    if (!ridges.count(location)) ridges[location] = MakeRidges(backdrop, 70);
    const Scene scene{palette, backdrop, ridges[location]};
    std::string folder = "env/" + location + "/" + light + "/";
    for (const char* face : {"front", "left", "right", "top", "bottom", "back"}) {
      // The low-resolution face is the high one filtered down, where there is one.
      const int size = highRes ? 1024 : 512;
      Canvas c(size, size);
      c.Paint([&](float x, float y) {
        return SkyColor(scene, FaceDirection(face, x / size, y / size), kPi / 2 / size);
      });
      if (highRes) tool.Save(c, folder + face + "H.png");
      tool.Save(highRes ? c.Scaled(512, 512) : c, folder + face + ".png");
    }
    tool.CopySource(folder + "light.lst", folder + "light.lst");
  }
}
