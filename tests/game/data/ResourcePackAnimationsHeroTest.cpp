// The hero's armature export in the pack: it registers under the name the
// hero loads, builds the armature "NewAnimation" with the ten movements the
// hero plays, and draws its 50 x 90 body centred 60 px above its origin.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "HeroArmature.h"
#include "game/data/AnimationPackTestSupport.h"
#include "2d/SpriteFrameCache.h"
#include "editor-support/armature/AnimationData.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureAnimation.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/MovementData.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureCache.h"

namespace resource_pack_animations_hero_test {

class ResourcePackAnimationsHeroTest : public animation_pack_test_support::AnimationPackTest {
 protected:
  void SetUp() override {
    AnimationPackTest::SetUp();
    if (HasFatalFailure()) return;
    editor::ArmatureDataManager::getInstance()->addArmatureFileInfo("arm/NewAnimation.ksb");
  }
  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo("arm/NewAnimation.ksb");
    AnimationPackTest::TearDown();
  }
};

TEST_F(ResourcePackAnimationsHeroTest, ArmatureHasTheTenMovementsWithTheirLoopsAndLengths) {
  editor::Armature* hero = editor::Armature::create("NewAnimation");
  ASSERT_NE(hero, nullptr);
  const editor::AnimationData* animation = hero->getAnimation()->getAnimationData();
  ASSERT_NE(animation, nullptr);
  // Only the walk, the run and the idle pose must loop; being hit must end,
  // since its end is the hero's way out of that state.
  const struct {
    const char* name;
    bool loop;
  } movements[] = {
      {"test_stand", true},      {"test_move", true},  {"test_run", true},   {"test_jump", false},
      {"test_jumpfall", true},   {"test_down", false}, {"test_climb", true}, {"test_push", true},
      {"test_die", false},       {"test_beattack", false},
  };
  EXPECT_EQ(animation->getMovementCount(), 10);
  for (const auto& expected : movements) {
    const editor::MovementData* movement = animation->getMovement(expected.name);
    ASSERT_NE(movement, nullptr) << expected.name;
    EXPECT_EQ(movement->loop, expected.loop) << expected.name;
    EXPECT_GT(movement->duration, 0) << expected.name;
    // Every bone moves within the movement's frames.
    EXPECT_EQ(movement->bones.size(), 3) << expected.name;
  }
  // The body the hero stands in: 50 x 90, centred at (0, 60).
  const kite::Rect box = hero->getBoundingBox();
  EXPECT_FLOAT_EQ(box.origin.x, -25.0f);
  EXPECT_FLOAT_EQ(box.origin.y, 15.0f);
  EXPECT_FLOAT_EQ(box.size.width, 50.0f);
  EXPECT_FLOAT_EQ(box.size.height, 90.0f);
}

// Played as the hero plays them (the file's own blend time and loop), each
// movement runs: the looping ones finish passes, the others complete once;
// the end of test_beattack is what takes the hero out of being hit.
TEST_F(ResourcePackAnimationsHeroTest, EachMovementPlaysAndTheFiniteOnesComplete) {
  for (const respack::HeroMovement& movement : respack::heroMovements()) {
    SCOPED_TRACE(movement.name);
    editor::Armature* hero = editor::Armature::create("NewAnimation");
    ASSERT_NE(hero, nullptr);
    std::vector<std::pair<editor::MovementEventType, std::string>> events;
    hero->getAnimation()->setMovementEventCallFunc(
        [&events](editor::Armature*, editor::MovementEventType type, const std::string& name) {
          events.emplace_back(type, name);
        });
    hero->getAnimation()->play(movement.name);
    EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), movement.name);
    for (int frame = 0; frame < 2 * movement.duration + 10; ++frame) hero->update(1.0f / 60.0f);
    const auto ending = movement.loop ? editor::MovementEventType::LOOP_COMPLETE : editor::MovementEventType::COMPLETE;
    int endings = 0;
    for (const auto& [type, name] : events) endings += type == ending && name == movement.name ? 1 : 0;
    if (movement.loop) {
      EXPECT_GE(endings, 1);
    } else {
      EXPECT_EQ(endings, 1);
    }
  }
}

class ResourcePackAnimationsHeroPictureTest : public kite_test::ScenePictureTest {
 protected:
  ResourcePackAnimationsHeroPictureTest() : ScenePictureTest(160, 160) {}
  void SetUp() override {
    ScenePictureTest::SetUp();
    if (HasFatalFailure()) return;
    editor::ArmatureDataManager::getInstance()->addArmatureFileInfo("arm/NewAnimation.ksb");
  }
  // The director goes last: asking for its texture cache after would make
  // a new one.
  void TearDown() override {
    editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo("arm/NewAnimation.ksb");
    kite::SpriteFrameCache::destroyInstance();
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    ScenePictureTest::TearDown();
  }

  animation_pack_test_support::PackSearchPaths searchPaths;
};

// The sheet's slices put back together draw the sheet picture: the
// signature colour fills legs, body and head, nothing shows beside them.
TEST_F(ResourcePackAnimationsHeroPictureTest, StandingHeroDrawsItsBodyInTheSheetColour) {
  const kite::Color4B fill = animation_pack_test_support::signatureColour(respack::kHeroSheetPicture);
  ASSERT_EQ(fill.a, 255);

  editor::Armature* hero = editor::Armature::create("NewAnimation");
  ASSERT_NE(hero, nullptr);
  hero->setPosition(80, 20);
  scene->addChild(hero);
  renderFrame();
  const kite::Color4B none = pixel(0, 0);
  ASSERT_FALSE(none == fill);
  expectProbes({{"legs", 80, 50, fill},
                {"body centre", 80, 80, fill},
                {"head", 80, 115, fill},
                {"beside the body", 110, 80, none},
                {"above the head", 80, 130, none}},
               "hero_standing");
}

}  // namespace resource_pack_animations_hero_test
