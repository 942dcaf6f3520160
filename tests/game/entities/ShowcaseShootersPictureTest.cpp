// The pack's showcase stage, loaded by the game controller and drawn on the
// offscreen context: the pea shooter, the wind cloud and the cannon show
// their animations' pictures where their nodes stand.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "TimelineFiles.h"
#include "entities/EntityBase.h"
#include "game/GameTestSupport.h"
#include "game/data/AnimationPackTestSupport.h"
#include "game/hero/HeroTestSupport.h"
#include "game/hud/RecordingGameUILayer.h"
#include "hero/HeroBase.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "stage/LevelConfigInfo.h"
#include "stage/LevelSelectInfo.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "renderer/PictureTestSupport.h"

namespace showcase_shooters_picture_test {

// The showcase is main level 2 of the pack.
constexpr int kShowcaseLevel = 2;
// The frame shows the 1280 × 720 design at half size.
constexpr float kPixelsPerPoint = 0.5f;

class ShowcaseShootersPictureTest : public kite_test::PictureTest {
 protected:
  ShowcaseShootersPictureTest() : PictureTest(640, 360) {}

  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
    attachView(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
    kite::FileUtils::getInstance()->setSearchPaths(
        {pack_test_support::packPath(""), pack_test_support::packPath("KiteRes")});
    std::ifstream pack(pack_test_support::packPath("data/data.db"), std::ios::binary);
    scratch.writeDataFile(std::string(std::istreambuf_iterator<char>(pack), std::istreambuf_iterator<char>()));
  }

  void TearDown() override {
    hero_test_support::tearDownStage();
    PictureTest::TearDown();
    game_test_support::resetFileSearch();
  }

  static EntityBase* entityOfType(int type) {
    for (EntityBase* entity : GameBLL::getInstance()->getLevelConfig()->getEntities())
      if (entity->getType() == type) return entity;
    return nullptr;
  }

  // The frame's pixel under a point of the entity's own space.
  static kite::Vec2 pixelOf(EntityBase* entity, const kite::Vec2& offset) {
    const kite::Vec2 point = entity->convertToWorldSpace(offset);
    return kite::Vec2(point.x * kPixelsPerPoint, point.y * kPixelsPerPoint);
  }

  // Its picture's colour a little above the node (clear of the ground line),
  // and not the colour beside the picture.
  void expectDrawn(EntityBase* entity, const std::string& picture, float besideX, const std::string& name) {
    const kite::Color4B fill = animation_pack_test_support::signatureColour(picture);
    ASSERT_EQ(fill.a, 255) << picture;
    const kite::Vec2 at = pixelOf(entity, kite::Vec2(0, 16));
    const kite::Vec2 beside = pixelOf(entity, kite::Vec2(besideX, 16));
    ASSERT_GE(at.x, 0);
    ASSERT_LT(at.x, frameWidth);
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    const kite::Color4B none = pixel(static_cast<int>(beside.x), static_cast<int>(beside.y));
    EXPECT_FALSE(none == fill) << name;
    expectProbes({{"centre", x, y, fill}, {"left of centre", x - 8, y, fill}, {"right of centre", x + 8, y, fill}},
                 name);
  }

  game_test_support::ScratchWritable scratch;
};

TEST_F(ShowcaseShootersPictureTest, ShootersAndCloudAreDrawnAtTheirPlaces) {
  GameBLL* controller = GameBLL::getInstance();
  // The HUD's widgets would cover the objects.
  auto* hud = stage_test_support::RecordingGameUILayer::create();
  hud->setVisible(false);
  controller->setGameUILayer(hud);
  LevelSelectInfo* info = LevelSelectInfo::create();
  info->LevelIndex = kShowcaseLevel;
  info->Difficulty = 0;
  kite::Scene* scene = controller->createGameScene(info);
  ASSERT_NE(scene, nullptr);
  runScene(scene);
  kite::Director::getInstance()->mainLoop();
  // Half a second of play: the pea shooter lands, the cloud bobs, nothing
  // fires yet.
  for (int i = 0; i < 30; ++i) kite::Director::getInstance()->getScheduler()->update(1.0f / 60);
  controller->pauseGame();

  EntityBase* peaShooter = entityOfType(7);
  EntityBase* cloud = entityOfType(9);
  EntityBase* cannon = entityOfType(24);
  ASSERT_NE(peaShooter, nullptr);
  ASSERT_NE(cloud, nullptr);
  ASSERT_NE(cannon, nullptr);

  // The start of the stage shows the pea shooter and the cloud.
  renderFrame();
  expectDrawn(peaShooter, respack::timelinePicturePath("PeaShooterArmatures", "line_stand_1"), 48,
              "showcase_pea_shooter");
  expectDrawn(cloud, respack::timelinePicturePath("CloudArmatures", "line_attack"), 90, "showcase_cloud");

  // The cannon stands near the map's end.
  controller->getGameLayer()->setPositionX(640 - cannon->getPositionX());
  renderFrame();
  expectDrawn(cannon, respack::timelinePicturePath("PeaShooterArmatures", "line_stand_2"), 48, "showcase_cannon");
}

}  // namespace showcase_shooters_picture_test
