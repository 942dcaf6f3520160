#pragma once
// Picture tests: the director draws a scene into a headless view of a given
// frame size (by default one point per pixel) and the frame is read back, so
// tests can probe the colours where things should land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
#include "support/LoadStateRestorer.h"
#include "renderer/Image.h"

namespace kite_test {

class PictureTest : public ::testing::Test {
 protected:
  PictureTest(int width, int height) : frameWidth(width), frameHeight(height) {}

  void SetUp() override {
    ASSERT_NE(glContext(), nullptr);
    gatherGPUInfo();
    kite::GL::invalidateStateCache();
  }

  // Ends the director (it goes on the next loop) and drops what the test
  // left in the pool.
  void TearDown() override {
    // Objects a test autoreleased without adding them to the scene (labels
    // among them) go first, while the font library the director owns still lives.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::Director* director = kite::Director::getInstance();
    director->end();
    director->mainLoop();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::GL::invalidateStateCache();
  }

  // What the test loaded outside the director (timelines, armatures) goes
  // after it.
  LoadStateRestorer loadState;

  // Gives the director a headless view of the frame size with this design
  // size, and a 2D projection.
  void attachView(float designWidth, float designHeight, kite::ResolutionPolicy policy) {
    kite::Director* director = kite::Director::getInstance();
    auto* view = new glview_test_support::HeadlessView();
    view->setFrameSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    view->setDesignResolutionSize(designWidth, designHeight, policy);
    director->setOpenGLView(view);
    view->release();
    director->setProjection(kite::Director::Projection::_2D);
  }

  // A view whose design size maps one point to one pixel.
  void attachView() {
    attachView(static_cast<float>(frameWidth), static_cast<float>(frameHeight), kite::ResolutionPolicy::SHOW_ALL);
  }

  void runScene(kite::Scene* scene) {
    kite::Director* director = kite::Director::getInstance();
    director->runWithScene(scene);
    director->startAnimation();
  }

  // Draws one frame of the running scene and reads it back.
  void renderFrame() {
    kite::Director::getInstance()->mainLoop();
    readFrame();
  }

  // Draws one frame of the scene in a one point per pixel view.
  void renderScene(kite::Scene* scene) {
    attachView();
    runScene(scene);
    renderFrame();
  }

  void readFrame() {
    pixels.assign(static_cast<size_t>(frameWidth * frameHeight * 4), 0);
    kite::gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    kite::gl.ReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }

  // Rows from the bottom, as GL reads them.
  kite::Color4B pixel(int x, int y) const {
    const unsigned char* p = &pixels[static_cast<size_t>((y * frameWidth + x) * 4)];
    return kite::Color4B(p[0], p[1], p[2], p[3]);
  }

  struct Probe {
    const char* where;
    int x;
    int y;
    kite::Color4B colour;
  };

  // Checks every probe's colour to the letter and saves the frame under name
  // when one fails.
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

  // Checks every probe's colour within the tolerance per channel, alpha not
  // compared (blended pixels), and saves the frame under name when one fails.
  void expectColours(const std::vector<Probe>& probes, const std::string& name, int tolerance = 0) const {
    bool failed = false;
    for (const Probe& probe : probes) {
      const kite::Color4B seen = pixel(probe.x, probe.y);
      const bool same = std::abs(seen.r - probe.colour.r) <= tolerance &&
                        std::abs(seen.g - probe.colour.g) <= tolerance &&
                        std::abs(seen.b - probe.colour.b) <= tolerance;
      EXPECT_TRUE(same) << probe.where << " at " << probe.x << ", " << probe.y << ": got " << int(seen.r) << " "
                        << int(seen.g) << " " << int(seen.b) << ", want " << int(probe.colour.r) << " "
                        << int(probe.colour.g) << " " << int(probe.colour.b);
      failed = failed || !same;
    }
    if (failed) saveFrame(name);
  }

  // Writes the frame as a PNG, rows flipped so it looks like the view: a
  // relative name goes under the build tree's folder for failing frames,
  // never into the working directory (which may be the source tree).
  void saveFrame(const std::string& name) const {
    if (pixels.empty()) return;
    std::string path = name + ".png";
    if (path.front() != '/') {
      std::error_code ignored;
      std::filesystem::create_directories(KITE_TEST_FRAMES_DIR, ignored);
      path = std::string(KITE_TEST_FRAMES_DIR) + "/" + path;
    }
    const size_t row = static_cast<size_t>(frameWidth * 4);
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < frameHeight; ++y) {
      std::copy_n(&pixels[static_cast<size_t>(frameHeight - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
    }
    auto* image = new kite::Image();
    if (image->initWithRawData(flipped.data(), static_cast<ssize_t>(flipped.size()), frameWidth, frameHeight, 8)) {
      if (image->saveToFile(path, false)) std::cerr << "frame saved as " << path << "\n";
    }
    image->release();
  }

  const int frameWidth;
  const int frameHeight;
  std::vector<unsigned char> pixels;
};

// A picture test with one point per pixel and one scene running for the
// whole test; each renderFrame() draws it again.
class ScenePictureTest : public PictureTest {
 protected:
  ScenePictureTest(int width, int height) : PictureTest(width, height) {}

  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
    attachView();
    scene = kite::Scene::create();
    runScene(scene);
  }

  kite::Scene* scene = nullptr;
};

}  // namespace kite_test
