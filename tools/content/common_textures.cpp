// The common pictures of the menus and the HUD: logos, gauges, icons, arrows, corners,
// digits, particles and track marks.
#include <algorithm>
#include <cmath>
#include <string>

#include "content_tool.h"

namespace {

const Rgba kWhite{1, 1, 1, 1};
const Rgba kIce = Hex(0xCFEAFF);
const Rgba kDeep = Hex(0x1F4E8C);
const Rgba kYellow = Hex(0xFFE14D);
const Rgba kShadow{0, 0, 0, 0.35f};
// The rim round the HUD's pictures, so that their white and yellow read on a bright sky
// and on snow as well as on a night sky.
const Rgba kHudRim{0.04f, 0.07f, 0.12f, 0.85f};
constexpr float kHudRimWidth = 2;
constexpr float kPi = 3.14159265f;

Point Polar(float cx, float cy, float r, float degrees) {
  float a = degrees * kPi / 180;
  return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

// A six-armed snow crystal.
void Snowflake(Canvas& c, float cx, float cy, float r, float t, const Rgba& col) {
  for (int i = 0; i < 6; ++i) {
    float a = i * 60.0f + 90;
    Point tip = Polar(cx, cy, r, a);
    c.Line({cx, cy}, tip, t, col);
    for (float k : {0.55f, 0.8f}) {
      Point base = Polar(cx, cy, r * k, a);
      c.Line(base, Polar(base.x, base.y, r * 0.28f, a + 40), t * 0.8f, col);
      c.Line(base, Polar(base.x, base.y, r * 0.28f, a - 40), t * 0.8f, col);
    }
  }
  c.FillCircle(cx, cy, t * 1.2f, col);
}

void Logo(const Tool& tool, const std::string& name, int w, int h, float textPx, bool scenery) {
  Canvas c(w, h);
  if (scenery) {
    // Two snowy peaks behind the title, and a swoosh of a run.
    c.FillPolygon({{w * 0.08f, h * 0.78f}, {w * 0.34f, h * 0.12f}, {w * 0.6f, h * 0.78f}},
                  Hex(0x5C7FA8));
    c.FillPolygon({{w * 0.4f, h * 0.78f}, {w * 0.7f, h * 0.2f}, {w * 0.95f, h * 0.78f}},
                  Hex(0x4A6D96));
    c.FillPolygon({{w * 0.34f, h * 0.12f},
                   {w * 0.27f, h * 0.26f},
                   {w * 0.31f, h * 0.24f},
                   {w * 0.34f, h * 0.29f},
                   {w * 0.38f, h * 0.24f},
                   {w * 0.41f, h * 0.26f}},
                  kWhite);
    c.FillPolygon({{w * 0.7f, h * 0.2f},
                   {w * 0.64f, h * 0.32f},
                   {w * 0.68f, h * 0.3f},
                   {w * 0.71f, h * 0.34f},
                   {w * 0.74f, h * 0.3f},
                   {w * 0.76f, h * 0.32f}},
                  kWhite);
  }
  float tw = tool.decorative.Width("Glissade", textPx);
  float x = (w - tw) / 2, base = scenery ? h * 0.72f : h * 0.74f;
  tool.decorative.Draw(c, "Glissade", x + textPx * 0.04f, base + textPx * 0.05f, textPx, kShadow);
  tool.decorative.Draw(c, "Glissade", x - 2, base, textPx, kDeep);
  tool.decorative.Draw(c, "Glissade", x, base - 2, textPx, kWhite);
  c.Line({x, base + textPx * 0.12f}, {x + tw, base + textPx * 0.06f}, textPx * 0.05f, kIce);
  Snowflake(c, x + tw + textPx * 0.25f, base - textPx * 0.55f, textPx * 0.2f, textPx * 0.035f,
            kWhite);
  tool.Save(c, "textures/" + name);
}

void HerringIcon(Canvas& c, float x0, float y0, float w, float h) {
  Rgba body = Hex(0x9FB8C8), back = Hex(0x3F6E8E);
  float cx = x0 + w * 0.45f, cy = y0 + h / 2;
  c.FillPolygon({{x0 + w * 0.78f, cy},
                 {x0 + w, y0 + h * 0.18f},
                 {x0 + w * 0.94f, cy},
                 {x0 + w, y0 + h * 0.82f}},
                back);
  c.FillEllipse(cx, cy, w * 0.38f, h * 0.3f, body);
  c.FillEllipse(cx, cy - h * 0.08f, w * 0.34f, h * 0.16f, back);
  c.FillCircle(x0 + w * 0.2f, cy - h * 0.05f, h * 0.06f, Hex(0x10202A));
}

void Gauges(const Tool& tool) {
  // Painted in the HUD's raw coordinates (y up): row y of the picture is raw y. The dial,
  // its rim included, and the energy bar beside it keep off the picture's edges: the HUD
  // draws the picture whole in the window's corner, and a dial cut by its own picture
  // would look cut by the window.
  const float cx = 58, cy = 62, r = 54, inner = r * 0.66f;
  Canvas sector(128, 128);
  sector.Paint([&](float x, float y) {
    float a = std::atan2(y - cy, x - cx) * 180 / kPi;
    if (a < 0) a += 360;
    float d = std::hypot(x - cx, y - cy);
    // The dial runs from 225 degrees (0 km/h) down to 45 degrees (160 km/h).
    float t = std::clamp((225 - (a < 45 ? a + 360 : a)) / 180, 0.0f, 1.0f);
    Rgba col = t < 0.5f ? Mix(Hex(0x57D16B), Hex(0xFFD84A), t * 2)
                        : Mix(Hex(0xFFD84A), Hex(0xF0503C), (t - 0.5f) * 2);
    float edge = std::clamp(std::min(r - d, d - inner), 0.0f, 1.0f);
    col.a = edge;
    return col;
  });
  tool.Save(sector.Outlined(1.5f, kHudRim), "textures/speed_sector.png");

  Canvas outline(128, 128);
  outline.Ring(cx, cy, r - 1.5f, 3, kWhite);
  outline.Ring(cx, cy, inner - 1, 2.5f, kWhite);
  for (int i = 0; i <= 8; ++i) {
    float a = 225 - i * 22.5f;
    outline.Line(Polar(cx, cy, inner, a), Polar(cx, cy, r * 0.82f, a), 2, Hex(0x203040));
  }
  tool.Save(outline.Outlined(kHudRimWidth, kHudRim), "textures/gauge_outline.png");

  Canvas energy(128, 128);
  energy.RoundRect(116, 3, 125, 106, 4, kWhite);
  tool.Save(energy.Outlined(kHudRimWidth, kHudRim), "textures/energy_bar.png");
}

void Arrows(const Tool& tool) {
  // 2 x 4 cells of 32 x 16: rows 0/1 focused down/up (right column), rows 2/3 down/up with
  // the left column active and the right inactive.
  Canvas c(64, 64);
  auto arrow = [&](int col, int row, bool up, const Rgba& colour) {
    float x0 = col * 32.0f, y0 = row * 16.0f;
    if (up) {
      c.FillPolygon({{x0 + 4, y0 + 13}, {x0 + 16, y0 + 3}, {x0 + 28, y0 + 13}}, colour);
    } else {
      c.FillPolygon({{x0 + 4, y0 + 3}, {x0 + 28, y0 + 3}, {x0 + 16, y0 + 13}}, colour);
    }
  };
  arrow(1, 0, false, kYellow);
  arrow(1, 1, true, kYellow);
  arrow(0, 2, false, kWhite);
  arrow(0, 3, true, kWhite);
  arrow(1, 2, false, Rgba{0.6f, 0.65f, 0.75f, 0.5f});
  arrow(1, 3, true, Rgba{0.6f, 0.65f, 0.75f, 0.5f});
  tool.Save(c, "textures/arrows.png");
}

void WindDial(const Tool& tool) {
  Canvas c(112, 112);
  c.FillCircle(56, 56, 52, Rgba{0.1f, 0.2f, 0.35f, 0.45f});
  c.Ring(56, 56, 52, 3, kWhite);
  for (int i = 0; i < 16; ++i) {
    float len = i % 4 == 0 ? 10 : 5;
    c.Line(Polar(56, 56, 50 - len, i * 22.5f), Polar(56, 56, 50, i * 22.5f),
           i % 4 == 0 ? 2.5f : 1.5f, kWhite);
  }
  tool.Save(c.Outlined(kHudRimWidth, kHudRim), "textures/wind_dial.png");
  Canvas centre(16, 16);
  centre.FillCircle(8, 8, 6.5f, Hex(0x203040));
  centre.FillCircle(8, 8, 4, kWhite);
  tool.Save(centre, "textures/dial_centre.png");
}

// Four 64 x 64 cells in a 128 x 128 picture: left-top, right-top, left-bottom, right-bottom.
template <typename F>
void IconSheet(const Tool& tool, const std::string& file, F&& cell) {
  Canvas c(128, 128);
  for (int i = 0; i < 4; ++i) {
    float x0 = (i % 2) * 64.0f, y0 = (i / 2) * 64.0f;
    c.RoundRect(x0 + 2, y0 + 2, x0 + 62, y0 + 62, 8, Rgba{0.12f, 0.25f, 0.45f, 0.85f});
    cell(c, i, x0 + 32, y0 + 32);
  }
  tool.Save(c, "textures/" + file);
}

void Cloud(Canvas& c, float cx, float cy, float s, const Rgba& col) {
  c.FillCircle(cx - s * 0.5f, cy + s * 0.1f, s * 0.42f, col);
  c.FillCircle(cx + s * 0.1f, cy - s * 0.2f, s * 0.55f, col);
  c.FillCircle(cx + s * 0.6f, cy + s * 0.12f, s * 0.38f, col);
  c.FillRect(cx - s * 0.5f, cy + s * 0.1f, cx + s * 0.6f, cy + s * 0.5f, col);
}

void ConditionIcons(const Tool& tool) {
  IconSheet(tool, "light_icons.png", [](Canvas& c, int i, float x, float y) {
    if (i == 0) {
      for (int k = 0; k < 12; ++k)
        c.Line(Polar(x, y, 17, k * 30.0f), Polar(x, y, 24, k * 30.0f), 3, kYellow);
      c.FillCircle(x, y, 13, kYellow);
    } else if (i == 1) {
      Cloud(c, x - 2, y + 2, 20, Hex(0xC8D2DE));
    } else if (i == 2) {
      c.FillCircle(x, y + 8, 16, Hex(0xFF9A3C));
      c.FillRect(x - 28, y + 10, x + 28, y + 26, Rgba{0.12f, 0.25f, 0.45f, 1});
      c.Line({x - 24, y + 10}, {x + 24, y + 10}, 2, Hex(0xFFC27A));
    } else {
      c.FillCircle(x, y, 16, Hex(0xF4F1D0));
      c.FillCircle(x + 8, y - 6, 15, Rgba{0.12f, 0.25f, 0.45f, 1});
      c.FillCircle(x - 18, y - 18, 1.6f, kWhite);
      c.FillCircle(x + 18, y + 14, 1.4f, kWhite);
    }
  });
  IconSheet(tool, "snow_icons.png", [](Canvas& c, int i, float x, float y) {
    if (i == 0) {
      Snowflake(c, x, y, 14, 2.5f, Rgba{1, 1, 1, 0.35f});
      c.Line({x - 18, y + 18}, {x + 18, y - 18}, 4, Hex(0xF06050));
      return;
    }
    const Point spots[] = {{0, 0}, {-14, -14}, {14, 12}, {-15, 13}, {13, -14}};
    int n = i == 1 ? 1 : i == 2 ? 3 : 5;
    float r = i == 1 ? 16 : 9;
    for (int k = 0; k < n; ++k) Snowflake(c, x + spots[k].x, y + spots[k].y, r, 2.2f, kWhite);
  });
  IconSheet(tool, "wind_icons.png", [](Canvas& c, int i, float x, float y) {
    if (i == 0) {
      c.FillCircle(x, y, 4, kWhite);
      return;
    }
    for (int k = 0; k < i + 1 && k < 4; ++k) {
      float yy = y - 14 + k * 10, len = 30 - (k % 2) * 8;
      c.Line({x - len / 2 - 4, yy}, {x + len / 2, yy}, i == 3 ? 3.5f : 2.5f, kWhite);
      c.Ring(x + len / 2, yy - 4, 4, 2, kWhite);
    }
  });
  IconSheet(tool, "mirror_icons.png", [](Canvas& c, int i, float x, float y) {
    Rgba col = i == 1 ? kYellow : Rgba{1, 1, 1, 0.45f};
    c.Line({x, y - 22}, {x, y + 22}, 2, col);
    c.FillPolygon({{x - 4, y - 12}, {x - 24, y}, {x - 4, y + 12}}, col);
    c.FillPolygon({{x + 4, y - 12}, {x + 24, y}, {x + 4, y + 12}}, col);
  });
  IconSheet(tool, "random_icon.png", [](Canvas& c, int, float x, float y) {
    c.RoundRect(x - 18, y - 18, x + 18, y + 18, 6, kWhite);
    for (Point p : {Point{-9, -9}, Point{0, 0}, Point{9, 9}, Point{9, -9}, Point{-9, 9}}) {
      c.FillCircle(x + p.x, y + p.y, 3.5f, kDeep);
    }
  });
}

void Corners(const Tool& tool) {
  // The top-left corner is painted once and mirrored into the other three.
  Canvas tl(192, 192);
  tl.FillPolygon({{0, 0}, {192, 0}, {150, 16}, {60, 30}, {30, 60}, {16, 150}, {0, 192}},
                 Rgba{1, 1, 1, 0.92f});
  Rng rng(17);
  for (int i = 0; i < 9; ++i) {
    float x = 40 + i * 16 + rng.Range(-3, 3), len = rng.Range(18, 46);
    tl.FillPolygon({{x - 5, 10}, {x + 5, 10}, {x + 0.5f, 10 + len}}, Rgba{0.85f, 0.94f, 1, 0.95f});
  }
  Snowflake(tl, 38, 38, 24, 3, Hex(0x7FB2E0));
  auto mirrored = [&](bool flipX, bool flipY) {
    Canvas out(192, 192);
    for (int y = 0; y < 192; ++y) {
      for (int x = 0; x < 192; ++x) out.At(x, y) = tl.At(flipX ? 191 - x : x, flipY ? 191 - y : y);
    }
    return out;
  };
  tool.Save(mirrored(false, true), "textures/corner_bl.png");
  tool.Save(mirrored(true, true), "textures/corner_br.png");
  tool.Save(tl, "textures/corner_tl.png");
  tool.Save(mirrored(true, false), "textures/corner_tr.png");
}

void SmallPictures(const Tool& tool) {
  Canvas herring(48, 48);
  HerringIcon(herring, 2, 8, 44, 32);
  tool.Save(herring.Outlined(kHudRimWidth, kHudRim), "textures/herring_icon.png");

  Canvas life(32, 64);  // only the upper half is drawn
  life.FillCircle(16, 17, 13, kDeep);
  Snowflake(life, 16, 17, 10, 2, kWhite);
  tool.Save(life.Outlined(1.5f, kHudRim), "textures/life_icon.png");

  Canvas pointer(32, 64);
  pointer.FillPolygon({{1, 1}, {14, 6}, {9, 9}, {12, 60}, {6, 14}, {5, 10}},
                      Rgba{0.78f, 0.9f, 1, 0.95f});
  pointer.Line({1, 1}, {11, 52}, 1.5f, kWhite);
  tool.Save(pointer, "textures/icicle.png");

  Canvas watch(40, 40);
  watch.FillRect(17, 2, 23, 8, kWhite);
  watch.FillCircle(20, 22, 16, kWhite);
  watch.FillCircle(20, 22, 12.5f, kDeep);
  watch.Line({20, 22}, {20, 13}, 2.5f, kWhite);
  watch.Line({20, 22}, {26, 25}, 2.5f, kWhite);
  tool.Save(watch.Outlined(kHudRimWidth, kHudRim), "textures/time_icon.png");

  Canvas box(32, 32);
  box.RoundRect(3, 3, 29, 29, 4, kWhite);
  box.RoundRect(6, 6, 26, 26, 2, Hex(0x597FB2));
  tool.Save(box, "textures/checkbox.png");
  Canvas mark(32, 32);
  mark.Line({8, 16}, {14, 23}, 4, kYellow);
  mark.Line({14, 23}, {26, 6}, 4, kYellow);
  tool.Save(mark, "textures/checkmark.png");

  Canvas progress(32, 128);
  progress.Paint([](float, float y) { return Mix(Hex(0xF05A46), Hex(0x4FA3E0), y / 128); });
  tool.Save(progress, "textures/progress_bar.png");
  Canvas ring(32, 128);
  ring.RoundRect(2, 2, 30, 126, 6, kWhite);
  Canvas frame = ring.Outlined(kHudRimWidth, kHudRim);
  for (int y = 5; y < 123; ++y) {
    for (int x = 5; x < 27; ++x) frame.At(x, y) = Rgba{0.1f, 0.2f, 0.35f, 0.25f};
  }
  tool.Save(frame, "textures/progress_frame.png");
}

void Digits(const Tool& tool) {
  // Eleven glyph cells of 11/128 of the width, 44 pixels each: 0-9 and ':' (a space is
  // drawn as a gap). Each glyph is centred in its own cell and kept, rim included, off its
  // cell's two outermost columns on either side: the HUD draws a whole cell, so ink past
  // its edge would show beside the next glyph.
  Canvas c(512, 72);
  const char glyphs[] = "0123456789:";
  constexpr float kCell = 44, kInk = kCell - 4 - 2 * kHudRimWidth;
  float widest = 0;
  for (int i = 0; i < 11; ++i)
    widest = std::max(widest, tool.plain.Width(std::string(1, glyphs[i]), 62));
  const float size = widest > kInk ? 62 * kInk / widest : 62;
  for (int i = 0; i < 11; ++i) {
    std::string g(1, glyphs[i]);
    float w = tool.plain.Width(g, size);
    tool.plain.Draw(c, g, i * kCell + (kCell - w) / 2, 61, size, kWhite);
  }
  // The rim stays within each glyph's 44-pixel cell.
  tool.Save(c.Outlined(kHudRimWidth, kHudRim), "textures/digits.png");
}

// Four snow clumps in a 2 x 2 grid (the game multiplies them by the light's particle
// colour). Solid to well past the half radius, so that the particles' alpha test keeps
// them round, lit from the top left and shaded blue-grey on the other side, so that spray
// still reads against the white slope; the fourth is a crystal.
void Particles(const Tool& tool) {
  Canvas c(64, 64);
  const Rgba shade = Hex(0x9DB0CC);
  for (int i = 0; i < 4; ++i) {
    float cx = (i % 2) * 32 + 16.0f, cy = (i / 2) * 32 + 16.0f;
    if (i == 3) {
      Snowflake(c, cx, cy, 12, 2.4f, kWhite);
      continue;
    }
    float r = 9.0f + i * 2.5f;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
        float d = std::hypot(dx, dy) / r;
        float light = std::clamp(0.5f - (dx + dy) / (2.8f * r), 0.0f, 1.0f);
        float a = std::clamp((1 - d) * 3.0f, 0.0f, 1.0f);
        c.Blend(static_cast<int>(cx) - 16 + x, static_cast<int>(cy) - 16 + y,
                Mix(shade, kWhite, light), a);
      }
    }
  }
  tool.Save(c, "textures/snow_particles.png");
}

