// The generated showcase level with the stage objects of this game: drawn at
// their places in their pictures' colours, and playing on a running stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTables.h"
#include "PackPaths.h"
#include "entities/EntityArrow.h"
#include "entities/EntityBox.h"
#include "entities/EntityDynamicTrack.h"
#include "entities/EntityFireFlower.h"
#include "entities/EntityPlatform.h"
#include "entities/EntityRig.h"
#include "entities/EntityStoneHammer.h"
#include "entities/TextureObjGrass.h"
#include "game/data/AnimationPackTestSupport.h"
#include "game/hero/HeroTestSupport.h"
#include "stage/LevelConfigInfo.h"
#include "stage/LevelSelectInfo.h"
#include "2d/Sprite.h"
#include "platform/TempDir.h"
#include "renderer/PictureTestSupport.h"

namespace showcase_objects_test {

using hero_test_support::kFrame;

// The showcase's main level and its one child level.
struct ShowcaseLevel {
  // Both records stay at -1 when no child level has the showcase design; the picture test asserts
  // that the child is non-negative before it loads anything.
  int main = -1;
  int child = -1;
};

// Walks the main levels in pack order and answers the first child whose design is Showcase, paired
// with its own main level's record; any later showcase child is never reached.
inline ShowcaseLevel showcaseLevel() {
  for (const respack::MainLevel& level : respack::mainLevels()) {
    for (const respack::ChildLevel& child : level.children) {
      if (child.design == respack::LevelDesign::Showcase) return {level.record, child.record};
    }
  }
  return {};
}

// The first entity of the type in the list, or null.
inline EntityBase* entityOfType(const kite::Vector<EntityBase*>& entities, int type) {
  // A linear scan, so when several entities share a type, the tests only ever see the first one in
  // list order.
  for (EntityBase* entity : entities)
    if (entity->getType() == type) return entity;
  return nullptr;
}

// The level is seen a screen of this width at a time.
constexpr int kScreenWidth = 640;

class ShowcaseObjectsPictureTest : public kite_test::ScenePictureTest {
 protected:
  // The frame is as wide as kScreenWidth, so each scroll step below brings in exactly one new
  // screen of the level.
  ShowcaseObjectsPictureTest() : ScenePictureTest(kScreenWidth, 480) {}
  void SetUp() override {
    ScenePictureTest::SetUp();
    // Stops here after a failed base setup, so the search paths are never added on top of it.
    if (HasFatalFailure()) return;
    hero_test_support::addPackSearchPaths();
  }
  void TearDown() override {
    // The game controllers go before the base teardown, and the file search is reset only after
    // it.
    game_test_support::destroyGameControllers();
    ScenePictureTest::TearDown();
    game_test_support::resetFileSearch();
  }

  game_test_support::ScratchWritable scratch;
};

// The level's entities on a plain layer, seen a screen at a time.
TEST_F(ShowcaseObjectsPictureTest, ObjectsAreDrawnAtTheirPlacesInTheirColours) {
  const ShowcaseLevel showcase = showcaseLevel();
  ASSERT_GE(showcase.child, 0);
  LevelConfigInfo* level = LevelConfigInfo::create(respack::levelFilePath(showcase.child));
  ASSERT_NE(level, nullptr);
  // Past the frames' pool clearing.
  level->retain();
  kite::Node* layer = kite::Node::create();
  scene->addChild(layer);
  // The entities sit straight on a plain layer with no stage, so nothing moves them: each one is
  // drawn where the level file put it.
  for (EntityBase* entity : level->getEntities()) layer->addChild(entity);

  // Each row expects the picture's signature colour at the entity's position raised by dy; type 5
  // has two rows because the hammer draws a cap and a post.
  const struct {
    int type;
    const char* picture;
    // From the entity's position.
    float dy;
  } objects[] = {{3, "KiteRes/imgs/objects/area01_box.png", 0},
                 {4, EntityDynamicTrack::kTrackPicture, 0},
                 // The cap hides the middle of the post.
                 {5, EntityStoneHammer::kCapPicture, 0},
                 {5, EntityStoneHammer::kPostPicture, 40},
                 {11, EntityRig::kPicture, 0},
                 {15, EntityFireFlower::kPicture, 0},
                 {19, EntityArrow::kPicture, 0},
                 {20, EntityPlatform::kPicture, 0},
                 {25, "KiteRes/imgs/grass/grass1.png", 0}};
  // Six screens, since 6 × 640 = 3840. For screen 2 the layer sits at -1280, so an entity at x
  // 1500 is probed at frame x 220.
  for (int screen = 0; screen * kScreenWidth < 3840; ++screen) {
    layer->setPositionX(static_cast<float>(-kScreenWidth * screen));
    renderFrame();
    std::vector<Probe> probes;
    for (const auto& object : objects) {
      EntityBase* entity = entityOfType(level->getEntities(), object.type);
      // One missing type fails the whole test rather than one screen.
      ASSERT_NE(entity, nullptr) << object.type;
      const int x = static_cast<int>(entity->getPositionX()) - kScreenWidth * screen;
      // Entities outside this screen are left out, so a screen may be checked with no probes at
      // all.
      if (x < 0 || x >= kScreenWidth) continue;
      probes.push_back({object.picture, x, static_cast<int>(entity->getPositionY() + object.dy),
                        animation_pack_test_support::signatureColour(object.picture)});
    }
    expectColours(probes, "showcase_objects_" + std::to_string(screen), 2);
  }
  // Balances the retain taken after loading.
  level->release();
}

class ShowcaseObjectsStageTest : public stage_test_support::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    if (HasFatalFailure()) return;
    hero_test_support::addPackSearchPaths();
    // The pack's data file is copied into the scratch area before each test, ahead of the
    // controller reading it.
    scratch.writeDataFile(kite::testing_support::TempDir::read(pack_test_support::packPath(respack::kDataFile)));
  }
  void TearDown() override {
    hero_test_support::tearDownStage();
    StageTest::TearDown();
  }
};

