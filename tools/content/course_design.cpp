// Reading a course description and laying out its route.
//
// Records (distances in metres down the course from its top edge, x across it):
//   *[course]  width, length, play_length, angle, starty, and author, env, theme,
//              finish_brake, use_keyframe as course.dim has them
//   *[text]    desc, and desc-/name- variants per language code, as course.dim has them
//   *[start]   x, blend: where the route's centre line starts
//   *[leg]     to, heading, half: from the end of the leg before to `to`, the centre line
//              runs `heading` degrees off the fall line and the route is 2 x `half` wide;
//              heading and width blend into the next leg's over `blend` metres (20)
//   *[fork]    from, to, apart, left, right, island: the route splits into two branches
//              whose centres lie `apart` metres apart, `left` and `right` their half
//              widths, trees at `island` per square metre between them (0.05)
//   *[jump]    at, height, length, drop, landing, herring: a kicker of `length` and
//              `height` whose lip is at `at`, then a landing slope that falls `drop`
//              metres below the slope over `landing` metres; `herring` on the outrun
//   *[pitch]   from, to, angle: the slope there, degrees (the course's angle elsewhere)
//   *[dip]     at, length, depth: a hollow (a crest when depth is negative)
//   *[bumps]   from, to, height, spacing: moguls on the route
//   *[patch]   terrain, from, to, lane, offset, half: ice, rock, packed or snow
//   *[herring] at, count, step, lane, offset, tag: a line of herring
//   *[woods]   from, to, density, clear: trees off the route, with clearings
//   *[edge]    from, to, step: trees lining the route's edges, closing a narrow
//   *[slalom]  from, to, step, gap, lane: trees in the lane, left and right in turn
//   *[tree]    at, offset, lane: one tree
//   *[checkpoint] at;  *[landmark] kind, at, side, away, size
// A lane is "main", or inside a fork "left" or "right"; offsets are from its centre.
#include <algorithm>
#include <cmath>

#include "course_design.h"
#include "data/sp_list.h"

namespace {

struct Leg {
  double to, heading, half;
};

// A value set per leg, blended over `blend` metres around each leg's end; the first leg's
// holds from the start.
double Blended(const std::vector<Leg>& legs, double blend, double z, double Leg::*field) {
  double value = legs.front().*field;
  for (std::size_t i = 1; i < legs.size(); ++i) {
    const double begin = legs[i - 1].to;
    value += (legs[i].*field - value) * Smoothstep(begin - blend / 2, begin + blend / 2, z);
  }
  return value;
}

void LayOutRoute(CourseDesign& c, double startX, const std::vector<Leg>& legs, double blend) {
  c.route.assign(static_cast<std::size_t>(c.ny), RouteRow{});
  double x = startX;
  for (int r = 0; r < c.ny; ++r) {
    RouteRow& row = c.route[static_cast<std::size_t>(r)];
    row.heading = Blended(legs, blend, r, &Leg::heading);
    row.lanes[0] = {x, Blended(legs, blend, r, &Leg::half)};
    x += std::tan(row.heading * M_PI / 180);
  }
}

void SplitForks(CourseDesign& c) {
  for (const auto& f : c.features) {
    if (SPFindTag(f, "fork") < 0) continue;
    const double from = RecordNumber(f, "from", 0), to = RecordNumber(f, "to", 0),
                 apart = RecordNumber(f, "apart", 20);
    const double split = std::min(40.0, (to - from) / 3);
    c.forks.push_back({from, to});
    for (int r = std::max(0, static_cast<int>(from)); r <= std::min<int>(c.ny - 1, to); ++r) {
      RouteRow& row = c.route[static_cast<std::size_t>(r)];
      const double s = Smoothstep(from, from + split, r) * (1 - Smoothstep(to - split, to, r));
      const Lane main = row.lanes[0];
      row.count = 2;
      row.lanes[0] = {main.x - s * apart / 2,
                      main.half + s * (RecordNumber(f, "left", 6) - main.half)};
      row.lanes[1] = {main.x + s * apart / 2,
                      main.half + s * (RecordNumber(f, "right", 6) - main.half)};
    }
  }
}

}  // namespace

double RecordNumber(const std::string& line, const char* tag, double def) {
  return SPGetFloat(line, tag, static_cast<float>(def));
}

