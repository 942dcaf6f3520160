// Colour switches and colour bricks loaded from level files on a real world:
// every touch turns all switches together, and bricks follow only after
// their fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/EntityColorCtrl.h"
#include "entities/EntityColorCtrlBrick.h"
#include "game/entities/PuzzleTestSupport.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/StringUtils.h"
#include "renderer/TextureCache.h"

namespace color_switch_test {

using stage_test_support::levelEntity;

class ColorSwitchTest : public puzzle_test_support::PuzzleWorldTest {
 protected:
  static kite::Value brick(float x, float y, int color) {
    return levelEntity("EntityColorCtrlBrick", x, y, {{"Color", kite::Value(color)}});
  }
  static kite::Value ctrl(float x, float y, kite::ValueMap more = {}) { return levelEntity("EntityColorCtrl", x, y, more); }

  // Whether the sprite shows the picture of the pattern in that colour.
  bool shows(kite::Sprite* sprite, const char* pattern, int color) {
    return sprite->getTexture() ==
           director->getTextureCache()->addImage(kite::StringUtils::format(pattern, color));
  }

  // Long enough for every fade to end.
  void afterFades() { frames(8); }
};

// Two switches and bricks of colours 0, 1 and 2; each row is the state after
// its step, all fades done.
TEST_F(ColorSwitchTest, EveryTouchTurnsAllSwitchesAndTheBricksOfTheNewColourAreSolid) {
  const std::vector<EntityBase*> level =
      loadLevel({brick(200, 400, 0), brick(400, 400, 1), brick(600, 400, 2), ctrl(800, 400), ctrl(1000, 400)});
  ASSERT_EQ(level.size(), 5u);
  EXPECT_EQ(controller->getColorBricks().size(), 3);
  ASSERT_EQ(controller->getColorCtrls().size(), 2);
  auto* first = static_cast<EntityColorCtrl*>(level[3]);
  auto* second = static_cast<EntityColorCtrl*>(level[4]);
  b2Body* standIn = addStandIn();

  const struct {
    const char* step;
    EntityColorCtrl* touched;
    int switches;
    bool passable[3];
  } steps[] = {
      // Each new switch switched once while loading.
      {"loaded", nullptr, 1, {true, false, true}},
      {"first touch", first, 0, {false, true, true}},
      {"second touch", first, 1, {true, false, true}},
      {"other switch", second, 0, {false, true, true}},
  };
  const bool* before = nullptr;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (s.touched != nullptr) {
      touch(standIn, s.touched);
      // The switches at once, the bricks only after the fade.
      EXPECT_EQ(first->getColor(), s.switches);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<EntityColorCtrlBrick*>(level[i])->isUnreal(), before[i]);
    }
    before = s.passable;
    afterFades();
    for (EntityColorCtrl* each : {first, second}) {
      EXPECT_EQ(each->getColor(), s.switches);
      EXPECT_TRUE(shows(each->getPicture(), EntityColorCtrl::kPicturePattern, s.switches));
    }
    for (int i = 0; i < 3; ++i) {
      auto* b = static_cast<EntityColorCtrlBrick*>(level[i]);
      EXPECT_EQ(b->isUnreal(), s.passable[i]) << "brick " << i;
      EXPECT_EQ(b->isSolidForHero(), !s.passable[i]) << "brick " << i;
      EXPECT_EQ(b->getPropertyFlag3(), s.passable[i]) << "brick " << i;
      EXPECT_EQ(b->getPicture()->getOpacity(), s.passable[i] ? 0 : 255) << "brick " << i;
      // The outline always shows, in the brick's own colour.
      EXPECT_EQ(b->getBackground()->getOpacity(), 255);
    }
  }
  EXPECT_TRUE(shows(static_cast<EntityColorCtrlBrick*>(level[1])->getPicture(), EntityColorCtrlBrick::kBarPattern, 1));
  EXPECT_TRUE(
      shows(static_cast<EntityColorCtrlBrick*>(level[1])->getBackground(), EntityColorCtrlBrick::kBackgroundPattern, 1));
}