// The falling flakes: four soft white dots in a 2 x 2 grid, from a small one to one as wide
// as its cell, their alpha falling off smoothly from the middle (the game blends them in the
// light's particle colour, a few pixels across).
void Flakes(const Tool& tool) {
  Canvas c(64, 64);
  for (int i = 0; i < 4; ++i) {
    const float cx = (i % 2) * 32 + 16.0f, cy = (i / 2) * 32 + 16.0f, r = 10.0f + i * 1.7f;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16) / r;
        if (d >= 1) continue;
        const float a = std::pow(1 - d * d, 1.6f);
        c.At(static_cast<int>(cx) - 16 + x, static_cast<int>(cy) - 16 + y) = Rgba{1, 1, 1, a};
      }
    }
  }
  tool.Save(c, "textures/snow_flakes.png");
}

void Curtains(const Tool& tool) {
  for (int k = 0; k < 3; ++k) {
    Canvas c(128, 128);
    Rng rng(100 + k);
    int flakes = 60 + k * 50;
    for (int i = 0; i < flakes; ++i) {
      float x = rng.Range(4, 124), y = rng.Range(4, 124), r = rng.Range(0.8f, 1.8f + k * 0.4f);
      c.FillCircle(x, y, r, Rgba{1, 1, 1, rng.Range(0.5f, 0.95f)});
    }
    tool.Save(c, "textures/curtain" + std::to_string(k + 1) + ".png");
  }
}

