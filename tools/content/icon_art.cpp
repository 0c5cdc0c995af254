// The game's icon: a dark bird sliding belly-first down a snowy slope under the menus' blue
// sky, with the splash screen's mountains behind, in a tile with rounded corners. One list
// of shapes in a 512-unit square paints the PNG of every size and writes the SVG, so the
// two never differ; details that would only blur a small icon are left out below a size.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "content_tool.h"

namespace {

constexpr float kUnits = 512;               // the design square
constexpr float kTile0 = 16, kTile1 = 496;  // the rounded tile, inside a small margin
constexpr float kTileRadius = 88;
constexpr float kSlopeLeft = 292, kSlopeRight = 444;  // the snow line's height at x = 0, 512
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

struct IconShape {
  enum Kind { kPolygon, kEllipse } kind;
  std::vector<Point> points;  // a polygon's corners; an ellipse: {centre, {rx, ry}}
  float angle = 0;            // an ellipse's turn in degrees, clockwise on screen
  unsigned rgb = 0;
  int minSize = 0;  // drawn only in icons at least this many pixels wide
};

// A place on the slope: `u` units along it from its left end, `v` units up off the snow.
Point OnSlope(float u, float v) {
  const float a = std::atan2(kSlopeRight - kSlopeLeft, kUnits);
  return {u * std::cos(a) + v * std::sin(a), kSlopeLeft + u * std::sin(a) - v * std::cos(a)};
}

float SlopeDegrees() {
  return std::atan2(kSlopeRight - kSlopeLeft, kUnits) * 180 / static_cast<float>(M_PI);
}

IconShape Ellipse(Point c, float rx, float ry, float angle, unsigned rgb, int minSize = 0) {
  return {IconShape::kEllipse, {c, {rx, ry}}, angle, rgb, minSize};
}

IconShape Polygon(std::vector<Point> p, unsigned rgb, int minSize = 0) {
  return {IconShape::kPolygon, std::move(p), 0, rgb, minSize};
}

void AddBackground(std::vector<IconShape>& s) {
  s.push_back(Polygon({{0, 0}, {kUnits, 0}, {kUnits, kUnits}, {0, kUnits}}, 0x6699CC));
  s.push_back(Polygon({{40, 340}, {196, 118}, {352, 340}}, 0x4A6E99, 24));
  s.push_back(Polygon({{236, 340}, {382, 162}, {528, 340}}, 0x5A80AD, 24));
  s.push_back(Polygon({{196, 118}, {158, 172}, {180, 162}, {198, 184}, {216, 164}, {236, 176}},
                      0xFFFFFF, 48));
  s.push_back(Polygon({{382, 162}, {350, 201}, {368, 194}, {384, 210}, {400, 194}, {416, 204}},
                      0xFFFFFF, 48));
  s.push_back(
      Polygon({{0, kSlopeLeft}, {kUnits, kSlopeRight}, {kUnits, kUnits}, {0, kUnits}}, 0xF4F8FC));
}

void AddBird(std::vector<IconShape>& s) {
  const float turn = SlopeDegrees();
  s.push_back(Ellipse(OnSlope(200, -2), 150, 12, turn, 0xC4D8EC, 32));  // its shadow
  s.push_back(Ellipse(OnSlope(220, 60), 128, 62, turn, 0x1E2A3A));
  s.push_back(Ellipse(OnSlope(232, 34), 100, 28, turn, 0xFFF6E6, 32));
  s.push_back(Ellipse(OnSlope(342, 82), 54, 50, turn, 0x1E2A3A));
  s.push_back(Polygon({OnSlope(384, 100), OnSlope(452, 74), OnSlope(384, 64)}, 0xF29A2E));
  s.push_back(Ellipse(OnSlope(356, 100), 15, 15, 0, 0xFFFFFF, 48));
  s.push_back(Ellipse(OnSlope(360, 100), 7, 7, 0, 0x101418, 48));
  // A flipper swept back, and the feet trailing behind.
  s.push_back(Ellipse(OnSlope(184, 96), 70, 18, turn - 8, 0x33465E, 48));
  s.push_back(Ellipse(OnSlope(88, 40), 30, 12, turn + 10, 0xF29A2E, 24));
  s.push_back(Ellipse(OnSlope(96, 20), 30, 12, turn, 0xF29A2E, 48));
}

void AddSpray(std::vector<IconShape>& s) {
  const struct {
    float u, v, r;
  } kFlakes[] = {{466, 26, 12}, {490, 54, 9}, {488, 10, 8}, {512, 32, 7}, {506, 76, 6}};
  for (const auto& f : kFlakes) s.push_back(Ellipse(OnSlope(f.u, f.v), f.r, f.r, 0, 0xFFFFFF, 64));
  for (int i = 0; i < 3; ++i) {
    float v = 70 + 30 * static_cast<float>(i), u0 = 20 + 26 * static_cast<float>(i % 2);
    s.push_back(
        Polygon({OnSlope(u0, v), OnSlope(u0 + 90, v + 2), OnSlope(u0 + 90, v - 4)}, 0xDCE8F4, 64));
  }
}

std::vector<IconShape> IconShapes() {
  std::vector<IconShape> s;
  AddBackground(s);
  AddBird(s);
  AddSpray(s);
  return s;
}

// An ellipse as a polygon of many corners, for the painter's polygon fill.
std::vector<Point> EllipseOutline(const IconShape& e) {
  const Point c = e.points[0], r = e.points[1];
  const float a = e.angle * static_cast<float>(M_PI) / 180;
  std::vector<Point> out;
  for (int i = 0; i < 96; ++i) {
    float t = static_cast<float>(i) * 2 * static_cast<float>(M_PI) / 96;
    float x = r.x * std::cos(t), y = r.y * std::sin(t);
    out.push_back(
        {c.x + x * std::cos(a) - y * std::sin(a), c.y + x * std::sin(a) + y * std::cos(a)});
  }
  return out;
}

Canvas PaintIcon(const std::vector<IconShape>& shapes, int size) {
  const float k = static_cast<float>(size) / kUnits;
  Canvas scene(size, size);
  for (const IconShape& shape : shapes) {
    if (size < shape.minSize) continue;
    std::vector<Point> p = shape.kind == IconShape::kEllipse ? EllipseOutline(shape) : shape.points;
    for (Point& q : p) q = {q.x * k, q.y * k};
    scene.FillPolygon(p, Hex(shape.rgb));
  }
  // Everything outside the rounded tile is cut away, edges anti-aliased by the tile's cover.
  Canvas tile(size, size);
  tile.RoundRect(kTile0 * k, kTile0 * k, kTile1 * k, kTile1 * k, kTileRadius * k, Hex(0xFFFFFF));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) scene.At(x, y).a *= tile.At(x, y).a;
  }
  return scene;
}

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  return buf;
}

