/*
 * Tests a spline that derives a tangent for each point as points are added and evaluates cubic
 * Hermite segments from them. The float form of interpolate spreads its argument over all segments
 * and passes a segment index and local position to the indexed form. The tests pin the tangent
 * rule, the Hermite weights, the loop case where the first and last points coincide, and how
 * empty, single-point and out-of-range calls end up at a stored point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "particle3d/script/PSSimpleSpline.h"

namespace kite {
namespace {

void expectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(PSSimpleSplineTest, TwoPointsMakeAStraightSegment) {
  PSSimpleSpline spline;
  spline.addPoint(Vec3(0, 0, 0));
  spline.addPoint(Vec3(4, 2, -2));
  ASSERT_EQ(spline.getTangents().size(), 2u);
  // With two points each tangent is half the chord: (4,2,-2) × 0.5 = (2,1,-1).
  EXPECT_EQ(spline.getTangents()[0], Vec3(2, 1, -1));
  EXPECT_EQ(spline.getTangents()[1], Vec3(2, 1, -1));
  // On the line, though not at uniform speed; t = 0.5 is the midpoint.
  for (float t : {0.0f, 0.25f, 0.8f, 1.0f}) {
    const Vec3 point = spline.interpolate(t);
    // Both points and both tangents are multiples of (2,1,-1), so any Hermite mix of them stays on
    // that line: y = x/2 and z = -x/2.
    EXPECT_NEAR(point.y, point.x * 0.5f, 1e-5f);
    EXPECT_NEAR(point.z, -point.x * 0.5f, 1e-5f);
  }
  // At t = 0.5 the weights are 0.5, 0.5, 0.125 and -0.125; the two tangent terms cancel and half
  // of (4,2,-2) remains.
  expectNear(spline.interpolate(0.5f), Vec3(2, 1, -1));
}

TEST(PSSimpleSplineTest, MatchesTheHermiteBasisInsideASegment) {
  PSSimpleSpline spline;
  const Vec3 p[3] = {Vec3(0, 0, 0), Vec3(1, 3, 0), Vec3(4, 1, 2)};
  for (const Vec3& point : p) spline.addPoint(point);
  const float t = 0.3f;
  const float h00 = 2 * t * t * t - 3 * t * t + 1, h01 = -2 * t * t * t + 3 * t * t;
  const float h10 = t * t * t - 2 * t * t + t, h11 = t * t * t - t * t;
  const auto& tangent = spline.getTangents();
  // The indexed form takes segment 0 and a local t directly, with no spreading over the whole
  // spline.
  expectNear(spline.interpolate(0u, t), p[0] * h00 + p[1] * h01 + tangent[0] * h10 + tangent[1] * h11);
  EXPECT_EQ(spline.interpolate(0.5f), p[1]);  // segment 1 at t = 0, exactly
}

TEST(PSSimpleSplineTest, AClosedLoopSharesItsEndTangent) {
  PSSimpleSpline spline;
  const Vec3 p[4] = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 0, 0)};
  for (const Vec3& point : p) spline.addPoint(point);
  // First and last points are equal, so the end tangent uses neighbours across the seam: point 1
  // and the point before the last.
  EXPECT_EQ(spline.getTangents()[0], (p[1] - p[2]) * 0.5f);
  EXPECT_EQ(spline.getTangents()[3], spline.getTangents()[0]);
}

TEST(PSSimpleSplineTest, OutOfRangeArgumentsStayInsideThePoints) {
  PSSimpleSpline empty;
  EXPECT_EQ(empty.interpolate(0.5f), Vec3());
  EXPECT_EQ(empty.interpolate(3u, 0.5f), Vec3());

  PSSimpleSpline spline;
  spline.addPoint(Vec3(0, 0, 0));
  spline.addPoint(Vec3(2, 0, 0));
  spline.addPoint(Vec3(2, 2, 0));
  EXPECT_EQ(spline.interpolate(7.0f), Vec3(2, 2, 0));       // t clamped to 1
  // Any index at or past the last point returns that point rather than reading past the end.
  EXPECT_EQ(spline.interpolate(9u, 0.5f), Vec3(2, 2, 0));   // index past the end: the last point
  EXPECT_EQ(spline.interpolate(2u, 0.5f), Vec3(2, 2, 0));
  // Only the top is clamped: -0.25 over two segments is -0.5 on segment 0, so the cubic is
  // extrapolated below its start.
  expectNear(spline.interpolate(-0.25f), Vec3(0.5f, -0.375f, 0));  // segment 0's cubic at t = -0.5
  PSSimpleSpline single;
  single.addPoint(Vec3(1, 2, 3));
  // A single point makes no segment, so every t returns that point.
  EXPECT_EQ(single.interpolate(0.7f), Vec3(1, 2, 3));
}

TEST(PSSimpleSplineTest, ClearEmptiesThePointsAndTangents) {
  PSSimpleSpline spline;
  // Calling it with no points must leave the tangent list empty rather than fail.
  spline.recalcTangents();  // fewer than 2 points: nothing
  EXPECT_TRUE(spline.getTangents().empty());
  spline.addPoint(Vec3(1, 1, 1));
  spline.addPoint(Vec3(2, 2, 2));
  EXPECT_EQ(spline.getNumPoints(), 2);
  spline.clear();
  EXPECT_EQ(spline.getNumPoints(), 0);
  EXPECT_TRUE(spline.getTangents().empty());
}

}  // namespace
}  // namespace kite
