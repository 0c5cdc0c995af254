// Queries on the loaded course's terrain at any world point.
#include <algorithm>
#include <cmath>

#include "world/course.h"

namespace {

// Lower and upper grid line around g in 0..n-1, always one cell apart.
void Bracket(double g, int n, int& lo, int& hi) {
  lo = static_cast<int>(std::floor(g));
  hi = static_cast<int>(std::ceil(g));
  if (lo == hi) {
    if (lo < n - 1) {
      hi = lo + 1;
    } else {
      lo = lo - 1;
    }
  }
}

// g within 0..n-1; a point that is no number at all stands at the grid's first line, so
// that no query indexes the grid with it.
double GridCoordinate(double g, int n) {
  if (std::isnan(g)) return 0;
  return std::clamp(g, 0.0, static_cast<double>(n - 1));
}

Vec3 CornerPoint(const CourseWorld& w, int index) {
  int c = index % w.nx, r = index / w.nx;
  return {c * w.cellX, w.grid[index].elevation, -r * w.cellZ};
}

}  // namespace

TriangleHit FindTriangle(double x, double z) {
  const CourseWorld& w = g_course;
  double gx = GridCoordinate(x * w.toGridX, w.nx);
  double gz = GridCoordinate(-z * w.toGridZ, w.ny);
  int x0, x1, z0, z1;
  Bracket(gx, w.nx, x0, x1);
  Bracket(gz, w.ny, z0, z1);
  const double fx = gx - x0, fz = gz - z0;
  struct Corner {
    int c, r;
  } a, b, c;
  if ((x0 + z0) % 2 != 0) {
    if (fx + fz < 1) {
      a = {x0, z0}, b = {x1, z0}, c = {x0, z1};
    } else {
      a = {x1, z1}, b = {x0, z1}, c = {x1, z0};
    }
  } else if (fz < fx) {
    a = {x0, z0}, b = {x1, z0}, c = {x1, z1};
  } else {
    a = {x1, z1}, b = {x0, z1}, c = {x0, z0};
  }
  // Barycentric coordinates of (gx, gz) in grid units; the triangle is half a unit cell,
  // so its determinant is +1 or -1 and dividing by it is multiplying.
  double det = (b.c - a.c) * (c.r - a.r) - (c.c - a.c) * (b.r - a.r);
  double l1 = ((gx - a.c) * (c.r - a.r) - (c.c - a.c) * (gz - a.r)) * det;
  double l2 = ((b.c - a.c) * (gz - a.r) - (gx - a.c) * (b.r - a.r)) * det;
  double u = 1 - l1 - l2, v = l1;
  TriangleHit hit;
  hit.corner[0] = a.r * w.nx + a.c;
  hit.corner[1] = b.r * w.nx + b.c;
  hit.corner[2] = c.r * w.nx + c.c;
  hit.weight[0] = u;
  hit.weight[1] = v;
  hit.weight[2] = 1 - u - v;
  return hit;
}

double GetElevation(double x, double z) {
  const auto& grid = g_course.grid;
  if (grid.empty()) return 0;  // no course loaded: a level plane at 0
  TriangleHit t = FindTriangle(x, z);
  return t.weight[0] * grid[t.corner[0]].elevation + t.weight[1] * grid[t.corner[1]].elevation +
         t.weight[2] * grid[t.corner[2]].elevation;
}

Vec3 GetSurfaceNormal(double x, double z) {
  const CourseWorld& w = g_course;
  if (w.grid.empty()) return {0, 1, 0};
  TriangleHit t = FindTriangle(x, z);
  Vec3 smooth;
  for (int i = 0; i < 3; ++i) smooth += w.grid[t.corner[i]].normal * t.weight[i];
  Vec3 p0 = CornerPoint(w, t.corner[0]), p1 = CornerPoint(w, t.corner[1]),
       p2 = CornerPoint(w, t.corner[2]);
  Vec3 flat = Cross(p1 - p0, p2 - p0);
  if (flat.y < 0) flat = -flat;
  flat.Normalize();
  double b = std::min({t.weight[0], t.weight[1], t.weight[2]}) / 0.05;
  b = std::min(b, 1.0);
  Vec3 n = smooth * (1 - b) + flat * b;
  n.Normalize();
  return n;
}

void GetTerrainWeights(double x, double z, std::vector<double>& weights) {
  const auto& types = TerrainTypes();
  if (types.empty() || g_course.grid.empty()) return;
  weights.assign(types.size(), 0.0);
  TriangleHit t = FindTriangle(x, z);
  for (int i = 0; i < 3; ++i) weights[g_course.grid[t.corner[i]].terrain] += t.weight[i];
}

TerrainShares GetTerrainShares(double x, double z) {
  TerrainShares s;
  if (TerrainTypes().empty() || g_course.grid.empty()) return s;
  TriangleHit t = FindTriangle(x, z);
  for (int i = 0; i < 3; ++i) {
    const int type = g_course.grid[t.corner[i]].terrain;
    int k = 0;
    while (k < s.count && s.type[k] != type) ++k;
    if (k == s.count) s.type[s.count++] = type;
    s.weight[k] += t.weight[i];  // corner order, as the table sums them
  }
  for (int k = 1; k < s.count; ++k) {  // ascending types, as the table holds them
    for (int j = k; j > 0 && s.type[j - 1] > s.type[j]; --j) {
      std::swap(s.type[j - 1], s.type[j]);
      std::swap(s.weight[j - 1], s.weight[j]);
    }
  }
  return s;
}

int GetTerrainAt(double x, double z, double threshold) {
  const TerrainShares s = GetTerrainShares(x, z);
  for (int k = 0; k < s.count; ++k) {
    if (s.weight[k] > threshold) return s.type[k];
  }
  return -1;
}

Plane GetSurfacePlane(double x, double z) {
  Plane p;
  p.normal = GetSurfaceNormal(x, z);
  p.d = -Dot(p.normal, Vec3{x, GetElevation(x, z), z});
  return p;
}

double MinElevation(double d) {
  const CourseEntry* e = g_course.entry;
  if (e == nullptr) return 0;
  return -std::tan(e->angle * DEG_TO_RAD) * d - 127.0 / 255.0 * e->scale;
}

double MaxElevation(double d) {
  const CourseEntry* e = g_course.entry;
  return MinElevation(d) + (e != nullptr ? e->scale : 0);
}
