#pragma once
// Drawing rig skeletons in tests: the pose fixture's paths and a director
// that draws one scene into a 64 × 64 offscreen view, one point per pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "base/Types.h"
#include "platform/GLViewTestSupport.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Image.h"
#include "renderer/TextureCache.h"

namespace rig_render_test_support {

// The pose fixture: bones root, torso (0, 10), arm (12, 10), head (0, 22);
// slots in draw order body (red 16 × 8 on torso), arm (green 8 × 8 centred 4
// along the arm), glow (blue 8 × 8, additive, centred at (4, 10)) and hat
// (yellow 8 × 8 on head). Animation "move" (1 s) takes root to (8, 0) and
// turns arm by 90 degrees.
inline std::string posePath(const std::string& file) { return std::string(KITE_TEST_DATA_DIR) + "/rig/pose/" + file; }
inline std::string poseSkeleton() { return posePath("skeleton.json"); }
inline std::string poseAtlas() { return posePath("skeleton.atlas"); }

// The page colours (see tools/make_rig_atlas_page.py).
const kite::Color4B kRed(220, 60, 60, 255);
const kite::Color4B kGreen(60, 200, 60, 255);
const kite::Color4B kYellow(230, 200, 40, 255);
// Blue (60, 60, 220) added onto red.
const kite::Color4B kRedPlusBlue(255, 120, 255, 255);

class HeadlessView : public glview_test_support::TestView {
 public:
  void end() override { release(); }
};

class PictureTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite::Director::getInstance();
    kite_test::gatherGPUInfo();
    kite::GL::invalidateStateCache();
  }

  void TearDown() override {
    kite::Director* director = kite::Director::getInstance();
    director->end();
    director->mainLoop();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::GL::invalidateStateCache();
  }

  // Draws one frame of the scene and reads it back.
  void renderScene(kite::Scene* scene) {
    kite::Director* director = kite::Director::getInstance();
    auto* view = new HeadlessView();
    view->setFrameSize(kSize, kSize);
    view->setDesignResolutionSize(kSize, kSize, kite::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    view->release();
    director->setProjection(kite::Director::Projection::_2D);
    director->runWithScene(scene);
    director->startAnimation();
    director->mainLoop();
    pixels.assign(kSize * kSize * 4, 0);
    kite::gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    kite::gl.ReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }

  kite::Color4B pixel(int x, int y) const {
    const unsigned char* p = &pixels[(y * kSize + x) * 4];
    return kite::Color4B(p[0], p[1], p[2], p[3]);
  }

  struct Probe {
    const char* where;
    int x, y;
    kite::Color4B colour;
  };

  // Checks every probe (a background probe takes the corner's colour) and
  // saves the frame under name when one fails.
  void expectProbes(const std::vector<Probe>& probes, const std::string& name) const {
    bool failed = false;
    for (const Probe& probe : probes) {
      const kite::Color4B seen = pixel(probe.x, probe.y);
      EXPECT_EQ(seen, probe.colour) << probe.where << " at " << probe.x << ", " << probe.y << ": got " << int(seen.r)
                                    << " " << int(seen.g) << " " << int(seen.b) << " " << int(seen.a);
      failed = failed || !(seen == probe.colour);
    }
    if (failed) saveFrame(name);
  }

  kite::Color4B background() const { return pixel(1, 1); }

  // Writes the frame as a PNG in the working directory, rows flipped so it
  // looks like the view.
  void saveFrame(const std::string& name) const {
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < kSize; ++y) {
      std::copy_n(&pixels[(kSize - 1 - y) * kSize * 4], kSize * 4, &flipped[y * kSize * 4]);
    }
    kite::Image* image = new kite::Image();
    if (image->initWithRawData(flipped.data(), static_cast<ssize_t>(flipped.size()), kSize, kSize, 8)) {
      if (image->saveToFile(name + ".png", false)) std::cerr << "frame saved as " << name << ".png\n";
    }
    image->release();
  }

  std::vector<unsigned char> pixels;
};

}  // namespace rig_render_test_support