TEST_F(ShowcaseObjectsStageTest, EveryObjectPlaysOnTheRunningStage) {
  GameBLL* controller = GameBLL::getInstance();
  controller->setGameUILayer(hero_test_support::HeroRecordingHud::create());
  LevelSelectInfo* info = LevelSelectInfo::create();
  info->LevelIndex = showcaseLevel().main;
  info->Difficulty = 0;
  kite::Scene* scene = controller->createGameScene(info);
  ASSERT_NE(scene, nullptr);
  director->runWithScene(scene);
  // One main loop runs the scene's first frame, which creates the level's entities and their
  // bodies.
  director->mainLoop();

  const kite::Vector<EntityBase*>& entities = controller->getLevelConfig()->getEntities();
  // dynamic_cast answers null if an entity with this type tag is of another class, and the
  // assertion after these casts then stops the test.
  auto* box = dynamic_cast<EntityBox*>(entityOfType(entities, 3));
  auto* track = dynamic_cast<EntityDynamicTrack*>(entityOfType(entities, 4));
  auto* hammer = dynamic_cast<EntityStoneHammer*>(entityOfType(entities, 5));
  auto* spikes = dynamic_cast<EntityRig*>(entityOfType(entities, 11));
  auto* flower = dynamic_cast<EntityFireFlower*>(entityOfType(entities, 15));
  auto* arrow = dynamic_cast<EntityArrow*>(entityOfType(entities, 19));
  auto* platform = dynamic_cast<EntityPlatform*>(entityOfType(entities, 20));
  auto* grass = dynamic_cast<TextureObjGrass*>(entityOfType(entities, 25));
  ASSERT_TRUE(box && track && hammer && spikes && flower && arrow && platform && grass);
  // The seven playing objects need physics bodies, while the grass is only drawn.
  for (EntityBase* entity : {static_cast<EntityBase*>(box), static_cast<EntityBase*>(track),
                             static_cast<EntityBase*>(hammer), static_cast<EntityBase*>(spikes),
                             static_cast<EntityBase*>(flower), static_cast<EntityBase*>(arrow),
                             static_cast<EntityBase*>(platform)})
    EXPECT_NE(entity->getBody(), nullptr) << entity->getType();
  EXPECT_EQ(grass->getBody(), nullptr);

  const float boxX = box->getPositionX();
  const float boxY = box->getPositionY();
  const float platformX = platform->getPositionX();
  // The first upper belt segment is the reference point for seeing the belt move.
  const float segmentX = track->getUpperBelt().at(0)->getPositionX();
  bool fired = false;
  // Starts at 0, so only a post that sinks below 0 lowers it; the check needs it to go past -20.
  float lowestPost = 0.0f;
  // The hammer and the flower start after their 5 s wait.
  for (int i = 0; i < 8 * 60; ++i) {
    director->getScheduler()->update(kFrame);
    // Latched, because the flower's attack can end before the loop does.
    fired = fired || flower->isAttacking();
    lowestPost = std::min(lowestPost, hammer->getHammerSprite()->getPositionY());
  }
  EXPECT_TRUE(fired);
  EXPECT_LT(lowestPost, -20.0f);
  EXPECT_NE(platform->getPositionX(), platformX);
  EXPECT_NE(track->getUpperBelt().at(0)->getPositionX(), segmentX);
  // The box stands on the belt where the level put it, and stays there.
  EXPECT_NEAR(box->getPositionX(), boxX, 1.0f);
  EXPECT_NEAR(box->getPositionY(), boxY, 1.0f);
}

}  // namespace showcase_objects_test
