// Terrain surfaces (seamless, 512 x 512) and the pictures of the course objects.
#include <algorithm>
#include <cmath>
#include <string>

#include "character_portrait.h"
#include "content_tool.h"
#include "data/sp_list.h"
#include "landmark_art.h"

namespace {

constexpr int kTerrainSize = 512;
constexpr float kPi = 3.14159265f;

// Seamless surface: `f` gets the pixel position in cells of the noise period.
template <typename F>
void Surface(const Tool& tool, const std::string& file, F&& f) {
  Canvas c(kTerrainSize, kTerrainSize);
  c.Paint([&](float x, float y) { return f(x / kTerrainSize, y / kTerrainSize); });
  tool.Save(c, "terrains/" + file);
}

void Terrains(const Tool& tool) {
  Surface(tool, "snow.png", [](float u, float v) {
    float n = TileFbm(u * 8, v * 8, 8, 5, 11);
    float sparkle = TileNoise(u * 128, v * 128, 128, 12) > 0.93f ? 0.06f : 0.0f;
    float shade = 0.9f + 0.1f * n + sparkle;
    return Rgba{shade * 0.97f, shade * 0.985f, std::min(1.0f, shade * 1.04f), 1};
  });
  // The groomed route: greyer and bluer than the deep snow beside it, with the ribs of the
  // groomer running down the course, so that it reads from afar in every light.
  Surface(tool, "packed.png", [](float u, float v) {
    float n = TileFbm(u * 6, v * 6, 6, 4, 21);
    float grooves =
        0.5f + 0.5f * std::sin((u * 24 + TileNoise(u * 4, v * 4, 4, 22) * 0.6f) * 2 * kPi);
    float shade = 0.78f + 0.07f * n + 0.05f * grooves;
    return Rgba{shade * 0.88f, shade * 0.93f, std::min(1.0f, shade * 1.06f), 1};
  });
  // Dyed packed snow: the groomed ribs under a strong colour, mottled as sprayed dye is.
  auto dyed = [](const Rgba& dye) {
    return [dye](float u, float v) {
      float n = TileFbm(u * 6, v * 6, 6, 4, 21);
      float grooves =
          0.5f + 0.5f * std::sin((u * 24 + TileNoise(u * 4, v * 4, 4, 22) * 0.6f) * 2 * kPi);
      float mottle = TileFbm(u * 16, v * 16, 16, 3, 25);
      Rgba snow = Shade(Rgba{0.9f, 0.93f, 1, 1}, 0.8f + 0.08f * n + 0.08f * grooves);
      return Mix(snow, Shade(dye, 0.85f + 0.15f * n), 0.55f + 0.3f * mottle);
    };
  };
  Surface(tool, "packed_lip.png", dyed(Hex(0xF0642A)));
  Surface(tool, "packed_landing.png", dyed(Hex(0x2A74E0)));
  Surface(tool, "ice.png", [](float u, float v) {
    float n = TileFbm(u * 4, v * 4, 4, 5, 31);
    float streak = TileFbm(u * 2, v * 16, 2, 3, 32);
    float crack = std::fabs(TileFbm(u * 6, v * 6, 6, 4, 33) - 0.5f) < 0.012f ? 0.18f : 0.0f;
    Rgba deep = Hex(0x4F93CC), light = Hex(0xBCE2FF);
    Rgba c = Mix(deep, light, std::clamp(0.35f + 0.5f * n + 0.3f * (streak - 0.5f), 0.0f, 1.0f));
    return Mix(c, Rgba{1, 1, 1, 1}, crack);
  });
  Surface(tool, "rock.png", [](float u, float v) {
    float n = TileFbm(u * 8, v * 8, 8, 6, 41);
    float grain = TileNoise(u * 96, v * 96, 96, 42);
    float seam = std::fabs(TileFbm(u * 4, v * 4, 4, 4, 43) - 0.5f);
    float shade = 0.3f + 0.28f * n + 0.06f * grain - (seam < 0.03f ? 0.12f : 0.0f);
    return Rgba{shade * 1.06f, shade, shade * 0.9f, 1};
  });
}

// A spruce: stacked, drooping tiers of dark green with snow on their upper edges.
void Conifer(Canvas& c, const Rgba& needles, float snow, int tiers, float slim) {
  float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  c.FillRect(w * 0.46f, h * 0.82f, w * 0.54f, h, Hex(0x5A3A22));
  for (int i = 0; i < tiers; ++i) {
    float t = static_cast<float>(i) / tiers;
    float top = h * (0.02f + 0.8f * t), bottom = h * (0.2f + 0.72f * t);
    float half = w * 0.5f * slim * (0.25f + 0.75f * (i + 1.0f) / tiers);
    Rgba tier = Shade(needles, 0.85f + 0.2f * (i % 2));
    c.FillPolygon({{w / 2, top},
                   {w / 2 + half, bottom},
                   {w / 2 + half * 0.5f, bottom - h * 0.02f},
                   {w / 2, bottom + h * 0.015f},
                   {w / 2 - half * 0.5f, bottom - h * 0.02f},
                   {w / 2 - half, bottom}},
                  tier);
    if (snow > 0) {
      c.FillPolygon({{w / 2, top},
                     {w / 2 + half * 0.55f * snow, top + (bottom - top) * 0.5f},
                     {w / 2, top + (bottom - top) * 0.38f},
                     {w / 2 - half * 0.55f * snow, top + (bottom - top) * 0.5f}},
                    Rgba{0.95f, 0.97f, 1, 0.95f});
    }
  }
}

// The route marker: a tall pole in orange-red and white bands under a bright yellow knob,
// edged dark, so that it reads against white snow in any light.
void Post(const Tool& tool) {
  Canvas c(64, 128);
  c.RoundRect(19, 18, 45, 128, 4, Hex(0x20242A));
  for (int i = 0; i < 7; ++i) {
    const float y = 22.0f + i * 15.2f;
    c.FillRect(22, y, 42, y + 15.2f, i % 2 ? Hex(0xF4F4F0) : Hex(0xFF4A1C));
  }
  c.FillRect(22, 22, 27, 128, Rgba{1, 1, 1, 0.25f});
  c.FillCircle(32, 14, 13, Hex(0x20242A));
  c.FillCircle(32, 14, 10.5f, Hex(0xFFE020));
  c.FillCircle(29, 11, 4, Hex(0xFFFBD0));
  tool.Save(c, "objects/post.png");
}

// The checkpoint flag: a bright red pennant on a grey pole.
void Flag(const Tool& tool) {
  Canvas c(64, 128);
  c.FillRect(28, 8, 36, 128, Hex(0x404850));
  c.FillRect(28, 8, 30, 128, Hex(0x7A8490));
  c.FillPolygon({{36, 10}, {63, 23}, {36, 38}}, Hex(0xFF3322));
  c.FillPolygon({{36, 10}, {63, 23}, {36, 16}}, Hex(0xFF8A70));
  c.FillCircle(32, 7, 5, Hex(0xFFD21F));
  tool.Save(c, "objects/flag.png");
}

// An arch over the route, 256 x 171: the builder spans it over the route's width, its posts
// at the picture's left and right edges, with the banner across their tops.
Canvas Arch(const Tool& tool, const Rgba& banner, const std::string& text) {
  Canvas c(256, 171);
  c.FillRect(8, 20, 24, 171, Hex(0x2E343C));
  c.FillRect(232, 20, 248, 171, Hex(0x2E343C));
  c.FillRect(8, 20, 12, 171, Hex(0x5A646E));
  c.FillRect(232, 20, 236, 171, Hex(0x5A646E));
  c.RoundRect(4, 12, 252, 60, 8, Hex(0x1A1E24));
  c.RoundRect(6, 14, 250, 58, 7, banner);
  const float size = 40;
  const float w = tool.decorative.Width(text, size);
  tool.decorative.Draw(c, text, (256 - w) / 2 + 2, 52, size, Hex(0x1A1E24, 0.6f));
  tool.decorative.Draw(c, text, (256 - w) / 2, 50, size, Rgba{1, 1, 1, 1});
  return c;
}

// The finish arch: a chequered banner with the word on a dark plate in the middle.
Canvas FinishArch(const Tool& tool) {
  Canvas c = Arch(tool, Hex(0xF4F4F4), "");
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 21; ++col) {
      if ((row + col) % 2 == 0) continue;
      const float x = 6 + col * 11.62f, y = 14 + row * 11;
      c.FillRect(x, y, x + 11.62f, std::min(y + 11.0f, 58.0f), Hex(0x16181C));
    }
  }
  c.RoundRect(52, 17, 204, 55, 6, Hex(0xD9432F));
  const float w = tool.decorative.Width("FINISH", 34);
  tool.decorative.Draw(c, "FINISH", (256 - w) / 2, 48, 34, Rgba{1, 1, 1, 1});
  return c;
}

