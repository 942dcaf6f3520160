// Unreal bricks: a real one is a block, a decoy has no body and fades with
// the hero's horizontal distance.
#include <gtest/gtest.h>

#include <vector>

#include "entities/EntityUnrealBrick.h"
#include "game/entities/PuzzleTestSupport.h"
#include "2d/Sprite.h"

namespace unreal_brick_test {

using stage_test_support::levelEntity;

class UnrealBrickTest : public puzzle_test_support::PuzzleWorldTest {};

TEST_F(UnrealBrickTest, OnlyIsRealOneMakesABlockAndADecoyLetsEverythingThrough) {
  const struct {
    const char* name;
    kite::ValueMap keys;
    bool real;
  } cases[] = {{"absent", {}, true},
               {"1", {{"IsReal", kite::Value(1)}}, true},
               {"0", {{"IsReal", kite::Value(0)}}, false},
               {"2", {{"IsReal", kite::Value(2)}}, false},
               {"null", {{"IsReal", kite::Value()}}, true}};
  float x = 200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* brick = static_cast<EntityUnrealBrick*>(loadLevel({levelEntity("EntityUnrealBrick", x, 200, c.keys)}).at(0));
    EXPECT_EQ(brick->isDecoy(), !c.real);
    // A 64 px brick, its top at 232; a box just over it.
    b2Body* box = addTestBody(kOtherType, kite::Vec2(x, 248), 0.5f);
    frames(30);
    if (c.real) {
      ASSERT_NE(brick->getBody(), nullptr);
      const b2Fixture* fixture = brick->getBody()->GetFixtureList();
      EXPECT_FALSE(fixture->IsSensor());
      EXPECT_EQ(fixture->GetFilterData().groupIndex, -22);
      EXPECT_EQ(brick->getBody()->GetType(), b2_staticBody);
      EXPECT_NEAR(box->GetPosition().y * 32, 248, 2);
    } else {
      EXPECT_EQ(brick->getBody(), nullptr);
      EXPECT_LT(box->GetPosition().y * 32, 150);
    }
    x += 300;
  }
}

// The opacity from the truncated horizontal distance, each row after the
// one before it: 255 - (200 - d) × 5, held to 0..255, left alone past 200.
TEST_F(UnrealBrickTest, DecoyOpacityFollowsTheHerosHorizontalDistance) {
  auto* brick = static_cast<EntityUnrealBrick*>(
      loadLevel({levelEntity("EntityUnrealBrick", 1000, 200, {{"IsReal", kite::Value(0)}})}).at(0));
  auto* steep = static_cast<EntityUnrealBrick*>(loadLevel({levelEntity(
      "EntityUnrealBrick", 1000, 400, {{"IsReal", kite::Value(0)}, {"OpaciDelta", kite::Value(-5.0f)}})}).at(0));
  HeroBase* walker = HeroBase::create();
  layer->addChild(walker);
  controller->setHero(walker);

  const struct {
    float heroX;
    int opacity;
    int steepOpacity;
  } rows[] = {
      {1199.0f, 250, 255},  // 199 px, from either side
      {801.0f, 250, 255},
      {1201.0f, 250, 255},  // 201 px: unchanged
      {1200.0f, 255, 255},  // exactly the trigger distance
      {1150.0f, 5, 255},
      {799.1f, 255, 255},   // 200.9 px counts as 200
      {1149.0f, 0, 255},    // the last step to 0
      {1000.0f, 0, 255},    // far inside: held at 0
      {1200.9f, 255, 255},
  };
  // Start the steep brick below full so that holding it at 255 shows.
  steep->getPicture()->setOpacity(10);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.heroX);
    walker->setPositionX(row.heroX);
    brick->update(hero_test_support::kFrame);
    steep->update(hero_test_support::kFrame);
    EXPECT_EQ(brick->getPicture()->getOpacity(), row.opacity);
    EXPECT_EQ(steep->getPicture()->getOpacity(), row.steepOpacity);
  }

  // A real brick never fades.
  auto* real = static_cast<EntityUnrealBrick*>(loadLevel({levelEntity("EntityUnrealBrick", 1000, 600)}).at(0));
  real->update(hero_test_support::kFrame);
  EXPECT_EQ(real->getPicture()->getOpacity(), 255);
}

}  // namespace unreal_brick_test
