// Vectors, 4x4 matrices, quaternions and planes in double precision, shared by the world,
// the character, the simulation and the camera.
//
// Conventions every user relies on: y is up, the course runs down towards -z; points are
// row vectors multiplied from the left (p' = p * M, translation in row 3), so A * B applies
// A first; rotations are right-handed and take degrees; pi is PI_APPROX.
#pragma once

#include <array>
#include <cmath>
#include <vector>

inline constexpr double PI_APPROX = 3.1415926535;
inline constexpr double DEG_TO_RAD = 0.017453292519444445;  // PI_APPROX / 180
inline constexpr double RAD_TO_DEG = 57.29577951471995;
inline constexpr double RIGHT_ANGLE = 1.57079632675;  // PI_APPROX / 2
inline constexpr double EPS = 1e-13;

struct Vec3 {
  double x = 0, y = 0, z = 0;

  Vec3() = default;
  constexpr Vec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
  Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
  Vec3& operator*=(double s) { return *this = *this * s; }
  bool operator==(const Vec3&) const = default;

  double Length() const { return std::sqrt(x * x + y * y + z * z); }
  // Divides by the length and returns the former length; a zero vector stays zero and
  // 0 is returned (callers use the length as a speed).
  double Normalize();
};

inline Vec3 operator*(double s, const Vec3& v) {
  return v * s;
}
inline double Dot(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The unit vector of v (v itself when it is zero).
Vec3 Normalized(Vec3 v);

struct Mat4 {
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(double x, double y, double z);
  static Mat4 Scaling(double x, double y, double z);
  // Right-handed rotation by `angle` degrees about 'x', 'y' or 'z'; another letter gives
  // the identity.
  static Mat4 AxisRotation(double angle, char axis);
  // Right-handed rotation by `angle` degrees about a unit axis through the origin.
  static Mat4 RotationAboutAxis(const Vec3& axis, double angle);

  // A then B.
  Mat4 operator*(const Mat4& b) const;
};

Vec3 TransformPoint(const Mat4& m, const Vec3& p);
Vec3 TransformDirection(const Mat4& m, const Vec3& v);
// The matrix in OpenGL's column-major order (the same 16 numbers, read row by row).
std::array<double, 16> ToGlMatrix(const Mat4& m);

struct Quat {
  double x = 0, y = 0, z = 0, w = 1;  // scalar last; orientations are unit length

  Quat operator*(const Quat& b) const;  // Hamilton product
  static Quat Conjugate(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static Vec3 Rotate(const Quat& q, const Vec3& v);
  static Mat4 ToMatrix(const Quat& q);
  static Quat FromMatrix(const Mat4& m);
  // Turns unit vector s onto unit vector t; parallel or opposite vectors give identity.
  static Quat FromTo(const Vec3& s, const Vec3& t);
  // Not renormalised.
  static Quat Slerp(const Quat& q1, Quat q2, double t);
};

struct Plane {
  Vec3 normal{0, 1, 0};  // unit
  double d = 0;          // signed distance of p: Dot(normal, p) + d
  double Distance(const Vec3& p) const { return Dot(normal, p) + d; }
};

// True and the common point when the three planes meet in exactly one point.
bool IntersectThreePlanes(const Plane& a, const Plane& b, const Plane& c, Vec3& point);

struct Polyhedron {
  std::vector<Vec3> vertices;
  std::vector<std::vector<int>> polygons;  // ordered vertex indices
};
