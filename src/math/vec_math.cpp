/*
 * Implements the vector, matrix and quaternion operations under the header's row-vector
 * convention: each matrix maps p to p * M, with the translation in row 3. RotationAboutAxis
 * composes axis rotations, and the quaternion conversions lay rotations out in the same row order.
 * IntersectThreePlanes solves the three plane equations by Gaussian elimination with partial
 * pivoting.
 */
#include "math/vec_math.h"

#include <algorithm>
#include <utility>

double Vec3::Normalize() {
  double len = Length();
  // A zero vector is left unchanged and 0 is returned, which avoids dividing by zero.
  if (len == 0) return 0;
  x /= len;
  y /= len;
  z /= len;
  return len;
}

Vec3 Normalized(Vec3 v) {
  v.Normalize();
  return v;
}

Mat4 Mat4::Translation(double x, double y, double z) {
  Mat4 r;
  // The translation sits in row 3 because points multiply from the left.
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

Mat4 Mat4::Scaling(double x, double y, double z) {
  Mat4 r;
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

Mat4 Mat4::AxisRotation(double angle, char axis) {
  double c = std::cos(angle * DEG_TO_RAD), s = std::sin(angle * DEG_TO_RAD);
  Mat4 r;
  switch (axis) {
    case 'x':
      // For a row vector, y' = y·c − z·s and z' = y·s + z·c, so 90 degrees turns (0, 1, 0) into
      // (0, 0, 1).
      r.m[1][1] = c, r.m[1][2] = s, r.m[2][1] = -s, r.m[2][2] = c;
      break;
    case 'y':
      r.m[0][0] = c, r.m[0][2] = -s, r.m[2][0] = s, r.m[2][2] = c;
      break;
    case 'z':
      r.m[0][0] = c, r.m[0][1] = s, r.m[1][0] = -s, r.m[1][1] = c;
      break;
    default:
      break;
  }
  return r;
}

Mat4 Mat4::RotationAboutAxis(const Vec3& axis, double angle) {
  const double a = axis.x, b = axis.y, c = axis.z;
  const double d = std::hypot(b, c);
  // When d is near zero the axis lies along ±x; a negative x component is handled by turning the
  // other way about +x.
  if (d < EPS) return AxisRotation(a >= 0 ? angle : -angle, 'x');
  // Rx turns the axis into the x-z plane, Ry then onto +z; Rz turns about it, and the
  // inverses bring the axis back. With row vectors the first applied stands first.
  Mat4 rx, rxInv, ry, ryInv;
  rx.m[1][1] = c / d, rx.m[2][1] = -b / d, rx.m[1][2] = b / d, rx.m[2][2] = c / d;
  rxInv.m[1][1] = c / d, rxInv.m[2][1] = b / d, rxInv.m[1][2] = -b / d, rxInv.m[2][2] = c / d;
  ry.m[0][0] = d, ry.m[2][0] = -a, ry.m[0][2] = a, ry.m[2][2] = d;
  ryInv.m[0][0] = d, ryInv.m[2][0] = a, ryInv.m[0][2] = -a, ryInv.m[2][2] = d;
  // The steps take the axis to +z, turn about z, then undo the first two steps in reverse order.
  return rx * ry * AxisRotation(angle, 'z') * ryInv * rxInv;
}

Mat4 Mat4::operator*(const Mat4& b) const {
  Mat4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      // Entry (i, j) is row i of this matrix times column j of b.
      for (int k = 0; k < 4; ++k) sum += m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

Vec3 TransformPoint(const Mat4& m, const Vec3& p) {
  // The row vector is multiplied by the upper 3 x 3 part, and row 3 adds the translation.
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

Vec3 TransformDirection(const Mat4& m, const Vec3& v) {
  // Directions ignore row 3, so a translation leaves them unchanged.
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

std::array<double, 16> ToGlMatrix(const Mat4& m) {
  std::array<double, 16> out{};
  for (int i = 0; i < 4; ++i) {
    // The values are copied in row order; for row-vector matrices this is the column-major layout
    // OpenGL reads.
    for (int j = 0; j < 4; ++j) out[i * 4 + j] = m.m[i][j];
  }
  return out;
}

Quat Quat::operator*(const Quat& b) const {
  return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
          w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
}

Vec3 Quat::Rotate(const Quat& q, const Vec3& v) {
  // v is wrapped in a quaternion and sandwiched as q · v · conjugate(q); only the vector part is
  // kept.
  Quat r = q * Quat{v.x, v.y, v.z, 1} * Conjugate(q);
  return {r.x, r.y, r.z};
}

Mat4 Quat::ToMatrix(const Quat& q) {
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  Mat4 r;
  // Row i is the image of axis i, so that v * M rotates v as Rotate does.
  r.m[0][0] = 1 - 2 * (y * y + z * z), r.m[0][1] = 2 * (x * y + z * w),
  r.m[0][2] = 2 * (x * z - y * w);
  r.m[1][0] = 2 * (x * y - z * w), r.m[1][1] = 1 - 2 * (x * x + z * z),
  r.m[1][2] = 2 * (y * z + x * w);
  r.m[2][0] = 2 * (x * z + y * w), r.m[2][1] = 2 * (y * z - x * w),
  r.m[2][2] = 1 - 2 * (x * x + y * y);
  return r;
}

Quat Quat::FromMatrix(const Mat4& mat) {
  const auto& m = mat.m;
  double trace = m[0][0] + m[1][1] + m[2][2];
  Quat q;
  // The identity has a trace of 3, so s = 2, w = 1 and x = y = z = 0.
  if (trace > 0) {
    double s = std::sqrt(trace + 1);
    q.w = s / 2;
    s = 0.5 / s;
    q.x = (m[1][2] - m[2][1]) * s;
    q.y = (m[2][0] - m[0][2]) * s;
    q.z = (m[0][1] - m[1][0]) * s;
    return q;
  }
  // Otherwise the largest diagonal entry i is chosen to avoid taking the square root of a small
  // number; j and k follow i cyclically.
  static constexpr int next[3] = {1, 2, 0};
  int i = 0;
  if (m[1][1] > m[0][0]) i = 1;
  if (m[2][2] > m[i][i]) i = 2;
  int j = next[i], k = next[j];
  double s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1);
  double v[3];
  v[i] = s / 2;
  // The check guards the reciprocal when s is 0.
  if (s != 0) s = 0.5 / s;
  q.w = (m[j][k] - m[k][j]) * s;
  v[j] = (m[i][j] + m[j][i]) * s;
  v[k] = (m[i][k] + m[k][i]) * s;
  q.x = v[0], q.y = v[1], q.z = v[2];
  return q;
}

Quat Quat::FromTo(const Vec3& s, const Vec3& t) {
  Vec3 axis = Cross(s, t);
  double len = axis.Normalize();
  // Parallel or opposite vectors have no usable cross product, so the identity is returned.
  if (len < EPS) return {};
  double c = Dot(s, t);
  // These are the half-angle forms sin(θ/2) = √((1 − c)/2) and cos(θ/2) = √((1 + c)/2). For s = x
  // and t = y, c = 0 and both values are √0.5, a 90-degree turn about +z.
  double k = std::sqrt((1 - c) / 2);
  return {axis.x * k, axis.y * k, axis.z * k, std::sqrt((1 + c) / 2)};
}

Quat Quat::Slerp(const Quat& q1, Quat q2, double t) {
  double c = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
  // Negating q2 gives the same rotation, and the interpolation then follows the shorter arc.
  if (c < 0) {
    q2 = {-q2.x, -q2.y, -q2.z, -q2.w};
    c = -c;
  }
  double k1 = 1 - t, k2 = t;
  // When the quaternions are nearly equal, sin(θ) is close to zero, so the linear weights 1 − t
  // and t are kept.
  if (1 - c > EPS) {
    double theta = std::acos(c);
    k1 = std::sin((1 - t) * theta) / std::sin(theta);
    k2 = std::sin(t * theta) / std::sin(theta);
  }
  return {k1 * q1.x + k2 * q2.x, k1 * q1.y + k2 * q2.y, k1 * q1.z + k2 * q2.z,
          k1 * q1.w + k2 * q2.w};
}

bool IntersectThreePlanes(const Plane& a, const Plane& b, const Plane& c, Vec3& point) {
  double s[3][4];
  const Plane* planes[3] = {&a, &b, &c};
  for (int r = 0; r < 3; ++r) {
    s[r][0] = planes[r]->normal.x;
    s[r][1] = planes[r]->normal.y;
    s[r][2] = planes[r]->normal.z;
    // n·p + d = 0 becomes n·p = −d, which is the right-hand side of the system.
    s[r][3] = -planes[r]->d;
  }
  for (int col = 0; col < 3; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 3; ++r) {
      // The row with the largest entry in this column is chosen as the pivot to limit rounding
      // error.
      if (std::fabs(s[r][col]) > std::fabs(s[pivot][col])) pivot = r;
    }
    // A near-zero pivot means the planes do not meet in a single point, for example when two of
    // them are parallel.
    if (std::fabs(s[pivot][col]) < EPS) return false;
    if (pivot != col) std::swap(s[pivot], s[col]);
    for (int r = col + 1; r < 3; ++r) {
      double f = s[r][col] / s[col][col];
      for (int k = col; k < 4; ++k) s[r][k] -= f * s[col][k];
    }
  }
  double x[3];
  // Back substitution from the last row recovers z, then y, then x.
  for (int r = 2; r >= 0; --r) {
    double sum = s[r][3];
    for (int k = r + 1; k < 3; ++k) sum -= s[r][k] * x[k];
    x[r] = sum / s[r][r];
  }
  point = {x[0], x[1], x[2]};
  return true;
}
