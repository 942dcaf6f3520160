// The pushable box on a real world with the hero: its picture and body, the
// hero's push, the touch drag through a wall, and boxes stacking.
#include <gtest/gtest.h>

#include <cmath>

#include "ZQActionTimeLine.h"
#include "entities/EntityBlock.h"
#include "entities/EntityBox.h"
#include "game/hero/HeroTestSupport.h"
#include "hud/IUIControl.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "renderer/TextureCache.h"

namespace pushable_box_test {

using hero_test_support::HeroWorldTest;
using hero_test_support::kFrame;

// Top of the ground strip in pixels; a 64 px box placed at kGroundY + 32 has its bottom face on
// it.
constexpr float kGroundY = 64.0f;

class PushableBoxTest : public HeroWorldTest {
 protected:
  // An empty config leaves TextureID unset, so the box gets the default picture (area01_box in the
  // table below).
  EntityBox* placeBox(float x, float y) { return placeConfigured(EntityBox::create(), x, y, {}); }
  // Advances only the controller's physics world, n fixed steps of kFrame each; the drag test uses
  // it and places no hero.
  void steps(int n) {
    for (int i = 0; i < n; ++i) controller->getBox2d()->step(kFrame);
  }
  // A missing "line_drag" child counts as not shown, so the check never dereferences null.
  bool highlightShown(EntityBox* box) const {
    kite::Node* drag = box->getDragEffectNode()->getChildByName("line_drag");
    return drag != nullptr && drag->isVisible();
  }
};

TEST_F(PushableBoxTest, TextureIdPicksThePictureAndTheBodyFitsIt) {
  const struct {
    const char* label;
    bool present;
    int id;
    const char* picture;
  } cases[] = {{"missing", false, 0, "KiteRes/imgs/objects/area01_box.png"},
               {"1", true, 1, "KiteRes/imgs/objects/area01_box.png"},
               {"2", true, 2, "KiteRes/imgs/objects/item_chair.png"},
               {"0", true, 0, "KiteRes/imgs/objects/item_smallstone.png"},
               {"7", true, 7, "KiteRes/imgs/objects/item_smallstone.png"}};
  kite::TextureCache* textures = director->getTextureCache();
  float x = 100.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EntityBox* box = EntityBox::create();
    kite::ValueMap config{{"x", kite::Value(x)}, {"y", kite::Value(300.0f)}};
    // The key is written only when present, so the "missing" case exercises the default picture.
    if (c.present) config["TextureID"] = c.id;
    box->loadConfig(config);
    // One picture only: the old one went.
    int sprites = 0;
    // Counts Sprite children after loadConfig on a freshly created box: a second picture added
    // beside the first would make this 2.
    for (kite::Node* child : box->getChildren()) sprites += dynamic_cast<kite::Sprite*>(child) != nullptr;
    EXPECT_EQ(sprites, 1);
    // Relies on the texture cache handing back the already loaded texture for the same path, so
    // pointer equality compares pictures.
    EXPECT_EQ(box->getBoxSprite()->getTexture(), textures->addImage(c.picture));
    place(box, x, 300.0f);
    b2Body* body = box->getBody();
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_TRUE(body->IsFixedRotation());
    // 64 × 64 px: 2 × 2 m at density 1.
    EXPECT_FLOAT_EQ(body->GetMass(), 4.0f);
    EXPECT_EQ(box->getBoxFixture(), body->GetFixtureList());
    EXPECT_FALSE(box->getBoxFixture()->IsSensor());
    EXPECT_FLOAT_EQ(box->getBoxFixture()->GetFriction(), 0.5f);
    EXPECT_EQ(box->getBoxFixture()->GetFilterData().categoryBits, 4);
    // At 32 px per metre the 2 m body is 64 px wide around x: x + 32 is on the edge and inside, x
    // + 33 is outside.
    EXPECT_TRUE(box->containsPoint(kite::Vec2(x + 32, 332)));
    EXPECT_FALSE(box->containsPoint(kite::Vec2(x + 33, 300)));
    x += 200.0f;
  }
}

