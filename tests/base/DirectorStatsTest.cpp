// The statistics display: what the three labels show, how often they change,
// where they stand, and that they reach the screen.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "2d/DrawNode.h"
#include "2d/LabelAtlas.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "base/StatsImageData.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace director_stats_test {

using kite::Director;
using kite::LabelAtlas;

// Reads the director's statistics labels.
struct StatsPeek : kite::DisplayLinkDirector {
  // Naming each field through this derived class passes the protected-access check, and the
  // resulting member pointer applies straight to a plain Director*, so no StatsPeek object is ever
  // made. Each returns the stored label pointer, which the tests check for null before reading.
  static LabelAtlas* fps(Director* d) { return d->*(&StatsPeek::_FPSLabel); }
  static LabelAtlas* calls(Director* d) { return d->*(&StatsPeek::_drawnBatchesLabel); }
  static LabelAtlas* verts(Director* d) { return d->*(&StatsPeek::_drawnVerticesLabel); }
};

class DirectorStatsTest : public kite_test::PictureTest {
 protected:
  // Width and height of the rendered picture in pixels; also the row stride when
  // LabelsReachTheScreen indexes the read-back pixels.
  static constexpr int kSize = 128;

  DirectorStatsTest() : PictureTest(kSize, kSize) {}

  void SetUp() override {
    PictureTest::SetUp();
    // If the base could not set up its picture, the test stops here and the fake clock is never
    // installed.
    if (HasFatalFailure()) return;
    // Every clock read splits the fixture's microsecond counter, so the starting 1000000000 gives
    // 1000 s and 0 µs; the read always reports success.
    Director::setWallClock([this](long* s, long* us) {
      *s = microseconds / 1000000;
      *us = microseconds % 1000000;
      return true;
    });
    director = Director::getInstance();
  }

  void TearDown() override {
    PictureTest::TearDown();
    // The installed lambda captures this, so it is removed before the fixture goes away.
    Director::setWallClock(nullptr);
  }

  // A scene of `count` draw nodes, each one borderless triangle: one draw
  // call and three vertices apiece.
  static kite::Scene* triangles(int count) {
    kite::Scene* scene = kite::Scene::create();
    for (int i = 0; i < count; ++i) addTriangle(scene);
    return scene;
  }
  static void addTriangle(kite::Scene* scene) {
    const kite::Vec2 points[] = {kite::Vec2(60, 60), kite::Vec2(70, 60), kite::Vec2(60, 70)};
    kite::DrawNode* node = kite::DrawNode::create();
    // A zero border width with a transparent border colour leaves only the fill, which keeps the
    // count at one draw call and three vertices per node.
    node->drawPolygon(points, 3, kite::Color4F(1, 0, 0, 1), 0, kite::Color4F(0, 0, 0, 0));
    scene->addChild(node);
  }

  void start(kite::Scene* scene) {
    // Statistics are switched on before the scene runs, so the first tick already fills the
    // labels.
    director->setDisplayStats(true);
    runScene(scene);
  }

  void tick(long elapsedMicroseconds) {
    // The clock moves before the frame, so mainLoop measures exactly this step.
    microseconds += elapsedMicroseconds;
    director->mainLoop();
  }

  long microseconds = 1000L * 1000000;
  Director* director = nullptr;
};

TEST_F(DirectorStatsTest, BuiltInImageIsAPngOfOneRowOfCells) {
  auto* image = new kite::Image();
  ASSERT_TRUE(image->initWithImageData(kite::getStatsImageData(), kite::getStatsImageDataLength()));
  EXPECT_EQ(image->getWidth(), 999);
  EXPECT_EQ(image->getHeight(), 54);
  // A 999-pixel row holds 999 / 12 = 83 cells of 12 pixels, enough for the 81 characters from '.'
  // to '~'.
  EXPECT_GE(999 / 12, '~' - '.' + 1);
  image->release();
}

