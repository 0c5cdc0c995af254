/*
 * Checks the vector, matrix, quaternion and plane helpers against answers that can be worked by
 * hand, such as quarter turns about an axis, a 3-4-5 vector and three planes meeting at a grid
 * point. Matrix results are read back through TransformDirection and TransformPoint, and
 * quaternions are checked against their own matrices, so each test compares two routes to the same
 * answer.
 */
#include "math/vec_math.h"

#include <gtest/gtest.h>

namespace {

// Compares component by component with one tolerance; the default of 1e-9 is loose enough for
// results built from a few trig calls.
void ExpectNear(const Vec3& a, const Vec3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Vec3Math, NormalizeReturnsTheLengthAndLeavesZeroAlone) {
  Vec3 zero;
  EXPECT_EQ(zero.Normalize(), 0.0);
  EXPECT_EQ(zero, Vec3(0, 0, 0));
  // A 3-4-5 vector: Normalize returns the length 5, taken before dividing, and leaves (0.6, 0,
  // 0.8) behind.
  Vec3 v(3, 0, 4);
  EXPECT_DOUBLE_EQ(v.Normalize(), 5.0);
  ExpectNear(v, {0.6, 0, 0.8});
  ExpectNear(Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
}

TEST(Mat4Math, AxisRotationsAreRightHanded) {
  ExpectNear(TransformDirection(Mat4::AxisRotation(90, 'z'), {1, 0, 0}), {0, 1, 0}, 1e-10);
  ExpectNear(TransformDirection(Mat4::AxisRotation(90, 'x'), {0, 1, 0}), {0, 0, 1}, 1e-10);
  ExpectNear(TransformDirection(Mat4::AxisRotation(90, 'y'), {0, 0, 1}), {1, 0, 0}, 1e-10);
  // An axis letter other than x, y or z gives a matrix that leaves every direction as it was.
  ExpectNear(TransformDirection(Mat4::AxisRotation(90, 'q'), {1, 2, 3}), {1, 2, 3});
}

TEST(Mat4Math, RotationAboutAnAxisKeepsTheAxisAndTurnsRightHanded) {
  const double r3 = 1 / std::sqrt(3.0);
  struct Case {
    Vec3 axis;
    double angle;
    Vec3 from, to;
  } cases[] = {
      {{0, 0, 1}, 90, {1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, 90, {1, 0, 0}, {0, 0, -1}},
      {{1, 0, 0}, 90, {0, 1, 0}, {0, 0, 1}},
      {{r3, r3, r3}, 120, {1, 0, 0}, {0, 1, 0}},
      {{r3, r3, r3}, 240, {1, 0, 0}, {0, 0, 1}},
      {{0, std::sqrt(0.5), std::sqrt(0.5)}, 180, {0, 1, 0}, {0, 0, 1}},
  };
  // Each case checks two things: the axis is a fixed point of the rotation, and the chosen vector
  // lands where a right-handed turn puts it. For example, 120 degrees about the diagonal
  // (1,1,1)/sqrt(3) carries x onto y, and 240 degrees carries x onto z.
  for (const auto& c : cases) {
    Mat4 m = Mat4::RotationAboutAxis(c.axis, c.angle);
    ExpectNear(TransformDirection(m, c.axis), c.axis, 1e-9);
    ExpectNear(TransformDirection(m, c.from), c.to, 1e-9);
  }
  // A slanted axis: the turned vector keeps its length and its angle to the axis.
  Vec3 axis = Normalized({0.3, -0.5, 0.8});
  Vec3 v(0.2, 0.7, -0.1);
  Vec3 turned = TransformDirection(Mat4::RotationAboutAxis(axis, 37), v);
  EXPECT_NEAR(turned.Length(), v.Length(), 1e-12);
  EXPECT_NEAR(Dot(turned, axis), Dot(v, axis), 1e-12);
  EXPECT_GT(Dot(Cross(v, turned), axis), 0);  // counter-clockwise seen from the tip

  // A turn about the negative axis equals the opposite angle about the positive one, so 90 degrees
  // about -x must match -90 degrees about x entry for entry.
  Mat4 negX = Mat4::RotationAboutAxis({-1, 0, 0}, 90), ref = Mat4::AxisRotation(-90, 'x');
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(negX.m[i][j], ref.m[i][j]);
  }
}

TEST(Mat4Math, ProductsApplyTheLeftFactorFirst) {
  // The origin ends at (0,1,0): the translation to (1,0,0) is applied first, and the quarter turn
  // about z then carries that point to (0,1,0).
  Mat4 m = Mat4::Translation(1, 0, 0) * Mat4::AxisRotation(90, 'z');
  ExpectNear(TransformPoint(m, {0, 0, 0}), {0, 1, 0}, 1e-10);
  ExpectNear(TransformPoint(Mat4::Scaling(2, 3, 4), {1, 1, 1}), {2, 3, 4});
}

TEST(QuatMath, MatrixAndRotationAgreeBothWays) {
  const Quat quats[] = {
      {0, 0, 0, 1},         {std::sin(0.3), 0, 0, std::cos(0.3)},
      {0, 1, 0, 0},  // 180 degrees: trace below zero
      {0, 0, 1, 0},         {1, 0, 0, 0},
      {0.5, 0.5, 0.5, 0.5}, {-0.1, 0.7, 0.1, 0.7},
  };
  const Vec3 v(0.3, -1.2, 2.0);
  for (Quat q : quats) {
    double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = {q.x / n, q.y / n, q.z / n, q.w / n};
    ExpectNear(TransformDirection(Quat::ToMatrix(q), v), Quat::Rotate(q, v), 1e-12);
    Quat back = Quat::FromMatrix(Quat::ToMatrix(q));
    // q and -q are the same rotation, so FromMatrix may return either one; the sign of the dot
    // product picks which to compare.
    double sign = back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z < 0 ? -1 : 1;
    EXPECT_NEAR(back.x * sign, q.x, 1e-12);
    EXPECT_NEAR(back.w * sign, q.w, 1e-12);
  }
}

TEST(QuatMath, FromToTurnsOneDirectionOntoAnother) {
  Vec3 s = Normalized({1, 2, 0.5}), t = Normalized({-0.3, 0.1, 1});
  ExpectNear(Quat::Rotate(Quat::FromTo(s, t), s), t, 1e-12);
  Quat opposite = Quat::FromTo({0, 1, 0}, {0, -1, 0});
  // For exactly opposite directions the result here is the identity quaternion, not a half turn.
  EXPECT_EQ(opposite.w, 1);
  EXPECT_EQ(opposite.x, 0);
}

TEST(QuatMath, SlerpTakesTheShortWay) {
  Quat q1{0, std::sin(0.2), 0, std::cos(0.2)};
  // minus has every sign of q1 flipped, so it is the same rotation. Taking the short way gives q1
  // at every t instead of swinging through a whole turn.
  Quat minus{-q1.x, -q1.y, -q1.z, -q1.w};
  for (double t : {0.0, 0.3, 1.0}) {
    Quat r = Quat::Slerp(q1, minus, t);
    EXPECT_NEAR(r.y, q1.y, 1e-12);
    EXPECT_NEAR(r.w, q1.w, 1e-12);
  }
  Quat q2{0, std::sin(0.6), 0, std::cos(0.6)};
  // q1 and q2 have half-angles of 0.2 and 0.6 radians about y, so halfway between them the
  // half-angle is 0.4 and y is sin(0.4).
  Quat half = Quat::Slerp(q1, q2, 0.5);
  EXPECT_NEAR(half.y, std::sin(0.4), 1e-12);
}

TEST(PlaneMath, ThreePlanesMeetInOnePointOrNone) {
  Vec3 p;
  // A point p lies on a plane when dot(normal, p) + offset is zero. So these three planes are x =
  // 1, y = 2 and z = -3, and the slanted one is x + y = 0, which with y = 2 gives x = -2.
  Plane x{{1, 0, 0}, -1}, y{{0, 1, 0}, -2}, z{{0, 0, 1}, 3};
  ASSERT_TRUE(IntersectThreePlanes(z, x, y, p));
  ExpectNear(p, {1, 2, -3});
  Plane slanted{Normalized({1, 1, 0}), 0};
  ASSERT_TRUE(IntersectThreePlanes(slanted, y, z, p));
  ExpectNear(p, {-2, 2, -3});
  Plane x2{{1, 0, 0}, 5};
  // x and x2 are the parallel planes x = 1 and x = -5, so no single point exists and the call
  // returns false.
  EXPECT_FALSE(IntersectThreePlanes(x, x2, y, p));
}

}  // namespace
