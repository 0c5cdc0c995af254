// The objects of a designed course: herring lines, the markers that show the route (start
// and finish arches, checkpoints with their flags, posts along bends and narrows), the
// landmarks, and the trees that shape the route (slalom trees, single trees, edges that
// close a narrow, islands between a fork's branches, woods with clearings).
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "course_design.h"
#include "data/sp_list.h"

namespace {

// Places objects and keeps a map of the ground they take, so that trees keep clear of
// herring, markers and each other.
class Placer {
 public:
  Placer(CourseDesign& c, Rng& rng)
      : c_(c), rng_(rng), taken_(static_cast<std::size_t>(c.nx) * c.ny, false) {}

  bool Free(double x, double z, double clearance) const {
    const int reach = static_cast<int>(std::ceil(clearance));
    const int cx = static_cast<int>(std::lround(x)), cz = static_cast<int>(std::lround(z));
    for (int r = std::max(0, cz - reach); r <= std::min(c_.ny - 1, cz + reach); ++r) {
      for (int col = std::max(0, cx - reach); col <= std::min(c_.nx - 1, cx + reach); ++col) {
        if (taken_[Index(col, r)] && std::hypot(col - x, r - z) < clearance) return false;
      }
    }
    return true;
  }

  void Put(double x, double z, const std::string& type, double height, double diam,
           const std::string& tag = "") {
    const int col = std::clamp(static_cast<int>(std::lround(x)), 0, c_.nx - 1);
    const int r = std::clamp(static_cast<int>(std::lround(z)), 0, c_.ny - 1);
    c_.objects.push_back(
        {col, r, type, std::round(height * 10) / 10, std::round(diam * 10) / 10, tag});
    taken_[Index(col, r)] = true;
  }

  // A tree of the course's three kinds (the conifer, the second tree, the low one) of the
  // size the game's tree settings give at their defaults. Trees of the woods keep 2.2 m
  // from anything placed. Trees set on the route keep 1.5 m and are young conifers of one
  // size, so that a gap the course leaves stays open.
  void Tree(double x, double z, double clearance = 2.2) {
    if (x < 1 || x > c_.width - 1 || z < 0 || z > c_.length || !Free(x, z, clearance)) return;
    if (clearance < 2) {
      Put(x, z, c_.trees[0], 4.2, 2.4);
      return;
    }
    const float pick = rng_.Unit();
    const std::string& type = c_.trees[pick < 0.45f ? 0 : pick < 0.8f ? 1 : 2];
    const double base = pick < 0.45f ? 2.5 : pick < 0.8f ? 3.0 : 1.2;
    const double v = 1.41, b = base * 1.8;
    const double height = b / v + rng_.Unit() * (v * b - b / v);
    const double diam = height / 1.4 + rng_.Unit() * (height - height / 1.4) * 0.6;
    Put(x, z, type, height, diam);
  }

  Rng& rng() { return rng_; }