TEST_F(DirectorStatsTest, CountsAreTheScenesOwnDrawsOfThatFrame) {
  attachView(kSize, kSize, kite::ResolutionPolicy::SHOW_ALL);
  kite::Scene* scene = triangles(2);
  start(scene);
  // The first frame draws two triangles: 2 calls and 2 × 3 = 6 vertices, padded to a fixed width
  // after the label text.
  tick(16667);
  ASSERT_NE(StatsPeek::calls(director), nullptr);
  EXPECT_EQ(StatsPeek::calls(director)->getString(), "GL calls:     2");
  EXPECT_EQ(StatsPeek::verts(director)->getString(), "GL verts:     6");
  // The labels drew too, after their figures were taken.
  EXPECT_GT(director->getRenderer()->getDrawnBatches(), 2u);

  // Had the labels' draws from the previous frame been counted, this second frame would show more
  // than 2 calls.
  tick(16667);
  EXPECT_EQ(StatsPeek::calls(director)->getString(), "GL calls:     2") << "the labels' own draws stay out";
  EXPECT_EQ(StatsPeek::verts(director)->getString(), "GL verts:     6");

  // A triangle added to the already running scene is counted from the next frame on: 3 calls and 9
  // vertices.
  addTriangle(scene);
  tick(16667);
  EXPECT_EQ(StatsPeek::calls(director)->getString(), "GL calls:     3");
  EXPECT_EQ(StatsPeek::verts(director)->getString(), "GL verts:     9");
}

TEST_F(DirectorStatsTest, WithoutASceneTheLabelsCountNothing) {
  attachView(kSize, kSize, kite::ResolutionPolicy::SHOW_ALL);
  director->setDisplayStats(true);
  director->startAnimation();
  for (int frame = 0; frame < 3; ++frame) tick(16667);
  ASSERT_NE(StatsPeek::calls(director), nullptr);
  // With nothing drawn, the count labels still hold their short all-zero text rather than the "GL
  // calls:" form.
  EXPECT_EQ(StatsPeek::calls(director)->getString(), "000");
  EXPECT_EQ(StatsPeek::verts(director)->getString(), "00000");
}

TEST_F(DirectorStatsTest, FreshLabelsShowCountsAnEarlierDirectorAlreadyShowed) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    if (run == 1) {
      // End, then one more loop, purges the first director, and getInstance makes a new one with
      // new labels; the second run must still read 3 and 9.
      director->end();
      director->mainLoop();
      director = Director::getInstance();
    }
    attachView(kSize, kSize, kite::ResolutionPolicy::SHOW_ALL);
    start(triangles(3));
    tick(16667);
    ASSERT_NE(StatsPeek::calls(director), nullptr);
    EXPECT_EQ(StatsPeek::calls(director)->getString(), "GL calls:     3");
    EXPECT_EQ(StatsPeek::verts(director)->getString(), "GL verts:     9");
  }
}

