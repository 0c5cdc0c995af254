// The players' avatars (twelve round portraits of snow animals) and the credits list.
#include <cstdio>
#include <string>

#include "content_tool.h"

namespace {

enum class Ears { None, Round, Pointed, Long, Tufts };
enum class Snout { Beak, Nose, Whiskers };

// Colours are 0xRRGGBB values read through Hex. accent colours both the snout and, when scarf is
// set, the scarf.
struct Portrait {
  unsigned background, fur, face;
  Ears ears;
  Snout snout;
  unsigned accent;  // beak, nose or scarf
  bool scarf;
};

// Twelve animals; the first two are the default players' (a puffin and a hare).
constexpr Portrait kPortraits[12] = {
    {0x3A78C2, 0x17171C, 0xF2F2F5, Ears::None, Snout::Beak, 0xF06A1E, false},
    {0x8EC6E8, 0xE9E4DA, 0xFFFFFF, Ears::Long, Snout::Nose, 0xE88AA0, false},
    {0x2F8F6B, 0xC8622A, 0xF4E6D2, Ears::Pointed, Snout::Nose, 0x1E1E1E, false},
    {0x5A4FA0, 0xE8EEF4, 0xFFFFFF, Ears::Round, Snout::Nose, 0x222222, true},
    {0xC9503C, 0x7A8088, 0xBFC5CC, Ears::None, Snout::Whiskers, 0x2A2A2A, false},
    {0x2A5C8C, 0x8B6A4A, 0xD9C2A0, Ears::Tufts, Snout::Beak, 0xE0B030, false},
    {0xD08A2C, 0x5B3A24, 0xA07A58, Ears::Round, Snout::Nose, 0x1A1A1A, true},
    {0x3E9AA6, 0xF4F4F0, 0xFFFFFF, Ears::Pointed, Snout::Whiskers, 0x303030, false},
    {0x8C3A6E, 0x2C2C34, 0xEDEDED, Ears::None, Snout::Beak, 0xF2C230, true},
    {0x4C8A3A, 0xB8B0A0, 0xE6E0D4, Ears::Long, Snout::Nose, 0x303030, true},
    {0x1F4A78, 0xF7F7FA, 0xDDE6F0, Ears::Tufts, Snout::Beak, 0x8A8A8A, false},
    {0xB8763A, 0xE0D0B0, 0xFFF4E0, Ears::Round, Snout::Whiskers, 0xD04848, true},
};

// Runs before the head circle in Paint, so the head covers each ear's base and only the tips show.
// The inner colour is the fur mixed halfway with pink. Tufts get no inner part.
void PaintEars(Canvas& c, const Portrait& p) {
  const Rgba fur = Hex(p.fur), inner = Mix(Hex(p.fur), Hex(0xF0A0B0), 0.5f);
  switch (p.ears) {
    case Ears::None:
      break;
    case Ears::Round:
      for (float x : {38.0f, 90.0f}) {
        c.FillCircle(x, 36, 15, fur);
        c.FillCircle(x, 36, 8, inner);
      }
      break;
    case Ears::Pointed:
      c.FillPolygon({{26, 56}, {34, 14}, {56, 38}}, fur);
      c.FillPolygon({{102, 56}, {94, 14}, {72, 38}}, fur);
      c.FillPolygon({{33, 48}, {36, 24}, {50, 40}}, inner);
      c.FillPolygon({{95, 48}, {92, 24}, {78, 40}}, inner);
      break;
    case Ears::Long:
      c.FillEllipse(48, 22, 9, 26, fur);
      c.FillEllipse(80, 22, 9, 26, fur);
      c.FillEllipse(48, 24, 4, 18, inner);
      c.FillEllipse(80, 24, 4, 18, inner);
      break;
    case Ears::Tufts:
      c.FillPolygon({{34, 44}, {30, 18}, {52, 36}}, fur);
      c.FillPolygon({{94, 44}, {98, 18}, {76, 36}}, fur);
      break;
  }
}

// Runs after the face ellipse. The beak's upper triangle is shaded 1.15 to lighten it, and the
// nose sits on a muzzle pad a little darker than the face. The whiskers are two lines per side:
// with dy = -3 the left one runs from (60, 77) to (36, 70).
void PaintSnout(Canvas& c, const Portrait& p) {
  const Rgba accent = Hex(p.accent);
  switch (p.snout) {
    case Snout::Beak:
      c.FillPolygon({{54, 68}, {74, 68}, {64, 88}}, accent);
      c.FillPolygon({{54, 68}, {74, 68}, {64, 76}}, Shade(accent, 1.15f));
      break;
    case Snout::Nose:
      c.FillEllipse(64, 78, 12, 9, Shade(Hex(p.face), 0.92f));
      c.FillEllipse(64, 73, 6, 4, accent);
      break;
    case Snout::Whiskers:
      c.FillEllipse(64, 76, 6, 4, accent);
      for (float dy : {-3.0f, 3.0f}) {
        c.Line({60, 80 + dy}, {36, 76 + 2 * dy}, 1.2f, Hex(0x202020));
        c.Line({68, 80 + dy}, {92, 76 + 2 * dy}, 1.2f, Hex(0x202020));
      }
      break;
  }
}

// Each fill covers the ones before it, so the order matters: sky, flakes, ears, shoulders, head,
// face, eyes, snout, then scarf.
Canvas Paint(const Portrait& p) {
  Canvas c(128, 128);
  c.Paint([&](float, float y) {
    // t runs from 0 on the top row to 1 at the bottom, and is the weight Mix gets between the
    // lighter (1.2) and the darker (0.8) shade.
    const float t = y / 128.0f;
    return Mix(Shade(Hex(p.background), 1.2f), Shade(Hex(p.background), 0.8f), t);
  });
  for (int i = 0; i < 14; ++i) {  // a few flakes behind the animal
    // Positions come from multiples of 37 and 53 taken modulo 120 and then offset by 4, so centres
    // stay within 4..123. For example, i = 1 gives (41, 57). Radii cycle through 1.5, 2.5 and 3.5,
    // and every avatar gets the same flakes.
    c.FillCircle(static_cast<float>((i * 37) % 120 + 4), static_cast<float>((i * 53) % 120 + 4),
                 1.5f + (i % 3), Rgba{1, 1, 1, 0.55f});
  }
  PaintEars(c, p);
  // Centred at y = 122 with a radius of 30, this runs past the 128-pixel edge and is cut off,
  // leaving only the upper curve.
  c.FillEllipse(64, 122, 42, 30, Hex(p.fur));  // shoulders
  c.FillCircle(64, 62, 36, Hex(p.fur));
  c.FillEllipse(64, 70, 26, 24, Hex(p.face));
  for (float x : {52.0f, 76.0f}) {
    c.FillCircle(x, 58, 6, Hex(0x101014));
    // The highlight sits 2 pixels right of and 2 above each pupil's centre.
    c.FillCircle(x + 2, 56, 2, Rgba{1, 1, 1, 1});
  }
  PaintSnout(c, p);
  if (p.scarf) {
    c.RoundRect(30, 98, 98, 110, 5, Hex(p.accent));
    c.RoundRect(74, 104, 86, 126, 4, Shade(Hex(p.accent), 0.85f));
  }
  return c;
}

}  // namespace

// Saves the twelve portraits in table order as avatar01.png to avatar12.png, since %02d pads i + 1
// to two digits.
void WritePlayers(const Tool& tool) {
  tool.CopySource("players/avatars.lst", "players/avatars.lst");
  // The bound of 12 must match the size of kPortraits.
  for (int i = 0; i < 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "players/avatar%02d.png", i + 1);
    tool.Save(Paint(kPortraits[i]), name);
  }
  tool.CopySource("credits.lst", "credits.lst");
}
