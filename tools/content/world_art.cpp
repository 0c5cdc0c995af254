// Terrain surfaces (seamless, 512 x 512) and the pictures of the course objects.
#include <cmath>
#include <string>

#include "character_portrait.h"
#include "content_tool.h"
#include "data/sp_list.h"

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
  Surface(tool, "packed.png", [](float u, float v) {
    float n = TileFbm(u * 6, v * 6, 6, 4, 21);
    float grooves =
        0.5f + 0.5f * std::sin((u * 24 + TileNoise(u * 4, v * 4, 4, 22) * 0.6f) * 2 * kPi);
    float shade = 0.86f + 0.08f * n + 0.02f * grooves;
    return Rgba{shade * 0.94f, shade * 0.96f, std::min(1.0f, shade * 1.05f), 1};
  });
  Surface(tool, "ice.png", [](float u, float v) {
    float n = TileFbm(u * 4, v * 4, 4, 5, 31);
    float streak = TileFbm(u * 2, v * 16, 2, 3, 32);
    float crack = std::fabs(TileFbm(u * 6, v * 6, 6, 4, 33) - 0.5f) < 0.012f ? 0.18f : 0.0f;
    Rgba deep = Hex(0x7FB6DB), light = Hex(0xD8F0FF);
    Rgba c = Mix(deep, light, std::clamp(0.35f + 0.5f * n + 0.3f * (streak - 0.5f), 0.0f, 1.0f));
    return Mix(c, Rgba{1, 1, 1, 1}, crack);
  });
  Surface(tool, "rock.png", [](float u, float v) {
    float n = TileFbm(u * 8, v * 8, 8, 6, 41);
    float grain = TileNoise(u * 96, v * 96, 96, 42);
    float seam = std::fabs(TileFbm(u * 4, v * 4, 4, 4, 43) - 0.5f);
    float shade = 0.42f + 0.3f * n + 0.06f * grain - (seam < 0.03f ? 0.12f : 0.0f);
    return Rgba{shade * 1.02f, shade, shade * 0.96f, 1};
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

  auto pole = [&](const std::string& file, const Rgba& cloth, bool stripes) {
    Canvas c(64, 128);
    c.FillRect(29, 8, 35, 128, Hex(0x404850));
    c.FillPolygon({{35, 10}, {62, 22}, {35, 36}}, cloth);
    if (stripes) {
      for (int i = 0; i < 5; ++i) c.FillRect(29, 44.0f + i * 16, 35, 52.0f + i * 16, Hex(0xF2F2F2));
    }
    tool.Save(c, "objects/" + file);
  };
  pole("flag.png", Hex(0xE8452E), false);
  pole("post.png", Hex(0xF07AD8), true);

  auto arch = [&](const std::string& file, const Rgba& banner, const std::string& text) {
    Canvas c(256, 171);
    c.FillRect(10, 20, 22, 171, Hex(0x3A4048));
    c.FillRect(234, 20, 246, 171, Hex(0x3A4048));
    c.RoundRect(4, 12, 252, 58, 8, banner);
    float w = tool.decorative.Width(text, 40);
    tool.decorative.Draw(c, text, (256 - w) / 2, 50, 40, Rgba{1, 1, 1, 1});
    tool.Save(c, "objects/" + file);
  };
  arch("gate.png", Hex(0xD9432F), "GLISSADE");
  arch("checkpoint.png", Hex(0x2F6FD9), "CHECKPOINT");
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