// The arches face up the course, and the game spans their pictures from the course's
// right to its left as the rider sees them: saved mirrored, their words read the right way.
Canvas Mirrored(const Canvas& c) {
  Canvas out(c.Width(), c.Height());
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) out.At(x, y) = c.At(c.Width() - 1 - x, y);
  }
  return out;
}

void Markers(const Tool& tool) {
  Flag(tool);
  Post(tool);
  tool.Save(Mirrored(Arch(tool, Hex(0xD9432F), "START")), "objects/gate.png");
  tool.Save(Mirrored(Arch(tool, Hex(0x2F6FD9), "CHECKPOINT")), "objects/checkpoint.png");
  tool.Save(Mirrored(FinishArch(tool)), "objects/finish.png");
  WriteLandmarks(tool);
}

// A branch and its twigs, forking `depth` more times; dark wood with snow along the tops of
// the thicker limbs.
void Branch(Canvas& c, Point from, float angle, float length, float thick, int depth, Rng& rng,
            const Rgba& wood, float snow) {
  const Point to{from.x + length * std::cos(angle), from.y - length * std::sin(angle)};
  c.Line(from, to, thick, wood);
  if (snow > 0 && thick > 2.5f && std::fabs(std::cos(angle)) > 0.3f) {
    c.Line({from.x, from.y - thick * 0.45f}, {to.x, to.y - thick * 0.45f}, thick * 0.5f * snow,
           Rgba{0.95f, 0.97f, 1, 0.95f});
  }
  if (depth == 0) return;
  const int forks = depth > 2 ? 2 : 3;
  for (int i = 0; i < forks; ++i) {
    const float turn = rng.Range(0.25f, 0.6f) * (i % 2 ? 1.0f : -1.0f) + rng.Range(-0.1f, 0.1f);
    Branch(c, to, angle + turn, length * rng.Range(0.6f, 0.78f), std::max(1.2f, thick * 0.62f),
           depth - 1, rng, wood, snow);
  }
}

