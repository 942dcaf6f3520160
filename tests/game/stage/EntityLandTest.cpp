// Ground lines and the level frame: their edges in metres, the editor's
// end-point picking, and the keys a land saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Box2dCompat.h"
#include "ZQBox2d.h"
#include "game/stage/StageTestSupport.h"
#include "stage/EntityLand.h"
#include "stage/EntityWorldFrame.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "2d/DrawNode.h"

namespace entity_land_test {

class EntityLandTest : public stage_test_support::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    scratch.writeDataFile(stage_test_support::dataFileWith({}));
    GameBLL::getInstance()->createBox2d();
  }
  // Destroys the controller singleton before the base teardown, so no Box2D world or body carries
  // into the next test.
  void TearDown() override {
    GameBLL::destroyInstance();
    StageTest::TearDown();
  }

  // Builds a land from the same four keys a saved land holds, in pixels; the node's position is
  // not set here.
  static EntityLand* landFrom(float x, float y, float x1, float y1) {
    EntityLand* land = EntityLand::create();
    kite::ValueMap config{{"x", kite::Value(x)}, {"y", kite::Value(y)}, {"x1", kite::Value(x1)}, {"y1", kite::Value(y1)}};
    land->loadConfig(config);
    return land;
  }

  // The edges of a body in creation order (Box2D lists the newest first).
  static std::vector<b2EdgeShape*> edgesOf(b2Body* body) {
    std::vector<b2EdgeShape*> edges;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
      edges.insert(edges.begin(), static_cast<b2EdgeShape*>(f->GetShape()));
    return edges;
  }
};

// Ends at 0 and 500 px on y = 100 become metres at 32 px each: 100 / 32 = 3.125 and 500 / 32 =
// 15.625.
TEST_F(EntityLandTest, LoadedLandIsAStaticEdgeInMetresAndDrawsOnlyInTheEditor) {
  EntityLand* land = landFrom(0, 100, 500, 100);
  EXPECT_EQ(land->getPosition(), kite::Vec2::ZERO);
  EXPECT_FALSE(land->getLineNode()->isVisible());

  b2Body* body = land->createBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetType(), b2_staticBody);
  EXPECT_EQ(box2d_compat::userEntity(body), land);
  b2Fixture* fixture = body->GetFixtureList();
  ASSERT_NE(fixture, nullptr);
  EXPECT_EQ(fixture->GetNext(), nullptr);
  auto* edge = static_cast<b2EdgeShape*>(fixture->GetShape());
  ASSERT_EQ(edge->GetType(), b2Shape::e_edge);
  EXPECT_FLOAT_EQ(edge->m_vertex1.x, 0.0f);
  EXPECT_FLOAT_EQ(edge->m_vertex1.y, 3.125f);
  EXPECT_FLOAT_EQ(edge->m_vertex2.x, 15.625f);
  EXPECT_FLOAT_EQ(edge->m_vertex2.y, 3.125f);
  EXPECT_FLOAT_EQ(edge->m_radius, 0.01f);
  EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
  // A negative group index keeps fixtures of the same group from ever colliding with one another
  // in Box2D.
  EXPECT_EQ(fixture->GetFilterData().groupIndex, -3);
  EXPECT_EQ(fixture->GetFilterData().categoryBits, 4);
  EXPECT_EQ(box2d_compat::userEntity(fixture), land);

  land->setEditorMode(false);
  EXPECT_TRUE(land->getLineNode()->isVisible());
}

// With both ends at (40, 40) the segment has no length, so no body is made and the world stays
// empty.
TEST_F(EntityLandTest, ALandWhoseEndsCoincideGetsNoBody) {
  b2World* world = GameBLL::getInstance()->getWorld();
  EXPECT_EQ(landFrom(40, 40, 40, 40)->createBody(), nullptr);
  EXPECT_EQ(world->GetBodyCount(), 0);
  // Step the world with it: nothing to trip over.
  GameBLL::getInstance()->getBox2d()->step(1.0f / 60);
}

