// Shaping a designed course: the relief under the route, the terrain types, the trees,
// herring, markers and landmarks.
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "course_design.h"
#include "data/sp_list.h"

namespace {

std::size_t At(const CourseDesign& c, int col, int r) {
  return static_cast<std::size_t>(r) * c.nx + col;
}

// The rise of the ground over the overall slope along the course, per row: the pitches
// (steeper ground falls faster) and the jumps' landing drops, less the straight line from
// the first row to the last, so that the course keeps its overall angle.
std::vector<double> SlopeProfile(const CourseDesign& c) {
  std::vector<double> localAngle(static_cast<std::size_t>(c.ny), c.angle);
  for (const auto& f : c.features) {
    if (!RecordIs(f, "pitch")) continue;
    const double from = RecordNumber(f, "from", 0), to = RecordNumber(f, "to", 0),
                 angle = RecordNumber(f, "angle", c.angle);
    for (int r = 0; r < c.ny; ++r) {
      const double s = Smoothstep(from - 8, from + 8, r) * (1 - Smoothstep(to - 8, to + 8, r));
      localAngle[static_cast<std::size_t>(r)] += s * (angle - c.angle);
    }
  }
  std::vector<double> rise(static_cast<std::size_t>(c.ny), 0);
  const double base = std::tan(c.angle * M_PI / 180);
  for (int r = 1; r < c.ny; ++r) {
    const double local = std::tan(localAngle[static_cast<std::size_t>(r)] * M_PI / 180);
    rise[static_cast<std::size_t>(r)] = rise[static_cast<std::size_t>(r) - 1] + base - local;
  }
  for (const Jump& j : c.jumps) {
    for (int r = 0; r < c.ny; ++r)
      rise[static_cast<std::size_t>(r)] -= j.drop * Smoothstep(j.lip, j.lip + j.landing, r);
  }
  const double end = rise.back();
  for (int r = 0; r < c.ny; ++r) rise[static_cast<std::size_t>(r)] -= end * r / (c.ny - 1);
  return rise;
}

// A jump's kicker over the route: up to the lip, then down the landing slope to the
// slope's level (the drop below it is part of the slope profile). Zero beside the route.
double Kicker(const CourseDesign& c, const Jump& j, double x, int r) {
  if (r < j.lip - j.length || r > j.lip + j.landing) return 0;
  const Lane lane = c.RowAt(r).Pick("main");
  const double side = 1 - Smoothstep(lane.half + 2, lane.half + 6, std::fabs(x - lane.x));
  if (r <= j.lip) return side * j.height * std::pow((r - (j.lip - j.length)) / j.length, 1.6);
  return side * j.height * (1 - Smoothstep(j.lip, j.lip + j.landing * 0.6, r));
}

double Dips(const CourseDesign& c, int r) {
  double h = 0;
  for (const auto& f : c.features) {
    if (!RecordIs(f, "dip")) continue;
    const double at = RecordNumber(f, "at", 0), half = RecordNumber(f, "length", 20) / 2;
    if (std::fabs(r - at) < half)
      h -= RecordNumber(f, "depth", 1) * 0.5 * (1 + std::cos(M_PI * (r - at) / half));
  }
  return h;
}

// Moguls on the route: a field of bumps `spacing` metres apart, fading in and out.
double Bumps(const CourseDesign& c, double x, int r) {
  double h = 0;
  for (const auto& f : c.features) {
    const double from = RecordNumber(f, "from", 0), to = RecordNumber(f, "to", 0);
    if (!RecordIs(f, "bumps") || r < from || r > to) continue;
    const Lane lane = c.RowAt(r).Pick("main");
    const double s = RecordNumber(f, "spacing", 9), height = RecordNumber(f, "height", 0.8);
    const double fade = Smoothstep(from, from + 10, r) * (1 - Smoothstep(to - 10, to, r)) *
                        (1 - Smoothstep(lane.half, lane.half + 4, std::fabs(x - lane.x)));
    h += fade * height * 0.5 *
         (1 + std::sin(2 * M_PI * r / s) * std::cos(2 * M_PI * (x - lane.x) / s));
  }
  return h;
}

void ShapeRelief(CourseDesign& c) {
  c.relief.assign(static_cast<std::size_t>(c.nx) * c.ny, 0);
  const std::vector<double> rise = SlopeProfile(c);
  const double margin = (c.width - c.playWidth) / 2;
  for (int r = 0; r < c.ny; ++r) {
    const double rowHeight = rise[static_cast<std::size_t>(r)] + Dips(c, r);
    for (int col = 0; col < c.nx; ++col) {
      const double x = col;
      // Walls at the edges keep the rider on the course; small waves everywhere.
      double h =
          rowHeight + 0.35 * std::pow(std::max(0.0, margin + 2 - std::min(x, c.width - x)), 1.3);
      h += 0.5 *
           (TileFbm(static_cast<float>(x / 23), static_cast<float>(r / 23.0), 64, 4, 99) - 0.5);
      for (const Jump& j : c.jumps) h += Kicker(c, j, x, r);
      h += Bumps(c, x, r);
      c.relief[At(c, col, r)] = h;
    }
  }
}

// Each jump's lip is dyed across the packed route for its last 2 m, and its landing slope
// from 40 % of its length to its end, as the groomers mark them: the rider sees from afar
// where to take off and where to come down. Dyed snow runs as the packed snow does.
void MarkJumps(CourseDesign& c) {
  for (const Jump& j : c.jumps) {
    for (int r = std::max(0, static_cast<int>(j.lip - 2));
         r <= std::min<int>(c.ny - 1, static_cast<int>(j.lip + j.landing)); ++r) {
      const bool lip = r <= j.lip, landing = r >= j.lip + j.landing * 0.4;
      if (!lip && !landing) continue;
      for (int col = 0; col < c.nx; ++col) {
        std::string& t = c.terrain[At(c, col, r)];
        if (t == "packed") t = lip ? "lip" : "landing";
      }
    }
  }
}

void PaintTerrain(CourseDesign& c) {
  c.terrain.assign(c.relief.size(), "snow");
  for (int r = 0; r < c.ny; ++r) {
    const RouteRow& row = c.route[static_cast<std::size_t>(r)];
    for (int col = 0; col < c.nx; ++col) {
      std::string& t = c.terrain[At(c, col, r)];
      for (int i = 0; i < row.count; ++i) {
        if (std::fabs(col - row.lanes[i].x) < row.lanes[i].half * 0.85) t = "packed";
      }
      for (const auto& f : c.features) {
        if (!RecordIs(f, "patch") || r < RecordNumber(f, "from", 0) || r > RecordNumber(f, "to", 0))
          continue;
        const Lane lane = row.Pick(SPGetString(f, "lane", "main"));
        const double d = std::fabs(col - lane.x - RecordNumber(f, "offset", 0));
        // Ragged edges, so patches look natural.
        const double ragged =
            1.5 * TileNoise(static_cast<float>(col / 3.0), static_cast<float>(r / 3.0), 512, 5);
        if (d < RecordNumber(f, "half", lane.half) + ragged - 0.75)
          t = SPGetString(f, "terrain", "ice");
      }
    }
  }
  MarkJumps(c);
}

}  // namespace

void PlaceCourseObjects(CourseDesign& c, Rng& rng);

void ShapeCourse(CourseDesign& c, unsigned seed) {
  ShapeRelief(c);
  PaintTerrain(c);
  Rng rng(seed);
  PlaceCourseObjects(c, rng);
  // The elevation picture holds the relief in 255 steps of scale/255 metres around its
  // middle: the scale is the relief's range with a little room.
  const auto [lo, hi] = std::minmax_element(c.relief.begin(), c.relief.end());
  c.scale = std::ceil(std::max(6.0, (*hi - *lo) * 1.04 + 0.5));
  const double middle = (*hi + *lo) / 2;
  for (double& h : c.relief) h -= middle;
}