// Bricks loaded after the last switch stay solid until a touch; a switch's
// "Color" is its own, and the next touch of any switch evens them out.
TEST_F(ColorSwitchTest, LoadedColourBelongsToItsSwitchAloneUntilTheNextTouch) {
  const std::vector<EntityBase*> level =
      loadLevel({ctrl(200, 400), ctrl(400, 400, {{"Color", kite::Value(0)}}), brick(800, 400, 0), brick(1000, 400, 1)});
  ASSERT_EQ(level.size(), 4u);
  auto* first = static_cast<EntityColorCtrl*>(level[0]);
  auto* second = static_cast<EntityColorCtrl*>(level[1]);
  auto* red = static_cast<EntityColorCtrlBrick*>(level[2]);
  auto* blue = static_cast<EntityColorCtrlBrick*>(level[3]);
  afterFades();
  EXPECT_EQ(first->getColor(), 1);
  EXPECT_TRUE(shows(first->getPicture(), EntityColorCtrl::kPicturePattern, 1));
  EXPECT_EQ(second->getColor(), 0);
  EXPECT_TRUE(shows(second->getPicture(), EntityColorCtrl::kPicturePattern, 0));
  for (EntityColorCtrlBrick* b : {red, blue}) {
    EXPECT_FALSE(b->isUnreal());
    EXPECT_EQ(b->getPicture()->getOpacity(), 255);
  }

  // Both switches show the colour; only its bricks are solid.
  auto expectSwitchedTo = [&](int color) {
    EXPECT_EQ(first->getColor(), color);
    EXPECT_EQ(second->getColor(), color);
    EXPECT_EQ(red->isUnreal(), color != 0);
    EXPECT_EQ(blue->isUnreal(), color != 1);
  };
  b2Body* standIn = addStandIn();
  touch(standIn, second);
  afterFades();
  expectSwitchedTo(1);

  // A colour outside 0 and 1 switches to 0; the stored value leaves the
  // picture alone.
  first->setColorValue(5);
  EXPECT_TRUE(shows(first->getPicture(), EntityColorCtrl::kPicturePattern, 1));
  touch(standIn, first);
  afterFades();
  expectSwitchedTo(0);

  // Only the hero switches.
  b2Body* box = addTestBody(kOtherType, kite::Vec2(-3000, 0), 0.5f);
  box->SetGravityScale(0.0f);
  touch(box, first);
  EXPECT_EQ(first->getColor(), 0);
}

// A brick made passable lets the hero and a box fall through once its fade
// has ended; a solid one holds them all along.
TEST_F(ColorSwitchTest, PassableBrickLetsHeroAndBoxFallOnlyAfterTheFade) {
  const std::vector<EntityBase*> level = loadLevel({brick(300, 200, 0), brick(700, 200, 1), ctrl(1500, 600)});
  ASSERT_EQ(level.size(), 3u);
  auto* passable = static_cast<EntityColorCtrlBrick*>(level[0]);
  auto* solid = static_cast<EntityColorCtrlBrick*>(level[1]);
  // The bar is 32 px high: its top is at 216.
  placeHero(300, 216 + hero_test_support::kHeroHalfHeight);
  b2Body* heldBox = addTestBody(kOtherType, kite::Vec2(700, 232), 0.5f);
  b2Body* fallingBox = addTestBody(kOtherType, kite::Vec2(360, 232), 0.5f);

  frames(5);
  EXPECT_FALSE(passable->isUnreal());
  EXPECT_NEAR(hero->getPositionY(), 261, 2);
  EXPECT_NEAR(fallingBox->GetPosition().y * 32, 232, 2);

  frames(45);
  EXPECT_TRUE(passable->isUnreal());
  // Wholly below the bar's bottom at 184.
  EXPECT_LT(hero->getPositionY() + hero_test_support::kHeroHalfHeight, 184);
  EXPECT_LT(fallingBox->GetPosition().y * 32 + 16, 184);
  EXPECT_FALSE(solid->isUnreal());
  EXPECT_TRUE(solid->isSolidForHero());
  EXPECT_NEAR(heldBox->GetPosition().y * 32, 232, 2);
}

TEST_F(ColorSwitchTest, BodiesFollowThePicturesScaleAndTurn) {
  const std::vector<EntityBase*> level =
      loadLevel({levelEntity("EntityColorCtrlBrick", 300, 200, {{"ScaleX", kite::Value(2.0f)}}),
                 ctrl(800, 200, {{"r", kite::Value(90.0f)}, {"ScaleY", kite::Value(0.5f)}})});
  ASSERT_EQ(level.size(), 2u);
  const b2Fixture* bar = level[0]->getBody()->GetFixtureList();
  EXPECT_FALSE(bar->IsSensor());
  EXPECT_FLOAT_EQ(bar->GetDensity(), 1.0f);
  EXPECT_FLOAT_EQ(bar->GetFriction(), 1.0f);
  EXPECT_EQ(bar->GetFilterData().groupIndex, -23);
  EXPECT_EQ(bar->GetFilterData().categoryBits, 4);
  const b2AABB box = bar->GetAABB(0);
  // The 128 × 32 bar twice as wide.
  EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 8.0f, 0.05f);
  EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 1.0f, 0.05f);
  // The outline keeps its size.
  EXPECT_FLOAT_EQ(static_cast<EntityColorCtrlBrick*>(level[0])->getBackground()->getScaleX(), 1.0f);
  EXPECT_TRUE(level[0]->containsPoint(kite::Vec2(172, 184)));
  EXPECT_FALSE(level[0]->containsPoint(kite::Vec2(171, 184)));

  const b2Body* ctrlBody = level[1]->getBody();
  EXPECT_TRUE(ctrlBody->GetFixtureList()->IsSensor());
  EXPECT_EQ(ctrlBody->GetFixtureList()->GetFilterData().groupIndex, -24);
  EXPECT_NEAR(ctrlBody->GetAngle(), -1.5707963f, 1e-5f);
  // 48 × 24 turned a quarter: 24 wide, 48 high.
  const b2AABB turned = ctrlBody->GetFixtureList()->GetAABB(0);
  EXPECT_NEAR(turned.upperBound.x - turned.lowerBound.x, 0.75f, 0.05f);
  EXPECT_NEAR(turned.upperBound.y - turned.lowerBound.y, 1.5f, 0.05f);
}

}  // namespace color_switch_test