bool RecordIs(const std::string& line, const char* kind) {
  return SPFindTag(line, kind) >= 0;
}

double Smoothstep(double a, double b, double x) {
  const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

bool RouteRow::InRoute(double x) const {
  for (int i = 0; i < count; ++i) {
    if (std::fabs(x - lanes[i].x) <= lanes[i].half) return true;
  }
  return false;
}

Lane RouteRow::Pick(const std::string& lane) const {
  if (count == 2 && lane == "left") return lanes[0];
  if (count == 2 && lane == "right") return lanes[1];
  if (count == 1) return lanes[0];
  const double left = lanes[0].x - lanes[0].half, right = lanes[1].x + lanes[1].half;
  return {(left + right) / 2, (right - left) / 2};
}

const RouteRow& CourseDesign::RowAt(double z) const {
  const int r = std::clamp(static_cast<int>(std::lround(z)), 0, ny - 1);
  return route[static_cast<std::size_t>(r)];
}

void ReadTreeKinds(const std::string& names, CourseDesign& c) {
  std::istringstream in(names);
  std::string kinds[3];
  if (in >> kinds[0] >> kinds[1] >> kinds[2]) {
    for (int i = 0; i < 3; ++i) c.trees[i] = kinds[i];
    c.treesNamed = true;
  }
}

bool ReadCourseDesign(const std::string& dir, const std::string& source, CourseDesign& c,
                      std::string& error) {
  c.dir = dir;
  CSPList list;
  list.AddText(source);
  std::vector<Leg> legs;
  double startX = -1, blend = 20;
  for (const auto& line : list) {
    if (SPFindTag(line, "course") >= 0) {
      c.width = RecordNumber(line, "width", 60);
      c.length = RecordNumber(line, "length", 600);
      c.playLength = RecordNumber(line, "play_length", c.length - 40);
      c.angle = RecordNumber(line, "angle", 12);
      c.starty = RecordNumber(line, "starty", 6);
      c.playWidth = c.width - 10;
      c.env = SPGetString(line, "env", "");
      c.light = SPGetString(line, "light", "sunny");
      c.previewAt = RecordNumber(line, "preview", -1);
      ReadTreeKinds(SPGetString(line, "trees", ""), c);
      for (const char* tag : {"author", "env", "theme", "finish_brake", "use_keyframe"}) {
        if (SPFindTag(line, tag) >= 0)
          c.headerRest += "[" + std::string(tag) + "]" + SPGetString(line, tag, "");
      }
    } else if (SPFindTag(line, "text") >= 0) {
      c.text = "*" + line.substr(line.find("[text]") + 6);
    } else if (SPFindTag(line, "start") >= 0) {
      startX = RecordNumber(line, "x", c.width / 2);
      blend = RecordNumber(line, "blend", 20);
    } else if (SPFindTag(line, "leg") >= 0) {
      legs.push_back({RecordNumber(line, "to", 0), RecordNumber(line, "heading", 0),
                      RecordNumber(line, "half", 8)});
    } else if (SPFindTag(line, "jump") >= 0) {
      c.jumps.push_back({RecordNumber(line, "at", 0), RecordNumber(line, "height", 1.4),
                         RecordNumber(line, "length", 12), RecordNumber(line, "drop", 3),
                         RecordNumber(line, "landing", 24)});
      c.features.push_back(line);
    } else {
      c.features.push_back(line);
    }
  }
  c.nx = static_cast<int>(std::lround(c.width)) + 1;
  c.ny = static_cast<int>(std::lround(c.length)) + 1;
  if (legs.empty() || startX < 0) {
    error = dir + ": a course needs a [start] and at least one [leg]";
    return false;
  }
  LayOutRoute(c, startX, legs, blend);
  SplitForks(c);
  c.startx = c.RowAt(c.starty).lanes[0].x;
  for (int r = 0; r <= std::min<int>(c.ny - 1, c.playLength); ++r) {
    const RouteRow& row = c.route[static_cast<std::size_t>(r)];
    for (int i = 0; i < row.count; ++i) {
      const Lane& l = row.lanes[i];
      if (l.x - l.half < (c.width - c.playWidth) / 2 + 2 ||
          l.x + l.half > (c.width + c.playWidth) / 2 - 2) {
        error = dir + ": the route leaves the play strip at " + std::to_string(r) + " m";
        return false;
      }
    }
  }
  return true;
}