// A birch in winter: a slender white trunk ringed with black marks, edged dark so that it
// reads on snow, under a fine purple-brown crown of bare twigs.
void Birch(Canvas& c) {
  Rng rng(501);
  const Rgba twig = Hex(0x4A3038);
  Branch(c, {64, 120}, kPi / 2 + 0.2f, 60, 4, 5, rng, twig, 0.6f);
  Branch(c, {64, 150}, kPi / 2 - 0.35f, 55, 4, 5, rng, twig, 0.6f);
  Branch(c, {64, 100}, kPi / 2 - 0.05f, 70, 3.5f, 5, rng, twig, 0.6f);
  c.FillPolygon({{57, 256}, {71, 256}, {67, 40}, {62, 40}}, Hex(0x1C1A1E));
  c.FillPolygon({{59.5f, 254}, {68.5f, 254}, {65.5f, 44}, {63, 44}}, Hex(0xF2EFE8));
  for (int i = 0; i < 11; ++i) {
    const float y = 60 + i * 17.5f + rng.Range(-4, 4);
    const float w = rng.Range(2, 4.5f);
    c.FillRect(rng.Unit() < 0.5f ? 59 : 63, y, rng.Unit() < 0.5f ? 66 : 69, y + w, Hex(0x26222A));
  }
  c.FillRect(59.5f, 44, 61.5f, 254, Rgba{1, 1, 1, 0.5f});
}

