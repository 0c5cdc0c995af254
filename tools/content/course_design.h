// A course as its author describes it in content/courses/<group>/<dir>.course, and the
// descent the content tool shapes from it: the route's lanes row by row, the relief, the
// terrain types and the objects.
//
// Grid coordinates: one point per metre, column c across the course (world x = c), row r
// down it (world z = -r). Headings are degrees off the fall line, positive towards +x.
#pragma once

#include <sstream>
#include <string>
#include <vector>

// One lane of the route at one row: its centre across the course and its half width.
struct Lane {
  double x = 0, half = 0;
};

// The route at one row: one lane, or the two branches of a fork (left, then right).
struct RouteRow {
  int count = 1;
  Lane lanes[2];
  double heading = 0;  // of the main line, degrees
  bool InRoute(double x) const;
  // The lane a name picks: "main" (or any name outside a fork) is the middle of the route,
  // "left" and "right" the branches of a fork.
  Lane Pick(const std::string& lane) const;
};

// A jump: a kicker on the route whose lip is at row `lip`, and the landing slope after it.
struct Jump {
  double lip = 0, height = 1.4, length = 12, drop = 3, landing = 24;
};

struct Fork {
  double from = 0, to = 0;
};

// An object placed on the grid, by the name of its type in object_types.lst. `tag` says
// why a herring lies where it does: "line" (on the racing line), "choice" (off it, behind
// a decision), "branch" (in a fork's branch) or "jump<N>" (taken after jump N's landing).
struct Placed {
  int c = 0, r = 0;
  std::string type;
  double height = 1, diam = 1;
  std::string tag;
};

struct CourseDesign {
  std::string dir;
  std::string env;        // the location it lies in
  std::string light;      // the light its preview is painted in: sunny, cloudy, evening or night
  double previewAt = -1;  // the row its preview looks at, below the start when negative
  // The kinds of the woods' trees: the tall conifer (45 % of them, and every tree set on the
  // route), the second tree (35 %) and the low one (20 %). A course names them with [trees],
  // or its location gives them.
  std::string trees[3] = {"spruce", "fir", "shrub"};
  bool treesNamed = false;  // by the course itself
  std::string headerRest;   // author, env, theme, finish_brake, use_keyframe as written
  std::string text;         // the [text] record as written
  double width = 60, length = 600, playWidth = 50, playLength = 560, angle = 12, starty = 6;
  double scale = 10, startx = 30;  // worked out from the relief and the route
  int nx = 0, ny = 0;
  std::vector<std::string> features;  // the records the shaping reads
  std::vector<RouteRow> route;        // one per row
  std::vector<Jump> jumps;
  std::vector<Fork> forks;
  std::vector<double> relief;        // metres over the overall slope, per grid point
  std::vector<std::string> terrain;  // per grid point
  std::vector<Placed> objects;

  const RouteRow& RowAt(double z) const;
};

// The number of a description record's tag, `def` when it has none.
double RecordNumber(const std::string& line, const char* tag, double def);
// Whether a record is of `kind` (carries that tag).
bool RecordIs(const std::string& line, const char* kind);
// 0 below a, 1 above b, a smooth S between.
double Smoothstep(double a, double b, double x);

// The three tree kinds of `names` ("conifer second low"), when it names three.
void ReadTreeKinds(const std::string& names, CourseDesign& c);
// Reads a description and lays out its route; `error` names what is wrong when it fails.
bool ReadCourseDesign(const std::string& dir, const std::string& source, CourseDesign& c,
                      std::string& error);
// The relief (with the jumps, pitches and dips), the terrain and the objects.
void ShapeCourse(CourseDesign& c, unsigned seed);
