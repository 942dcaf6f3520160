// The stone hammer and the conveyor track on a real world with the hero:
// the hammer's cycle, the belt's push and bonus, and the belt picture
// running in its speed's direction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "entities/EntityBox.h"
#include "entities/EntityDynamicTrack.h"
#include "entities/EntityStoneHammer.h"
#include "game/hero/HeroTestSupport.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"
#include "renderer/Image.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureCache.h"
#include "ui/Layout.h"

namespace hammer_and_track_test {

using hero_test_support::HeroWorldTest;

constexpr float kGroundY = 64.0f;

class HammerAndTrackTest : public HeroWorldTest {
 protected:
  // The track's catalogue record given the 432 × 55 px of its picture.
  void useFullSizeTrackRecord() {
    const std::string base = hero_test_support::heroDataFile();
    game_test_support::DataFileBytes file;
    file.bytes.assign(base.begin(), base.end());
    const size_t record = game_test_support::DataFileBytes::record(data_file_layout::kEntityRegion, 4);
    file.putF32(record + data_file_layout::entity::kEntitySizeWidth, 216.0f);
    file.putF32(record + data_file_layout::entity::kEntitySizeHeigth, 27.5f);
    scratch.writeDataFile(file.str());
  }
  float speedBonus() const { return HeroBuffManager::getInstance()->getTotalSpeed(); }
};

TEST_F(HammerAndTrackTest, HammerCycleFallsRestsRisesAndRestsWithOnlyThePostMoving) {
  const struct {
    const char* label;
    kite::ValueMap keys;
    struct {
      float second;
      float vy;
    } probes[10];
  } cases[] = {
      // 180 px at 1 m/s take about 5.6 s.
      {"no keys",
       {},
       {{4.9f, 0}, {6.0f, -1}, {10.4f, -1}, {11.0f, 0}, {13.4f, 0}, {14.0f, 1}, {19.0f, 1}, {19.6f, 0},
        {20.5f, -1}, {25.8f, -1}}},
      // The first fall at 4 m/s (1.4 s), every rise at 4, later falls at 1.
      {"downSpeed 4, upSpeed 1",
       {{"downSpeed", kite::Value(4.0f)}, {"upSpeed", kite::Value(1.0f)}},
       {{4.9f, 0}, {6.0f, -4}, {6.6f, 0}, {9.2f, 0}, {9.7f, 4}, {10.6f, 4}, {11.1f, 0}, {11.6f, 0},
        {12.2f, -1}, {17.3f, -1}}},
  };
  float x = 300.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    updated.clear();
    EntityStoneHammer* hammer = placeConfigured(EntityStoneHammer::create(), x, 500, c.keys);
    x += 400.0f;
    b2Body* body = hammer->getBody();
    EXPECT_EQ(body->GetType(), b2_kinematicBody);
    int frame = 0;
    float lowest = 0.0f;
    for (const auto& probe : c.probes) {
      SCOPED_TRACE(probe.second);
      const int until = static_cast<int>(std::lround(probe.second * 60));
      for (; frame < until; ++frame) {
        frames(1);
        lowest = std::min(lowest, hammer->getHammerSprite()->getPositionY());
      }
      EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, probe.vy);
      EXPECT_EQ(body->GetLinearVelocity().x, 0.0f);
      // The picture follows the body; the node never moves.
      EXPECT_NEAR(hammer->getHammerSprite()->getPositionY(), body->GetPosition().y * 32 - 500, 1e-3);
      EXPECT_EQ(hammer->getPosition(), kite::Vec2(x - 400, 500));
    }
    // Down 180 px, overshooting by at most a frame's travel.
    EXPECT_LT(lowest, -180.0f);
    EXPECT_GT(lowest, -180.0f - 4 * 32 / 60.0f - 0.01f);
    kite::ValueMap saved;
    hammer->saveConfig(saved);
    EXPECT_EQ(saved["x"].asFloat(), x - 400);
    EXPECT_EQ(saved["y"].asFloat(), 500.0f);
  }
}