// A larch in winter: the shape of a conifer in bare, orange-brown drooping twigs, lighter
// than a spruce and with little snow on it.
void Larch(Canvas& c) {
  Conifer(c, Hex(0x9A5A2A), 0.35f, 10, 0.8f);
  Rng rng(502);
  const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  for (int i = 0; i < 90; ++i) {
    const float t = rng.Unit();
    const float y = h * (0.06f + 0.76f * t), half = w * 0.42f * (0.15f + 0.85f * t);
    const float x = w / 2 + rng.Range(-half, half);
    c.Line({x, y}, {x + rng.Range(-3, 3), y + rng.Range(6, 12)}, 1.6f, Hex(0x5A2E18));
  }
  c.FillRect(w * 0.47f, h * 0.1f, w * 0.53f, h * 0.84f, Rgba{0.24f, 0.14f, 0.08f, 0.7f});
}

// A bare broad-leaved tree: a dark trunk that forks into a wide crown of branches, snow on
// the upper side of the limbs.
void BareTree(Canvas& c) {
  Rng rng(503);
  const Rgba wood = Hex(0x2E2420);
  c.FillPolygon({{54, 256}, {74, 256}, {68, 150}, {60, 150}}, wood);
  Branch(c, {64, 152}, kPi / 2 + 0.45f, 52, 9, 4, rng, wood, 1);
  Branch(c, {64, 152}, kPi / 2 - 0.4f, 56, 9, 4, rng, wood, 1);
  Branch(c, {64, 156}, kPi / 2 + 0.05f, 64, 8, 4, rng, wood, 1);
}

// A low bush buried in snow: white mounds over dark green showing between them, on a dark
// rim at the ground, so that it stands out from the slope.
void SnowyBush(Canvas& c) {
  Rng rng(504);
  c.FillEllipse(64, 112, 60, 14, Rgba{0.16f, 0.22f, 0.3f, 0.55f});
  for (int i = 0; i < 10; ++i) {
    const float a = i * 2 * kPi / 10;
    c.FillCircle(64 + 40 * std::cos(a), 82 + 22 * std::sin(a), 20,
                 Shade(Hex(0x1E4A30), 0.8f + 0.05f * (i % 3)));
  }
  const Point mounds[] = {{40, 70}, {64, 58}, {88, 68}, {52, 86}, {78, 86}, {28, 92}, {100, 92}};
  for (const Point& m : mounds) {
    const float r = rng.Range(15, 21);
    c.FillCircle(m.x, m.y + 3, r, Hex(0xA8B8D0));
    c.FillCircle(m.x - 2, m.y, r - 1.5f, Hex(0xF4F7FC));
  }
}