TEST_F(DirectorStatsTest, FrameRateIsSmoothedAndRewrittenTenTimesASecondAtMost) {
  attachView(kSize, kSize, kite::ResolutionPolicy::SHOW_ALL);
  kite::Scene* scene = triangles(1);
  // 5 ms of work in every frame's update, inside 15 ms frames.
  struct Work : kite::Ref {
    long* clock = nullptr;
    // Charges 5 ms of the fake clock inside each frame's update, so every 10 ms tick measures as
    // 15 ms.
    void update(float) { *clock += 5000; }
  } work;
  work.clock = &microseconds;
  // Priority 0, not paused; the object lives on the stack, so it is unscheduled before the test
  // returns.
  director->getScheduler()->scheduleUpdate(&work, 0, false);
  start(scene);
  tick(10000);  // the first frame after a start has no delta

  std::vector<int> rewrites;
  std::string last = StatsPeek::fps(director)->getString();
  EXPECT_EQ(last, "00.0");
  for (int frame = 1; frame <= 35; ++frame) {
    tick(10000);
    const std::string text = StatsPeek::fps(director)->getString();
    // Records the frame numbers at which the text changed; six 15 ms frames gather 90 ms, seven
    // gather 105 ms, just past 0.1 s.
    if (text != last) rewrites.push_back(frame);
    last = text;
  }
  // 15 ms frames: more than 0.1 s has gathered at every seventh.
  EXPECT_EQ(rewrites, (std::vector<int>{7, 14, 21, 28, 35}));
  // The rewritten text carries the frame rate with one decimal, then the seconds of work per frame
  // with three.
  EXPECT_TRUE(std::regex_match(last, std::regex(R"(\d+\.\d / 0\.\d\d\d)"))) << last;

  // 140 more frames let the smoothed figures settle: 1 / 0.015 s gives 66.7 frames per second, and
  // the 5 ms update shows as 0.005.
  for (int frame = 0; frame < 140; ++frame) tick(10000);
  EXPECT_EQ(StatsPeek::fps(director)->getString(), "66.7 / 0.005");
  EXPECT_NEAR(director->getFrameRate(), 1 / 0.015f, 0.01f);
  EXPECT_NEAR(director->getSecondsPerFrame(), 0.005f, 0.0001f);
  director->getScheduler()->unscheduleUpdate(&work);
}

TEST_F(DirectorStatsTest, LabelsStackInTheBottomLeftOfTheVisibleArea) {
  // A square frame over a wide design cut to fit: the visible area starts
  // 32 points in.
  attachView(128, 64, kite::ResolutionPolicy::NO_BORDER);
  // NO_BORDER scales the 128 × 64 design by max(128/128, 128/64) = 2 to fill the frame, so 128 / 2
  // = 64 design points show across, starting at (128 − 64) / 2 = 32.
  const kite::Vec2 origin = director->getVisibleOrigin();
  ASSERT_EQ(origin, kite::Vec2(32, 0));
  start(triangles(1));
  tick(16667);
  ASSERT_NE(StatsPeek::fps(director), nullptr);
  EXPECT_EQ(StatsPeek::fps(director)->getPosition(), origin);
  // Labels stack 22 points apart above the visible origin: frame rate, then calls, then vertices.
  EXPECT_EQ(StatsPeek::calls(director)->getPosition(), origin + kite::Vec2(0, 22));
  EXPECT_EQ(StatsPeek::verts(director)->getPosition(), origin + kite::Vec2(0, 44));
  EXPECT_EQ(StatsPeek::fps(director)->getContentSize(), kite::Size(4 * 12, 32)) << "\"00.0\" in 12 x 32 cells";
}

TEST_F(DirectorStatsTest, LabelsReachTheScreen) {
  attachView(kSize, kSize, kite::ResolutionPolicy::SHOW_ALL);
  // An empty scene draws nothing itself, so any bright pixel must come from the labels.
  start(kite::Scene::create());
  tick(16667);
  readFrame();
  // Bright glyph pixels in a band, counted row by row from the bottom.
  auto brightIn = [&](int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      // Each pixel is four bytes and the first is red; a red value above 200 counts as glyph.
      for (int x = x0; x < x1; ++x) count += pixels[(y * kSize + x) * 4] > 200 ? 1 : 0;
    }
    return count;
  };
  // At scale 1 the band widths match the no-scene texts in 12-pixel cells: 4 × 12 = 48 for "00.0",
  // 3 × 12 = 36 for "000", 5 × 12 = 60 for "00000"; each band spans the 22-row label spacing.
  EXPECT_GT(brightIn(0, 0, 48, 22), 0) << "frame rate";
  EXPECT_GT(brightIn(0, 22, 36, 44), 0) << "draw calls";
  EXPECT_GT(brightIn(0, 44, 60, 66), 0) << "vertices";
  EXPECT_EQ(brightIn(0, 80, kSize, kSize), 0) << "above the labels";
  EXPECT_EQ(brightIn(70, 0, kSize, kSize), 0) << "right of the labels";
}

}  // namespace director_stats_test
