// The play layer: its map panel, the camera that follows the hero within
// the map, the "Go" hint and the map's end; a map that cannot be used
// leaves an empty layer the size of the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/SoundBLL.h"
#include "game/hud/RecordingGameUILayer.h"
#include "game/stage/StageTestSupport.h"
#include "hero/HeroBase.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "ui/Layout.h"

namespace game_layer_test {

using stage_test_support::RecordingGameUILayer;

// Fixture for the play-layer tests: each test gets an empty data file, a maps folder, and the
// controller singleton wired to a recording HUD and one hero that all layers built in the test
// share.
class GameLayerTest : public stage_test_support::StageTest {
 protected:
  // The HUD and hero are set on the controller before any layer exists, and the tests later read
  // the Go hint and the map end through them.
  void SetUp() override {
    StageTest::SetUp();
    scratch.writeDataFile(stage_test_support::dataFileWith({}));
    makeFolder("maps");
    controller = GameBLL::getInstance();
    hud = RecordingGameUILayer::create();
    controller->setGameUILayer(hud);
    hero = HeroBase::create();
    // Retained so the hero outlives every layer built during the test; TearDown gives this
    // reference back.
    hero->retain();
    controller->setHero(hero);
  }
  void TearDown() override {
    hero->release();
    // Both singletons are destroyed so the next test starts with a fresh controller and sound
    // state.
    GameBLL::destroyInstance();
    SoundBLL::destroyInstance();
    StageTest::TearDown();
  }

  // Builds a layer from a zeroed LevelModel whose only field set is MapFile; snprintf cuts names
  // longer than the field and always ends them with a NUL. Each call registers the new layer with
  // the controller, replacing the one before.
  GameLayer* layerFor(const std::string& mapFile) {
    LevelModel record{};
    std::snprintf(record.MapFile, sizeof(record.MapFile), "%s", mapFile.c_str());
    GameLayer* layer = GameLayer::create(&record);
    controller->setGameLayer(layer);
    return layer;
  }

  GameBLL* controller = nullptr;
  RecordingGameUILayer* hud = nullptr;
  HeroBase* hero = nullptr;
};

TEST_F(GameLayerTest, MapPanelJoinsTheLayerWithTouchesPassingThrough) {
  ASSERT_TRUE(stage_test_support::writeMap(resource("maps/map01.ksb"), 3840, 720));
  GameLayer* layer = layerFor("maps/map01.ksb");
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(layer->getMapPanel(), nullptr);
  EXPECT_EQ(layer->getMapPanel()->getParent(), layer);
  EXPECT_FALSE(layer->getMapPanel()->isTouchEnabled());
  EXPECT_EQ(layer->getMapSize(), kite::Size(3840, 720));
  EXPECT_TRUE(layer->getStateFlag());
}

TEST_F(GameLayerTest, CameraKeepsTheHeroCentredWithinTheMap) {
  ASSERT_TRUE(stage_test_support::writeMap(resource("maps/wide.ksb"), 3840, 720));
  ASSERT_TRUE(stage_test_support::writeMap(resource("maps/tall.ksb"), 3840, 1440));
  // Window is 1280x720. For the wide map, hero x 2000 gives -(2000-640) = -1360; x is clamped to
  // [-2560, 0] because 3840-1280 = 2560, and y stays 0. For the tall map, y 1000.7 gives 640.7,
  // which is reported as -640; y 2000 is clamped to 1440-720 = 720.
  const struct {
    const char* map;
    kite::Vec2 hero;
    kite::Vec2 layer;
  } cases[] = {
      {"maps/wide.ksb", kite::Vec2(100, 50), kite::Vec2(0, 0)},
      {"maps/wide.ksb", kite::Vec2(2000, 300), kite::Vec2(-1360, 0)},
      {"maps/wide.ksb", kite::Vec2(3800, 300), kite::Vec2(-2560, 0)},
      {"maps/wide.ksb", kite::Vec2(2000.25f, 5000), kite::Vec2(-1360.25f, 0)},
      // y in whole pixels; x keeps its fraction.
      {"maps/tall.ksb", kite::Vec2(640, 1000.7f), kite::Vec2(0, -640)},
      {"maps/tall.ksb", kite::Vec2(700.5f, 2000), kite::Vec2(-60.5f, -720)},
  };
  for (const auto& c : cases) {
    GameLayer* layer = layerFor(c.map);
    hero->setPosition(c.hero);
    layer->followHero();
    EXPECT_EQ(layer->getPosition(), c.layer) << c.map << " " << c.hero.x << "," << c.hero.y;
  }
}

// The Go hint appears once x passes 2560, the furthest the camera can scroll. The map end begins
// at 3781, which is 59 pixels short of the 3840 right edge.
TEST_F(GameLayerTest, GoHintAndMapEndNearTheRightEdge) {
  ASSERT_TRUE(stage_test_support::writeMap(resource("maps/wide.ksb"), 3840, 720));
  GameLayer* layer = layerFor("maps/wide.ksb");
  const struct {
    float x;
    bool go;
    bool end;
  } cases[] = {{2560, false, false}, {2561, true, false}, {3780, true, false}, {3781, true, true}};
  for (const auto& c : cases) {
    // Cleared on each pass so every case sees only the hint raised by its own followHero.
    hud->goShown = false;
    hero->setPosition(c.x, 100);
    layer->followHero();
    EXPECT_EQ(hud->goShown, c.go) << c.x;
    EXPECT_EQ(layer->isHeroAtMapEnd(), c.end) << c.x;
  }
  // With no hero, the map end reads false, and followHero must still run.
  controller->setHero(nullptr);
  EXPECT_FALSE(layer->isHeroAtMapEnd());
  layer->followHero();
}

// Four unusable maps: a layout without the expected panel, text that is not a layout, a file that
// is not there, and an empty name.
TEST_F(GameLayerTest, UnusableMapLeavesAnEmptyLayerTheSizeOfTheWindow) {
  ASSERT_TRUE(stage_test_support::writeMap(resource("maps/other.ksb"), 3840, 720, "Panel_2"));
  scratch.dir.write("resources/maps/text.ksb", "not a layout");
  for (const char* map : {"maps/other.ksb", "maps/text.ksb", "maps/missing.ksb", ""}) {
    GameLayer* layer = layerFor(map);
    ASSERT_NE(layer, nullptr) << map;
    EXPECT_EQ(layer->getMapPanel(), nullptr) << map;
    EXPECT_EQ(layer->getChildrenCount(), 0) << map;
    EXPECT_EQ(layer->getMapSize(), kite::Size(1280, 720)) << map;
    // 1221 is 1280 minus 59, the same distance from the right edge at which 3781 counts as the end
    // of the 3840-wide map.
    hero->setPosition(1221, 100);
    layer->followHero();
    EXPECT_EQ(layer->getPosition(), kite::Vec2::ZERO) << map;
    EXPECT_TRUE(layer->isHeroAtMapEnd()) << map;
  }
}

}  // namespace game_layer_test