// A boulder with snow on its top: grey stone lit from the upper left, a dark foot.
void Boulder(Canvas& c) {
  c.FillEllipse(64, 118, 58, 10, Rgba{0.1f, 0.12f, 0.18f, 0.6f});
  c.FillPolygon({{10, 120}, {18, 70}, {44, 38}, {80, 32}, {108, 52}, {120, 96}, {114, 122}},
                Hex(0x2A2C30));
  c.FillPolygon({{16, 116}, {22, 72}, {46, 42}, {78, 37}, {104, 55}, {114, 96}, {108, 117}},
                Hex(0x6E6E72));
  c.FillPolygon({{22, 72}, {46, 42}, {78, 37}, {60, 70}, {30, 100}}, Hex(0x8E8E94));
  c.FillPolygon({{60, 70}, {104, 55}, {114, 96}, {108, 117}, {70, 110}}, Hex(0x55565C));
  c.FillPolygon({{26, 64}, {46, 40}, {78, 35}, {102, 52}, {84, 56}, {62, 50}, {40, 62}},
                Rgba{0.95f, 0.97f, 1, 1});
}

void Objects(const Tool& tool) {
  Canvas herring(64, 64);
  Rgba body = Hex(0xA9C2D2), back = Hex(0x36658A);
  herring.FillPolygon({{48, 32}, {62, 20}, {58, 32}, {62, 44}}, back);
  herring.FillEllipse(30, 32, 22, 12, body);
  herring.FillEllipse(30, 27, 19, 6, back);
  herring.FillCircle(15, 30, 2.5f, Hex(0x10202A));
  herring.Line({20, 36}, {42, 36}, 1.5f, Rgba{1, 1, 1, 0.7f});
  tool.Save(herring, "objects/herring.png");

  Canvas spruce(128, 256);
  Conifer(spruce, Hex(0x1F5A3A), 1.0f, 7, 0.95f);
  tool.Save(spruce, "objects/spruce.png");
  Canvas fir(128, 256);
  Conifer(fir, Hex(0x2E6B3F), 0.6f, 9, 0.75f);
  tool.Save(fir, "objects/fir.png");
  Canvas shrub(128, 128);
  shrub.FillRect(60, 100, 68, 128, Hex(0x5A3A22));
  for (int i = 0; i < 9; ++i) {
    float a = i * 2 * kPi / 9;
    shrub.FillCircle(64 + 30 * std::cos(a), 70 + 22 * std::sin(a), 22,
                     Shade(Hex(0x3C7A3A), 0.85f + 0.05f * (i % 3)));
  }
  shrub.FillEllipse(64, 50, 30, 10, Rgba{0.95f, 0.97f, 1, 0.9f});
  tool.Save(shrub, "objects/shrub.png");

  Canvas birch(128, 256), larch(128, 256), bare(128, 256), bush(128, 128), boulder(128, 128);
  Birch(birch);
  Larch(larch);
  BareTree(bare);
  SnowyBush(bush);
  Boulder(boulder);
  tool.Save(birch, "objects/birch.png");
  tool.Save(larch, "objects/larch.png");
  tool.Save(bare, "objects/bare_tree.png");
  tool.Save(bush, "objects/snowy_bush.png");
  tool.Save(boulder, "objects/boulder.png");

  Markers(tool);
}

}  // namespace

void WriteTerrains(const Tool& tool) {
  Terrains(tool);
  tool.CopySource("terrains/terrains.lst", "terrains/terrains.lst");
}

void WriteObjects(const Tool& tool) {
  Objects(tool);
  tool.CopySource("objects/object_types.lst", "objects/object_types.lst");
}

void WriteCharacters(const Tool& tool) {
  tool.CopySource("char/characters.lst", "char/characters.lst");
  CSPList characters;
  characters.AddText(tool.ReadSource("char/characters.lst"));
  for (const auto& line : characters) {
    const std::string folder = "char/" + SPGetString(line, "dir", "") + "/";
    for (const char* file :
         {"shape.lst", "start.lst", "finish.lst", "wonrace.lst", "lostrace.lst"}) {
      tool.CopySource(folder + file, folder + file);
    }
    // The chooser shows the portrait at 128 x 128 pixels, scaled with the menus.
    tool.Save(PaintCharacterPortrait(tool.ReadSource(folder + "shape.lst"), 128),
              folder + "preview.png");
  }
}