std::string Colour(unsigned rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", rgb & 0xFFFFFF);
  return buf;
}

std::string SvgShape(const IconShape& shape) {
  if (shape.kind == IconShape::kEllipse) {
    const Point c = shape.points[0], r = shape.points[1];
    return "    <ellipse cx=\"" + Number(c.x) + "\" cy=\"" + Number(c.y) + "\" rx=\"" +
           Number(r.x) + "\" ry=\"" + Number(r.y) + "\" transform=\"rotate(" + Number(shape.angle) +
           " " + Number(c.x) + " " + Number(c.y) + ")\" fill=\"" + Colour(shape.rgb) + "\"/>\n";
  }
  std::string points;
  for (const Point& p : shape.points) {
    points += (points.empty() ? "" : " ") + Number(p.x) + "," + Number(p.y);
  }
  return "    <polygon points=\"" + points + "\" fill=\"" + Colour(shape.rgb) + "\"/>\n";
}

std::string IconSvg(const std::vector<IconShape>& shapes) {
  const std::string side = Number(kTile1 - kTile0);
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" "
      "viewBox=\"0 0 512 512\">\n"
      "  <title>Glissade</title>\n"
      "  <defs>\n    <clipPath id=\"tile\">\n      <rect x=\"" +
      Number(kTile0) + "\" y=\"" + Number(kTile0) + "\" width=\"" + side + "\" height=\"" + side +
      "\" rx=\"" + Number(kTileRadius) + "\"/>\n    </clipPath>\n  </defs>\n" +
      "  <g clip-path=\"url(#tile)\">\n";
  for (const IconShape& shape : shapes) svg += SvgShape(shape);
  return svg + "  </g>\n</svg>\n";
}

}  // namespace

void WriteIcons(const Tool& tool) {
  const std::vector<IconShape> shapes = IconShapes();
  for (int size : kSizes) {
    tool.Save(PaintIcon(shapes, size), "icons/glissade_" + std::to_string(size) + ".png");
  }
  tool.WriteText("icons/glissade.svg", IconSvg(shapes));
}
