// Bounding boxes, planes and the frustum test against a camera's view volume.
#include "3d/Frustum.h"

#include <gtest/gtest.h>

#include "3d/AABB.h"
#include "3d/Plane.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/Camera.h"

namespace frustum_test {

using kite::AABB;
using kite::Frustum;
using kite::Plane;
using kite::Vec3;

// Compares both corners exactly, with no tolerance.
void expectBox(const AABB& box, const Vec3& min, const Vec3& max) {
  EXPECT_EQ(box._min, min);
  EXPECT_EQ(box._max, max);
}

TEST(AABBTest, EmptyBoxMergesAndGrowsIntoItsContents) {
  const AABB a(Vec3(1, 2, 3), Vec3(4, 5, 6));
  AABB box;
  EXPECT_TRUE(box.isEmpty());
  box.merge(a);
  expectBox(box, a._min, a._max);
  // Merging an empty box changes nothing.
  box.merge(AABB());
  expectBox(box, a._min, a._max);

  box.reset();
  const Vec3 points[] = {Vec3(1, -1, 0), Vec3(-2, 3, 5)};
  // A count of zero reads no points and leaves the box empty.
  box.updateMinMax(points, 0);
  EXPECT_TRUE(box.isEmpty());
  box.updateMinMax(points, 2);
  expectBox(box, Vec3(-2, -1, 0), Vec3(1, 3, 5));

  box.set(Vec3(5, 5, 5), Vec3(0, 0, 0));  // stored as given
  expectBox(box, Vec3(5, 5, 5), Vec3(0, 0, 0));
}

TEST(AABBTest, CornersComeInTheirFixedOrder) {
  Vec3 corners[8];
  // Each corner pattern is checked by index, so any code that relies on this order will notice a
  // change.
  AABB(Vec3(0, 0, 0), Vec3(1, 2, 3)).getCorners(corners);
  const Vec3 expected[8] = {Vec3(0, 2, 3), Vec3(0, 0, 3), Vec3(1, 0, 3), Vec3(1, 2, 3),
                            Vec3(1, 2, 0), Vec3(1, 0, 0), Vec3(0, 0, 0), Vec3(0, 2, 0)};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(corners[i], expected[i]) << i;
}

TEST(AABBTest, BoundsCountAsInside) {
  const AABB a(Vec3(0, 0, 0), Vec3(1, 1, 1));
  // Touching along x = 1 counts as intersecting.
  EXPECT_TRUE(a.intersects(AABB(Vec3(1, 0.5f, 0.5f), Vec3(2, 2, 2)))) << "sharing a face";
  EXPECT_TRUE(a.intersects(AABB(Vec3(-1, -1, -1), Vec3(2, 2, 2)))) << "enclosing";
  EXPECT_FALSE(a.intersects(AABB(Vec3(1.01f, 0, 0), Vec3(2, 1, 1))));
  EXPECT_FALSE(a.intersects(AABB(Vec3(0, 0, 2), Vec3(1, 1, 3))));
  // A point on a corner or a face counts as contained.
  EXPECT_TRUE(a.containPoint(Vec3(1, 1, 1)));
  EXPECT_TRUE(a.containPoint(Vec3(0, 0.5f, 1)));
  EXPECT_FALSE(a.containPoint(Vec3(0, 1.5f, 1)));
}

TEST(AABBTest, TransformRefitsTheMovedCorners) {
  AABB box(Vec3(0, 0, 0), Vec3(2, 1, 1));
  kite::Mat4 turn;
  // A quarter turn about z maps (x, y) to (-y, x). The box's x range 0..2 and y range 0..1 become
  // x -1..0 and y 0..2.
  kite::Mat4::createRotationZ(static_cast<float>(M_PI / 2), &turn);
  turn.m[12] = 10;  // then moved along x
  box.transform(turn);
  const float e = 1e-5f;
  EXPECT_NEAR(box._min.x, 9, e);
  // After the move of 10 along x, the x range is 9..10.
  EXPECT_NEAR(box._max.x, 10, e);
  EXPECT_NEAR(box._min.y, 0, e);
  EXPECT_NEAR(box._max.y, 2, e);

  AABB empty;
  empty.transform(kite::Mat4::IDENTITY);
  EXPECT_FALSE(empty.isEmpty()) << "its sentinel corners are refitted";
}

TEST(PlaneTest, NormalIsMadeUnitAndSidesFollowIt) {
  Plane plane;
  EXPECT_EQ(plane.getNormal(), Vec3(0, 0, 1));
  EXPECT_EQ(plane.getDist(), 0);
  // The normal (0,0,2) has length 2, so it becomes (0,0,1) and the distance 4 becomes 2.
  plane.initPlane(Vec3(0, 0, 2), 4);
  EXPECT_EQ(plane.getNormal(), Vec3(0, 0, 1));
  EXPECT_EQ(plane.getDist(), 2);
  EXPECT_EQ(plane.getSide(Vec3(5, 5, 3)), Plane::Side::IN_FRONT);
  EXPECT_EQ(plane.getSide(Vec3(5, 5, 1)), Plane::Side::BEHIND);
  EXPECT_EQ(plane.getSide(Vec3(5, 5, 2)), Plane::Side::ON_PLANE);
}

// A camera at the origin looking down -z, 90° wide, seeing from 1 to 100:
// at distance d the volume spans -d..d on both axes.
class FrustumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Field of view 90, aspect 1, near 1, far 100, as the class comment describes.
    camera = kite::Camera::createPerspective(90, 1, 1, 100);
    frustum.initFrustum(camera);
  }
  void TearDown() override {
    // Empties the current autorelease pool after each test, then ends the director and runs its
    // main loop once.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::Director::getInstance()->end();
    kite::Director::getInstance()->mainLoop();
  }

  kite::Camera* camera = nullptr;
  Frustum frustum;
};

