// Ending the director while the loader thread still has work, decoding or
// waiting for room in the cache's budget: the loader must be stopped before
// the services it decodes through are destroyed.
// A decode under way is stopped, not finished.
// And ending it on a real offscreen window after asynchronous loads: the
// window must close without a backlog of frames to draw first.
// `make tsan` runs this under ThreadSanitizer.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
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

// A progressive JPEG of noise: 2048 x 2048, its first scan all DC, then
// each component's AC coefficients in a scan of their own. Decoding it
// takes a good part of a second, or more under a sanitizer.
std::vector<uint8_t> slowJpeg() {
  constexpr int kSide = 2048;
  std::vector<uint8_t> pixels(size_t(kSide) * kSide * 3);
  uint32_t state = 7;
  for (uint8_t& byte : pixels) {
    state = state * 1103515245u + 12345u;
    byte = uint8_t(state >> 24);
  }
  std::vector<jpeg_scan_info> scans(4);
  scans[0].comps_in_scan = 3;
  for (int c = 0; c < 3; ++c) scans[0].component_index[c] = c;
  for (int c = 0; c < 3; ++c) {
    jpeg_scan_info& ac = scans[size_t(c) + 1];
    ac.comps_in_scan = 1;
    ac.component_index[0] = c;
    ac.Ss = 1;
    ac.Se = 63;
  }
  return image_fixtures::encodeJpeg(kSide, kSide, 3, pixels, scans);
}

// Ended while the loader decodes the picture, the cache counts no decoded
// pixels for it: the decode stopped before its end (a finished one would
// count them until its upload, which no frame makes any more).
TEST(TextureCacheShutdown, EndingTheDirectorStopsTheDecodeUnderWay) {
  ASSERT_NE(kite_test::glContext(), nullptr);
  kite_test::gatherGPUInfo();
  kite::testing_support::TempDir dir;
  const std::vector<uint8_t> jpeg = slowJpeg();
  const std::string path = dir.write("slow.jpg", std::string(jpeg.begin(), jpeg.end()));

  kite::Director* director = kite::Director::getInstance();
  kite::TextureCache* cache = director->getTextureCache();
  // Kept past the director's end, to be asked afterwards.
  cache->retain();
  bool answered = false;
  cache->addImageAsync(path, [&answered](kite::Texture2D*) { answered = true; });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (cache->getDecodedPixelCount() == 0 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(cache->getDecodedPixelCount(), 2048u * 2048u);
  director->end();
  director->mainLoop();

  EXPECT_EQ(cache->getDecodedPixelCount(), 0u);
  EXPECT_FALSE(answered);
  cache->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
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