TEST_F(HammerAndTrackTest, TrackPushesTheHeroAlongItsSpeedWithAFacingBonusButNotABox) {
  useFullSizeTrackRecord();
  const struct {
    float speed;
    float x;
  } cases[] = {{5.0f, 600.0f}, {-5.0f, 2000.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    updated.clear();
    EntityDynamicTrack* track =
        placeConfigured(EntityDynamicTrack::create(), c.x, 100, {{"moveSpeed", kite::Value(c.speed)}});
    // The body comes from the record, not the picture: 13.5 × 1.72 m.
    const b2AABB box = track->getBody()->GetFixtureList()->GetAABB(0);
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 13.5f, 0.05f);
    EXPECT_EQ(track->getBody()->GetType(), b2_staticBody);
    placeHero(c.x, 127.5f + hero_test_support::kHeroHalfHeight + 1);
    frames(5);
    const float startX = hero->getPositionX();
    // Facing right.
    EXPECT_FLOAT_EQ(speedBonus(), c.speed);
    frames(10);
    EXPECT_GT((hero->getPositionX() - startX) * c.speed, 10.0f * 5);
    hero->move(-1);
    frames(1);
    EXPECT_FLOAT_EQ(speedBonus(), -c.speed);
    EXPECT_EQ(HeroBuffManager::getInstance()->getBuffs().size(), 1u);
    hero->getBody()->SetTransform(b2Vec2(c.x / 32, 30), 0);
    frames(2);
    EXPECT_FLOAT_EQ(speedBonus(), 0.0f);
  }
  // A box resting on a belt stays where it is.
  EntityDynamicTrack* track = placeConfigured(EntityDynamicTrack::create(), 3400, 100, {});
  EntityBox* box = place(EntityBox::create(), 3400, 127.5f + 33);
  frames(60);
  EXPECT_NEAR(box->getPositionX(), 3400, 0.5f);
  EXPECT_NEAR(box->getPositionY(), 127.5f + 32, 1.5f);
  EXPECT_EQ(track->getMoveSpeed(), 5.0f);
}

TEST_F(HammerAndTrackTest, FlipMirrorsOnlyThePictureAndOverridesScaleX) {
  const struct {
    int flip;
    float scaleX;
  } cases[] = {{1, -1.0f}, {0, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flip);
    EntityDynamicTrack* track = EntityDynamicTrack::create();
    kite::ValueMap config{{"IsFlipX", kite::Value(c.flip)}, {"ScaleX", kite::Value(2.0f)}, {"ScaleY", kite::Value(0.5f)}};
    track->loadConfig(config);
    EXPECT_EQ(track->getTrackSprite()->getScaleX(), c.scaleX);
    EXPECT_EQ(track->isFlipX(), c.flip != 0);
    kite::ValueMap saved;
    track->saveConfig(saved);
    EXPECT_EQ(saved["ScaleX"].asFloat(), c.scaleX);
    EXPECT_EQ(saved["ScaleY"].asFloat(), 0.5f);
    EXPECT_EQ(saved["IsFlipX"].asInt(), c.flip);
    // 432 × 27.5 px whichever way it faces.
    EXPECT_TRUE(track->containsPoint(kite::Vec2(216, 13)));
    EXPECT_FALSE(track->containsPoint(kite::Vec2(217, 0)));
  }
}

// The belt's segments are put in the cache as solid red (picture 0) and blue
// (picture 1) on a green track; the wheels have no picture. A frame drawn k
// updates later must be the first one shifted by k × moveSpeed pixels, the
// upper row one way and the lower the other, with no gap anywhere.
class BeltPictureTest : public kite_test::ScenePictureTest {
 protected:
  BeltPictureTest() : ScenePictureTest(480, 80) {}