TEST_F(FrustumTest, PlanesPointOutOfTheVolume) {
  const float e = 1e-4f;
  const Plane& nearPlane = frustum.getPlane(Frustum::NEAR_PLANE);
  EXPECT_NEAR(nearPlane.getNormal().z, 1, e);
  // The near plane is z = -1 with its normal toward +z, so its distance comes out as -1.
  EXPECT_NEAR(nearPlane.getDist(), -1, e);
  const Plane& farPlane = frustum.getPlane(Frustum::FAR_PLANE);
  EXPECT_NEAR(farPlane.getNormal().z, -1, e);
  EXPECT_NEAR(farPlane.getDist(), 100, 1e-3f);
  const Plane& left = frustum.getPlane(Frustum::LEFT);
  // The left side is the plane x = z. Its unit normal (-0.70711, 0, 0.70711) points away from the
  // volume.
  EXPECT_NEAR(left.getNormal().x, -0.70711f, e);
  EXPECT_NEAR(left.getNormal().z, 0.70711f, e);  // leaning back towards the eye
  EXPECT_NEAR(left.getDist(), 0, e);
  EXPECT_NEAR(frustum.getPlane(Frustum::TOP).getNormal().y, 0.70711f, e);
}

TEST_F(FrustumTest, BoxesInsideStraddlingAndBeyondEachPlane) {
  struct Case {
    const char* name;
    Vec3 min;
    Vec3 max;
    bool out;
  };
  // At z = -50 the volume spans -50..50 on x and y.
  const Case cases[] = {
      {"inside", {-1, -1, -51}, {1, 1, -49}, false},
      {"enclosing the volume", {-500, -500, -500}, {500, 500, 500}, false},
      {"beyond left", {-70, -1, -51}, {-60, 1, -49}, true},
      {"straddling left", {-55, -1, -51}, {-45, 1, -49}, false},
      {"beyond right", {60, -1, -51}, {70, 1, -49}, true},
      {"straddling right", {45, -1, -51}, {55, 1, -49}, false},
      {"beyond bottom", {-1, -70, -51}, {1, -60, -49}, true},
      {"straddling bottom", {-1, -55, -51}, {1, -45, -49}, false},
      {"beyond top", {-1, 60, -51}, {1, 70, -49}, true},
      {"straddling top", {-1, 45, -51}, {1, 55, -49}, false},
      {"touching top", {-1, 50, -50}, {1, 55, -49}, false},
      {"before near", {-0.1f, -0.1f, -0.9f}, {0.1f, 0.1f, -0.5f}, true},
      {"straddling near", {-0.1f, -0.1f, -2}, {0.1f, 0.1f, -0.5f}, false},
      {"beyond far", {-1, -1, -150}, {1, 1, -120}, true},
      {"straddling far", {-1, -1, -120}, {1, 1, -80}, false},
      // Outside near a corner but not wholly beyond one plane: kept.
      {"near a corner", {45, 45, -51}, {60, 60, -49}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frustum.isOutOfFrustum(AABB(c.min, c.max)), c.out) << c.name;
    // The camera's visibility test is expected to be the exact negation of isOutOfFrustum.
    EXPECT_EQ(camera->isVisibleInFrustum(AABB(c.min, c.max)), !c.out) << c.name;
  }
}

TEST_F(FrustumTest, WithoutClipZOnlyTheSidesCull) {
  const AABB beforeNear(Vec3(-0.1f, -0.1f, -0.9f), Vec3(0.1f, 0.1f, -0.5f));
  const AABB beyondFar(Vec3(-1, -1, -150), Vec3(1, 1, -120));
  const AABB beyondLeft(Vec3(-70, -1, -51), Vec3(-60, 1, -49));
  // With clipZ off, the near and far planes are skipped and only the four sides can cull.
  frustum.setClipZ(false);
  EXPECT_FALSE(frustum.isOutOfFrustum(beforeNear));
  EXPECT_FALSE(frustum.isOutOfFrustum(beyondFar));
  EXPECT_TRUE(frustum.isOutOfFrustum(beyondLeft));

  const Frustum never;
  // A frustum built without a camera is expected to cull nothing, and its clipZ is on by default.
  EXPECT_FALSE(never.isOutOfFrustum(beyondLeft)) << "a frustum never built culls nothing";
  EXPECT_TRUE(never.isClipZ());
}

}  // namespace frustum_test