void TrackMarks(const Tool& tool) {
  // Two grooves seen from above, running along the picture's height, where the boards
  // press into the snow: a blue-grey trough with a bright rim of pushed-up snow on its
  // outer side. The start picture fades in from the top, the end picture out to the bottom.
  auto groove = [&](const std::string& name, bool start, bool stop) {
    Canvas c(64, 64);
    c.Paint([&](float x, float y) {
      float a = 0;
      Rgba col = Hex(0x8193B5);
      for (float centre : {13.0f, 51.0f}) {
        float across = (x - centre) / 7;
        float trough = std::clamp(1 - across * across, 0.0f, 1.0f);
        float rimAt = centre < 32 ? centre - 9 : centre + 9;
        float rim = std::clamp(1 - std::fabs(x - rimAt) / 3, 0.0f, 1.0f);
        if (trough > a) a = trough * 0.9f, col = Hex(0x8193B5);
        if (rim * 0.6f > a) a = rim * 0.6f, col = Hex(0xF4F8FF);
      }
      if (start) a *= std::clamp(y / 40, 0.0f, 1.0f);
      if (stop) a *= std::clamp((64 - y) / 40, 0.0f, 1.0f);
      return Rgba{col.r, col.g, col.b, a};
    });
    tool.Save(c, "textures/" + name);
  };
  groove("track_start.png", true, false);
  groove("track.png", false, false);
  groove("track_stop.png", false, true);
}

}  // namespace

void WriteCommonTextures(const Tool& tool) {
  Logo(tool, "splash_logo.png", 1024, 512, 230, true);
  Logo(tool, "title_logo.png", 1024, 256, 190, false);
  Gauges(tool);
  Arrows(tool);
  WindDial(tool);
  ConditionIcons(tool);
  Corners(tool);
  SmallPictures(tool);
  Digits(tool);
  Particles(tool);
  Flakes(tool);
  Curtains(tool);
  TrackMarks(tool);
}