  void SetUp() override {
    ScenePictureTest::SetUp();
    if (HasFatalFailure()) return;
    kite::FileUtils::getInstance()->createDirectory(folder / "KiteRes/imgs/objects");
    writeSolid(EntityDynamicTrack::kTrackPicture, 432, 55, kite::Color4B(0, 255, 0, 255));
    writeSolid(EntityDynamicTrack::segmentPictureOf(0), 42, 11, kite::Color4B(255, 0, 0, 255));
    writeSolid(EntityDynamicTrack::segmentPictureOf(1), 42, 11, kite::Color4B(0, 0, 255, 255));
    kite::FileUtils::getInstance()->addSearchPath(folder.path(), true);
  }
  void TearDown() override {
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    ScenePictureTest::TearDown();
    game_test_support::resetFileSearch();
  }

  void writeSolid(const std::string& name, int width, int height, const kite::Color4B& colour) {
    std::vector<unsigned char> bytes(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < bytes.size(); i += 4) {
      bytes[i] = colour.r;
      bytes[i + 1] = colour.g;
      bytes[i + 2] = colour.b;
      bytes[i + 3] = colour.a;
    }
    auto* image = new kite::Image();
    ASSERT_TRUE(image->initWithRawData(bytes.data(), static_cast<ssize_t>(bytes.size()), width, height, 8, false));
    const bool saved = image->saveToFile(folder / name, false);
    image->release();
    ASSERT_TRUE(saved);
  }

  std::vector<kite::Color4B> row(int y) const {
    std::vector<kite::Color4B> colours;
    for (int x = 0; x < frameWidth; ++x) colours.push_back(pixel(x, y));
    return colours;
  }

  kite::testing_support::TempDir folder;
};

TEST_F(BeltPictureTest, BeltRunsSeamlesslyInTheDirectionOfItsSpeed) {
  // The track spans x 24 to 456; its window x 59.5 to 419.5. The upper row
  // crosses y 60, the lower y 20; the wheels would cover the window's ends.
  constexpr int kUpperY = 60, kLowerY = 20, kFromX = 70, kToX = 410;
  const kite::Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
  for (float speed : {5.0f, -5.0f}) {
    SCOPED_TRACE(speed);
    scene->removeAllChildren();
    EntityDynamicTrack* track = EntityDynamicTrack::create();
    kite::ValueMap config{{"x", kite::Value(240.0f)}, {"y", kite::Value(40.0f)}, {"moveSpeed", kite::Value(speed)}};
    track->loadConfig(config);
    scene->addChild(track);
    EXPECT_EQ(track->getUpperBelt().size(), 18u);
    EXPECT_EQ(track->getLowerBelt().size(), 18u);
    EXPECT_TRUE(track->getBeltLayout()->isClippingEnabled());
    track->update(0);
    renderFrame();
    std::vector<kite::Color4B> upper = row(kUpperY), lower = row(kLowerY);
    // Above the belt the track shows; outside the window nothing of the belt.
    EXPECT_EQ(pixel(240, 40), kite::Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(40, kUpperY), kite::Color4B(0, 255, 0, 255));
    for (int steps : {1, 100}) {
      SCOPED_TRACE(steps);
      for (int i = 0; i < steps; ++i) track->update(1.0f / 60);
      renderFrame();
      const int shift = static_cast<int>(speed) * steps;
      int wrong = 0;
      for (int x = kFromX; x <= kToX; ++x) {
        const kite::Color4B up = pixel(x, kUpperY), down = pixel(x, kLowerY);
        if (!(up == red || up == blue) || !(down == red || down == blue)) ++wrong;
        // The pattern repeats every two segments (84 px).
        const int behind = kFromX + (((x - shift - kFromX) % 84) + 84) % 84;
        const int ahead = kFromX + (((x + shift - kFromX) % 84) + 84) % 84;
        if (!(up == upper[static_cast<size_t>(behind)])) ++wrong;
        if (!(down == lower[static_cast<size_t>(ahead)])) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
      if (wrong != 0) saveFrame("belt_" + std::to_string(shift));
      // The next shift is counted from this frame.
      upper = row(kUpperY);
      lower = row(kLowerY);
    }
  }
}

}  // namespace hammer_and_track_test
