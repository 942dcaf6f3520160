// Ending the director while the loader thread still has work, decoding or
// waiting for room in the cache's budget: the loader must be stopped before
// the services it decodes through are destroyed.
// And ending it on a real offscreen window after asynchronous loads: the
// window must close without a backlog of frames to draw first.
// `make tsan` runs this under ThreadSanitizer.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/FileUtils.h"
#include "platform/GLViewTestSupport.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/ImageFixtures.h"
#include "renderer/TextureCache.h"

namespace texture_cache_shutdown_test {

using kite_test::GLCall;

// Sees whether file access exists without creating it.
struct FileUtilsProbe : kite::FileUtils {
  static bool exists() { return s_sharedFileUtils != nullptr; }
};

// With `pixelBudget` for the director's texture cache.
void endWhileTheLoaderHasWork(uint64_t pixelBudget) {
  kite::testing_support::TempDir dir;
  const std::vector<uint8_t> rows(1024 * 1024 * 4, 0x80);
  const std::vector<uint8_t> png = image_fixtures::encodePng(1024, 1024, PNG_COLOR_TYPE_RGBA, 8, rows);

  kite::Director* director = kite::Director::getInstance();
  auto* view = new glview_test_support::HeadlessView();
  view->setFrameSize(64, 64);
  view->setDesignResolutionSize(64, 64, kite::ResolutionPolicy::SHOW_ALL);
  director->setOpenGLView(view);
  view->release();
  director->getTextureCache()->setPixelBudget(pixelBudget);

  int callbacks = 0;
  for (int i = 0; i < 40; ++i) {
    const std::string path = dir.write("big" + std::to_string(i) + ".png", std::string(png.begin(), png.end()));
    director->getTextureCache()->addImageAsync(path, [&callbacks](kite::Texture2D*) { ++callbacks; });
  }
  director->mainLoop();
  director->end();
  director->mainLoop();

  // A loader still decoding after the reset would have made file access anew.
  EXPECT_FALSE(FileUtilsProbe::exists());
  EXPECT_LT(callbacks, 40);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Busy decoding, and, where the budget holds three of the pictures, waiting
// for room that no frame gives it any more.
TEST(TextureCacheShutdown, EndingTheDirectorStopsTheLoaderFirst) {
  ASSERT_NE(kite_test::glContext(), nullptr);
  kite_test::gatherGPUInfo();
  for (uint64_t budget : {kite::TextureCache::kDefaultPixelBudget, uint64_t{3} * 1024 * 1024}) {
    SCOPED_TRACE("pixel budget " + std::to_string(budget));
    endWhileTheLoaderHasWork(budget);
  }
}

// Exit codes of the run below, so that a failure says which check failed.
enum CloseOutcome {
  kClosedClean = 0,
  kNoWindow = 2,
  kNoFrameWhileLoading = 3,
  kFrameLeftQueued = 4,
  kDirectorLeft = 5,
};

// True when a draw or clear comes after the frame's last finish (or the frame
// has none): that work would still be queued in the driver.
bool leavesWorkQueued(const std::vector<kite_test::RecordedGLCall>& frame) {
  bool queued = false;
  for (const kite_test::RecordedGLCall& call : frame) {
    if (call.call == GLCall::Finish) {
      queued = false;
    } else if (call.call == GLCall::DrawElements || call.call == GLCall::DrawArrays || call.call == GLCall::Clear) {
      queued = true;
    }
  }
  return queued;
}

// Frames run unpaced on the offscreen window while the loader decodes, as a
// loading screen does; then the director ends, deleting window and context.
int loadAsynchronouslyThenEnd() {
  kite::Director* director = kite::Director::getInstance();
  kite::GLView* view = kite::GLViewImpl::createWithRect("kite-tests", kite::Rect(0, 0, 320, 180));
  if (view == nullptr) return kNoWindow;
  director->setOpenGLView(view);
  director->runWithScene(kite::Scene::create());

  kite::testing_support::TempDir dir;
  const std::vector<uint8_t> rows(256 * 256 * 4, 0x80);
  const std::vector<uint8_t> png = image_fixtures::encodePng(256, 256, PNG_COLOR_TYPE_RGBA, 8, rows);
  constexpr int kFiles = 8;
  int callbacks = 0;
  int framesWhileLoading = 0;
  int framesLeftQueued = 0;
  {
    kite_test::GLCallRecorder recorder;
    for (int i = 0; i < kFiles; ++i) {
      const std::string path = dir.write("big" + std::to_string(i) + ".png", std::string(png.begin(), png.end()));
      director->getTextureCache()->addImageAsync(path, [&callbacks](kite::Texture2D*) { ++callbacks; });
    }
    while (callbacks < kFiles && framesWhileLoading < 100000) {
      recorder.clear();
      director->mainLoop();
      ++framesWhileLoading;
      if (leavesWorkQueued(recorder.calls())) ++framesLeftQueued;
    }
  }
  director->end();
  director->mainLoop();

  if (framesWhileLoading < 2) return kNoFrameWhileLoading;
  if (framesLeftQueued > 0) return kFrameLeftQueued;
  if (kite::Director::getInstanceIfExists() != nullptr) return kDirectorLeft;
  return kClosedClean;
}

// The window and its context end with the director, so the run gets a
// process of its own.
TEST(TextureCacheShutdown, AWindowEndedAfterAsyncLoadsHasNoFrameLeftToDraw) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(loadAsynchronouslyThenEnd()), ::testing::ExitedWithCode(kClosedClean), "");
}

}  // namespace texture_cache_shutdown_test