TEST_F(EntityLandTest, EditorPicksTheNearerEndWithinTwentyFivePixels) {
  // Each case uses a fresh land, so a miss leaves the selected index at its starting 0.
  const struct {
    kite::Vec2 point;
    bool hit;
    int selected;
  } cases[] = {
      {kite::Vec2(524, 100), true, 1},   // 24 px from the second end
      {kite::Vec2(525, 100), false, 0},  // 25 px: outside
      {kite::Vec2(0, 124), true, 0},
      {kite::Vec2(250, 100), false, 0},
  };
  // Distance is measured to the ends only: (250, 100) lies on the segment yet misses. The limit is
  // strict, so 24 px hits and 25 px does not.
  for (const auto& c : cases) {
    EntityLand* land = landFrom(0, 100, 500, 100);
    EXPECT_EQ(land->containsPoint(c.point), c.hit) << c.point.x << "," << c.point.y;
    EXPECT_EQ(land->getSelectedIndex(), c.selected) << c.point.x << "," << c.point.y;
  }
  // Both ends near: the first wins.
  EntityLand* shortLand = landFrom(0, 0, 10, 0);
  EXPECT_TRUE(shortLand->containsPoint(kite::Vec2(8, 0)));
  EXPECT_EQ(shortLand->getSelectedIndex(), 0);

  // Picking (510, 100) selects the second end; later moves change only that end, and the first
  // stays at (0, 100).
  EntityLand* land = landFrom(0, 100, 500, 100);
  ASSERT_TRUE(land->containsPoint(kite::Vec2(510, 100)));
  land->setEditorPosition(kite::Vec2(600, 120));
  EXPECT_EQ(land->getEndPoint(1), kite::Vec2(600, 120));
  EXPECT_EQ(land->getSelectedPoint(), kite::Vec2(600, 120));
  land->setSelectedPoint(kite::Vec2(1, 2));
  EXPECT_EQ(land->getEndPoint(1), kite::Vec2(1, 2));
  EXPECT_EQ(land->getEndPoint(0), kite::Vec2(0, 100));
}

// A land placed by position takes that point as its first end and the point 100 px to the right as
// its second. The node itself stays at the origin, so the position is not saved.
TEST_F(EntityLandTest, PlacingALandMakesAHundredPixelSegmentAndSavesOnlyItsEnds) {
  EntityLand* land = EntityLand::create();
  land->setPosition(kite::Vec2(300, 50));
  EXPECT_EQ(land->getEndPoint(0), kite::Vec2(300, 50));
  EXPECT_EQ(land->getEndPoint(1), kite::Vec2(400, 50));
  EXPECT_EQ(land->getPosition(), kite::Vec2::ZERO);

  kite::ValueMap saved;
  land->saveConfig(saved);
  std::vector<std::string> keys;
  for (const auto& entry : saved) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"className", "x", "x1", "y", "y1"}));
  EXPECT_EQ(saved["className"].asString(), "EntityLand");
  // The ends are stored as floats, even for whole-pixel values such as 400.
  EXPECT_EQ(saved["x1"].getType(), kite::Value::Type::FLOAT);
  EXPECT_EQ(saved["x1"].asFloat(), 400.0f);
}

// The 3840 × 720 px map gives a frame 3840 / 32 = 120 m wide, with its top at 28.75 m.
TEST_F(EntityLandTest, FrameClosesTheMapWithTwoHundredPixelsOfHeadroom) {
  makeFolder("maps");
  ASSERT_TRUE(stage_test_support::writeMap(resource("maps/wide.ksb"), 3840, 720));
  LevelModel record{};
  std::snprintf(record.MapFile, sizeof(record.MapFile), "maps/wide.ksb");
  GameBLL* controller = GameBLL::getInstance();
  controller->setGameLayer(GameLayer::create(&record));

  EntityWorldFrame* frame = EntityWorldFrame::create();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getType(), 1002);
  EXPECT_TRUE(frame->isDraggable());
  // A point far outside the map still counts as inside the frame.
  EXPECT_TRUE(frame->containsPoint(kite::Vec2(-5000, 5000)));
  b2Body* body = frame->createBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetType(), b2_staticBody);
  const std::vector<b2EdgeShape*> edges = edgesOf(body);
  ASSERT_EQ(edges.size(), 4u);
  // Left, bottom, top, right; the top at (720 + 200) / 32 m.
  const float expected[4][4] = {{0, 0, 0, 28.75f}, {0, 0, 120, 0}, {0, 28.75f, 120, 28.75f}, {120, 28.75f, 120, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(edges[i]->m_vertex1.x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(edges[i]->m_vertex1.y, expected[i][1]) << i;
    EXPECT_FLOAT_EQ(edges[i]->m_vertex2.x, expected[i][2]) << i;
    EXPECT_FLOAT_EQ(edges[i]->m_vertex2.y, expected[i][3]) << i;
  }
  // Each of the four edges shares one filter group, no friction, unit density, and the frame as
  // its entity.
  for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    EXPECT_EQ(f->GetFilterData().groupIndex, -1003);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.0f);
    EXPECT_FLOAT_EQ(f->GetDensity(), 1.0f);
    EXPECT_EQ(box2d_compat::userEntity(f), frame);
  }
}

}  // namespace entity_land_test
