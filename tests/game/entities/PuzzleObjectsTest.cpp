// The six puzzle classes together: built by name, their keys through a save
// and a load, and drawn in the pack's showcase level.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "GameTables.h"
#include "data/DataRecordCodec.h"
#include "entities/EntityFactory.h"
#include "game/data/AnimationPackTestSupport.h"
#include "game/entities/PuzzleTestSupport.h"
#include "game/hero/HeroStageTestSupport.h"
#include "game/hud/RecordingGameUILayer.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "stage/LevelConfigInfo.h"
#include "stage/LevelSelectInfo.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "renderer/PictureTestSupport.h"

namespace puzzle_objects_test {

using kite::Value;
using kite::ValueMap;

class PuzzleObjectsTest : public puzzle_test_support::PuzzleWorldTest {};

// Built by name and dropped without ever joining a stage: nothing may stay
// behind, not even a brick a switch has started to fade.
TEST_F(PuzzleObjectsTest, FactoryBuildsTheSixClassesWithTheirTypes) {
  const struct {
    const char* name;
    int type;
  } classes[] = {{"EntityBook", 18},      {"EntityUnrealBrick", 21}, {"EntityColorCtrlBrick", 22},
                 {"EntityColorCtrl", 23}, {"EntityKey", 26},         {"EntityDoor", 27}};
  for (const auto& c : classes) {
    EntityBase* entity = createEntityByClassName(c.name);
    ASSERT_NE(entity, nullptr) << c.name;
    EXPECT_EQ(entity->getType(), c.type) << c.name;
    if (c.type == 22) controller->getColorBricks().pushBack(entity);
  }
  controller->getColorBricks().clear();
}

// Saved, loaded into a fresh object and saved again: the same keys with the
// same kinds and values. A flip flag is never kept by these classes.
TEST_F(PuzzleObjectsTest, KeysRoundTripThroughSaveAndLoad) {
  const ValueMap base = {{"x", Value(120.0f)}, {"y", Value(340.0f)}, {"z", Value(3)}, {"r", Value(45.0f)}};
  auto with = [&base](ValueMap own) {
    own.insert(base.begin(), base.end());
    return own;
  };
  const ValueMap colour = with({{"ScaleX", Value(1.5f)}, {"ScaleY", Value(0.5f)}, {"IsFlipX", Value(1)}, {"Color", Value(1)}});
  const struct {
    const char* name;
    ValueMap keys;
  } cases[] = {
      {"EntityColorCtrl", colour},
      {"EntityColorCtrlBrick", colour},
      {"EntityUnrealBrick",
       with({{"ScaleX", Value(2.0f)}, {"ScaleY", Value(3.0f)}, {"IsFlipX", Value(1)}, {"IsReal", Value(0)},
             {"TriggerX", Value(150.5f)}, {"OpaciDelta", Value(-2.5f)}})},
      {"EntityKey", base},
      {"EntityDoor", base},
      {"EntityBook", base},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ValueMap in = c.keys;
    EntityBase* first = createEntityByClassName(c.name);
    ASSERT_NE(first, nullptr);
    layer->addChild(first);
    first->loadConfig(in);
    ValueMap saved;
    first->saveConfig(saved);
    EXPECT_EQ(saved["className"].asString(), c.name);
    EXPECT_EQ(saved.size(), c.keys.size() + 1);
    for (const auto& [key, value] : c.keys) {
      SCOPED_TRACE(key);
      ASSERT_EQ(saved.count(key), 1u);
      EXPECT_EQ(saved[key].getType(), value.getType());
      if (key == "IsFlipX") {
        EXPECT_EQ(saved[key].asInt(), 0);
      } else {
        EXPECT_EQ(saved[key].asFloat(), value.asFloat());
      }
    }
    EntityBase* second = createEntityByClassName(c.name);
    layer->addChild(second);
    second->loadConfig(saved);
    ValueMap again;
    second->saveConfig(again);
    for (const auto& [key, value] : saved) {
      SCOPED_TRACE(key);
      EXPECT_EQ(again[key].getType(), value.getType());
      EXPECT_EQ(again[key].asString(), value.asString());
    }
  }
}

// The showcase level of the pack, built as the game builds a stage, with the
// play layer moved to show the puzzle objects; each is drawn at its place in
// its picture's manifest colour. The colour brick there was loaded before
// the switch, which made it passable: only its outline shows.
class PuzzleShowcasePictureTest : public hero_stage_support::PackStagePictureTest {
 protected:
  // Half the design size: one pixel for two points.
  PuzzleShowcasePictureTest() : PackStagePictureTest(640, 360, 1280, 720) {}
  void SetUp() override {
    PackStagePictureTest::SetUp();
    if (HasFatalFailure()) return;
    std::ifstream pack(pack_test_support::packPath("data/data.db"), std::ios::binary);
    scratch.writeDataFile(std::string(std::istreambuf_iterator<char>(pack), {}));
  }

  static int showcaseLevel() {
    for (const respack::MainLevel& level : respack::mainLevels()) {
      for (const respack::ChildLevel& child : level.children)
        if (child.design == respack::LevelDesign::Showcase) return level.record;
    }
    return -1;
  }
};

TEST_F(PuzzleShowcasePictureTest, ShowcaseDrawsThePuzzleObjectsAtTheirPlaces) {
  GameBLL* controller = GameBLL::getInstance();
  auto* hud = stage_test_support::RecordingGameUILayer::create();
  // Nothing of the HUD over the objects.
  hud->setVisible(false);
  controller->setGameUILayer(hud);
  LevelSelectInfo* info = LevelSelectInfo::create();
  info->LevelIndex = showcaseLevel();
  kite::Scene* scene = controller->createGameScene(info);
  ASSERT_NE(scene, nullptr);
  runScene(scene);
  kite::Director::getInstance()->mainLoop();
  // Past the brick's fade.
  for (int i = 0; i < 30; ++i) kite::Director::getInstance()->getScheduler()->update(hero_test_support::kFrame);
  controller->pauseGame();
  controller->getGameLayer()->setPosition(kite::Vec2(-2300, 0));

  std::map<std::string, EntityBase*> byClass;
  for (EntityBase* entity : controller->getLevelConfig()->getEntities())
    byClass[recordText(entity->getEntityModel().EntityClassName)] = entity;
  const struct {
    const char* className;
    const char* picture;
  } objects[] = {{"EntityBook", "KiteRes/imgs/objects/book/book_close/book_close04.png"},
                 {"EntityUnrealBrick", "KiteRes/imgs/objects/item_unrealbrick.png"},
                 {"EntityColorCtrlBrick", "KiteRes/imgs/colorstick/stick_bg_0.png"},
                 {"EntityColorCtrl", "KiteRes/imgs/colorstick/ctrl_0.png"},
                 {"EntityKey", "KiteRes/imgs/objects/area06_key.png"},
                 {"EntityDoor", "KiteRes/imgs/objects/S3_item02.png"}};
  renderFrame();
  std::vector<Probe> probes;
  for (const auto& o : objects) {
    ASSERT_EQ(byClass.count(o.className), 1u) << o.className;
    const kite::Vec2 at = byClass[o.className]->convertToWorldSpace(kite::Vec2::ZERO);
    const kite::Color4B colour = animation_pack_test_support::signatureColour(o.picture);
    ASSERT_EQ(colour.a, 255) << o.picture;
    probes.push_back({o.className, static_cast<int>(at.x / 2), static_cast<int>(at.y / 2), colour});
  }
  expectProbes(probes, "puzzle_showcase");
}

}  // namespace puzzle_objects_test