TEST_F(PushableBoxTest, EveryBoxHasAGroupOfItsOwnSoBoxesStack) {
  placeLand(0, 2000, kGroundY);
  EntityBox* lower = placeBox(500, kGroundY + 32);
  EntityBox* upper = placeBox(505, kGroundY + 200);
  const int16 lowerGroup = lower->getBoxFixture()->GetFilterData().groupIndex;
  // Negative groups keep same-group fixtures apart; each box takes the next lower value, so two
  // boxes differ by one and still collide.
  EXPECT_LT(lowerGroup, -10003);
  EXPECT_EQ(upper->getBoxFixture()->GetFilterData().groupIndex, lowerGroup - 1);
  // A sideways blow on the stack turns neither box.
  upper->getBody()->ApplyLinearImpulse(b2Vec2(3, 0), upper->getBody()->GetWorldPoint(b2Vec2(0, 0.9f)), true);
  frames(120);
  // Ground 64 px plus the lower box's 64 px plus half the upper box: 96 px above the ground line.
  EXPECT_NEAR(upper->getPositionY(), kGroundY + 96, 1.5f);
  EXPECT_EQ(upper->getBody()->GetAngle(), 0.0f);
  EXPECT_EQ(upper->getRotation(), 0.0f);
}

TEST_F(PushableBoxTest, WalkingIntoABoxPushesIt) {
  placeLand(0, 4000, kGroundY);
  placeHero(200, kGroundY + hero_test_support::kHeroHalfHeight);
  EntityBox* box = placeBox(400, kGroundY + 32);
  frames(10);
  hold({IUIControl::kRightBit});
  int frame = 0;
  // Gives the hero at most 180 frames to reach the box; the loop stops on the first Push frame.
  for (; frame < 180 && state() != HeroActionState::Push; ++frame) frames(1);
  ASSERT_EQ(state(), HeroActionState::Push);
  const float startX = box->getPositionX();
  frames(60);
  EXPECT_EQ(state(), HeroActionState::Push);
  // The push walks at 2 m/s, 64 px a second.
  EXPECT_NEAR(box->getPositionX() - startX, 64.0f, 12.0f);
  // The hero stays behind the box's left face, its centre minus 32 px.
  EXPECT_LT(hero->getPositionX(), box->getPositionX() - 32);
}

TEST_F(PushableBoxTest, DraggedBoxIsASensorThroughAWallAndIsPushedOutWhenLetGo) {
  placeLand(0, 4000, kGroundY);
  EntityBlock* wall = EntityBlock::create();
  wall->setTileSize(kite::Size(64, 256));
  place(wall, 600, kGroundY + 128);
  EntityBox* box = placeBox(400, kGroundY + 32);
  steps(30);
  EXPECT_FALSE(highlightShown(box));

  ZQBox2d* physics = controller->getBox2d();
  // Grabs the box at its own centre, so the point is sure to lie in its fixture.
  ASSERT_TRUE(physics->beginDrag(box->getBody()->GetPosition()));
  EXPECT_TRUE(box->getBoxFixture()->IsSensor());
  EXPECT_TRUE(highlightShown(box));
  EXPECT_FLOAT_EQ(physics->getDragJoint()->GetMaxForce(), 4000.0f);

  // Into the middle of the wall: a sensor goes straight in.
  const b2Vec2 inWall = ZQBox2d::pixelsToMetres(kite::Vec2(600, kGroundY + 40));
  // The target lies inside the wall's 64 px span around x = 600, so only a sensor can reach it.
  physics->moveDrag(inWall);
  steps(120);
  EXPECT_NEAR(box->getPositionX(), 600, 4.0f);

  // Letting go must restore the solid fixture and hide the highlight at once, before any step.
  physics->endDrag();
  EXPECT_FALSE(box->getBoxFixture()->IsSensor());
  EXPECT_FALSE(highlightShown(box));
  steps(180);
  // Solid again, the solver moves it out of the wall (32 + 32 px from its
  // centre) and it rests on the ground.
  EXPECT_GE(std::fabs(box->getPositionX() - 600), 63.0f);
  EXPECT_NEAR(box->getPositionY(), kGroundY + 32, 2.0f);
}

}  // namespace pushable_box_test