 private:
  std::size_t Index(int col, int r) const { return static_cast<std::size_t>(r) * c_.nx + col; }
  CourseDesign& c_;
  Rng& rng_;
  std::vector<bool> taken_;
};

std::string HerringTag(const std::string& line, const RouteRow& row, const std::string& lane) {
  std::string tag = SPGetString(line, "tag", "");
  if (!tag.empty()) return tag;
  return row.count == 2 && (lane == "left" || lane == "right") ? "branch" : "line";
}

void PlaceHerring(CourseDesign& c, Placer& p) {
  for (const auto& f : c.features) {
    if (!RecordIs(f, "herring")) continue;
    const std::string lane = SPGetString(f, "lane", "main");
    const double at = RecordNumber(f, "at", 0), step = RecordNumber(f, "step", 5),
                 offset = RecordNumber(f, "offset", 0);
    for (int i = 0; i < SPGetInt(f, "count", 5); ++i) {
      const double z = at + i * step;
      const RouteRow& row = c.RowAt(z);
      p.Put(row.Pick(lane).x + offset, z, "herring", 1, 1, HerringTag(f, row, lane));
    }
  }
  for (std::size_t j = 0; j < c.jumps.size(); ++j) {
    const Jump& jump = c.jumps[j];
    const auto line = std::find_if(c.features.begin(), c.features.end(), [&](const std::string& f) {
      return RecordIs(f, "jump") && std::fabs(RecordNumber(f, "at", 0) - jump.lip) < 0.5;
    });
    const int count = line == c.features.end() ? 0 : SPGetInt(*line, "herring", 4);
    // On the line the rider flies off the lip, past where a rider 20 % faster lands.
    const RouteRow& lip = c.RowAt(jump.lip);
    for (int i = 0; i < count; ++i) {
      const double z = jump.lip + jump.landing + 10 + 5 * i;
      const double x = lip.Pick("main").x + std::tan(lip.heading * M_PI / 180) * (z - jump.lip);
      p.Put(x, z, "herring", 1, 1, "jump" + std::to_string(j + 1));
    }
  }
}

// An arch across the whole route at row z, as wide as the route and a bit.
void Arch(CourseDesign& c, Placer& p, double z, const char* type) {
  const Lane lane = c.RowAt(z).Pick("main");
  const double width = 2 * lane.half + 2;
  p.Put(lane.x, z, type, width / 1.5, width);
}

// How sharply the route turns or narrows at row r: posts stand closer there.
bool NeedsMarkers(const CourseDesign& c, int r) {
  const RouteRow& row = c.route[static_cast<std::size_t>(r)];
  const RouteRow& ahead = c.RowAt(r + 20);
  const RouteRow& behind = c.RowAt(r - 20);
  const bool bend = std::fabs(ahead.heading - behind.heading) > 8;
  bool narrow = false;
  for (int i = 0; i < row.count; ++i) narrow |= row.lanes[i].half < 7;
  return bend || narrow || row.count == 2;
}

void PlaceMarkers(CourseDesign& c, Placer& p) {
  Arch(c, p, c.starty + 3, "gate");
  Arch(c, p, c.playLength, "finish");
  for (const auto& f : c.features) {
    if (!RecordIs(f, "checkpoint")) continue;
    const double at = RecordNumber(f, "at", 0);
    Arch(c, p, at, "checkpoint");
    const Lane lane = c.RowAt(at).Pick("main");
    for (int side : {-1, 1}) p.Put(lane.x + side * (lane.half + 1.5), at + 2, "flag", 2.2, 1.1);
  }
  int lastPost = -100;
  for (int r = static_cast<int>(c.starty) + 12; r < c.playLength - 4; ++r) {
    if (r - lastPost < (NeedsMarkers(c, r) ? 12 : 45)) continue;
    lastPost = r;
    const RouteRow& row = c.route[static_cast<std::size_t>(r)];
    for (int i = 0; i < row.count; ++i) {
      for (int side : {-1, 1}) {
        const double x = row.lanes[i].x + side * (row.lanes[i].half + 1);
        if (!row.InRoute(x) && p.Free(x, r, 1.5)) p.Put(x, r, "post", 1.8, 0.5);
      }
    }
  }
}

void PlaceLandmarks(CourseDesign& c, Placer& p) {
  for (const auto& f : c.features) {
    if (!RecordIs(f, "landmark")) continue;
    const double at = RecordNumber(f, "at", 0), size = RecordNumber(f, "size", 14),
                 side = RecordNumber(f, "side", 1) < 0 ? -1 : 1;
    const Lane lane = c.RowAt(at).Pick("main");
    const double x = std::clamp(lane.x + side * (lane.half + RecordNumber(f, "away", 6) + size / 2),
                                size / 2, c.width - size / 2);
    p.Put(x, at, SPGetString(f, "kind", "hut"), size, size);
    for (int dz = -static_cast<int>(size / 2); dz <= size / 2; dz += 2) {
      for (int dx = -static_cast<int>(size / 2); dx <= size / 2; dx += 2)
        p.Put(x + dx, at + dz, "", 0, 0);
    }
  }
}

void PlaceRouteTrees(CourseDesign& c, Placer& p) {
  for (const auto& f : c.features) {
    const double from = RecordNumber(f, "from", 0), to = RecordNumber(f, "to", 0);
    const std::string lane = SPGetString(f, "lane", "main");
    if (RecordIs(f, "slalom")) {
      int side = 1;
      for (double z = from; z <= to; z += RecordNumber(f, "step", 24), side = -side)
        p.Tree(c.RowAt(z).Pick(lane).x + side * RecordNumber(f, "gap", 4), z, 1.5);
    } else if (RecordIs(f, "tree")) {
      const double at = RecordNumber(f, "at", 0);
      p.Tree(c.RowAt(at).Pick(lane).x + RecordNumber(f, "offset", 0), at, 1.5);
    } else if (RecordIs(f, "edge")) {
      for (double z = from; z <= to; z += RecordNumber(f, "step", 4)) {
        const RouteRow& row = c.RowAt(z);
        for (int i = 0; i < row.count; ++i) {
          for (int side : {-1, 1}) {
            const double x = row.lanes[i].x + side * (row.lanes[i].half + 2.5);
            if (!row.InRoute(x)) p.Tree(x, z);
          }
        }
      }
    }
  }
}

// Distance from x to the nearest edge of the route's lanes, negative inside.
double OffRoute(const RouteRow& row, double x) {
  double d = 1e9;
  for (int i = 0; i < row.count; ++i)
    d = std::min(d, std::fabs(x - row.lanes[i].x) - row.lanes[i].half);
  return d;
}

void PlaceWoods(CourseDesign& c, Placer& p) {
  for (const auto& f : c.features) {
    const bool woods = RecordIs(f, "woods");
    if (!woods && !RecordIs(f, "fork")) continue;
    const double density =
        woods ? RecordNumber(f, "density", 0.02) : RecordNumber(f, "island", 0.05);
    const double clear = woods ? RecordNumber(f, "clear", 4) : 3;
    for (int r = std::max(0, static_cast<int>(RecordNumber(f, "from", 0)));
         r <= std::min<int>(c.ny - 1, RecordNumber(f, "to", 0)); ++r) {
      const RouteRow& row = c.route[static_cast<std::size_t>(r)];
      for (int col = 0; col < c.nx; ++col) {
        const bool island = row.count == 2 && col > row.lanes[0].x && col < row.lanes[1].x;
        if (woods == island || OffRoute(row, col) < clear) continue;
        // Clearings: the woods thin out where slow noise is low.
        const float n =
            TileFbm(static_cast<float>(col / 28.0), static_cast<float>(r / 28.0), 64, 3, 7);
        const double here = woods ? density * std::clamp((n - 0.35) * 4, 0.1, 1.5) : density;
        if (p.rng().Unit() < here) p.Tree(col + p.rng().Range(-0.4f, 0.4f), r);
      }
    }
  }
}

}  // namespace

void PlaceCourseObjects(CourseDesign& c, Rng& rng) {
  Placer p(c, rng);
  PlaceHerring(c, p);
  PlaceMarkers(c, p);
  PlaceLandmarks(c, p);
  PlaceRouteTrees(c, p);
  PlaceWoods(c, p);
  // The landmarks' ground was only reserved: drop the empty records.
  c.objects.erase(std::remove_if(c.objects.begin(), c.objects.end(),
                                 [](const Placed& o) { return o.type.empty(); }),
                  c.objects.end());
}
