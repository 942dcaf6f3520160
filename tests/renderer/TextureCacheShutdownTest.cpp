// Ending the director while the loader thread still has work: the loader
// must be stopped before the services it decodes through are destroyed.
// `make tsan` runs this under ThreadSanitizer.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/GLViewTestSupport.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/ImageFixtures.h"
#include "renderer/TextureCache.h"

namespace texture_cache_shutdown_test {

// Sees whether file access exists without creating it.
struct FileUtilsProbe : kite::FileUtils {
  static bool exists() { return s_sharedFileUtils != nullptr; }
};

TEST(TextureCacheShutdown, EndingTheDirectorStopsTheLoaderFirst) {
  ASSERT_NE(kite_test::glContext(), nullptr);
  kite_test::gatherGPUInfo();
  kite::testing_support::TempDir dir;
  const std::vector<uint8_t> rows(1024 * 1024 * 4, 0x80);
  const std::vector<uint8_t> png = image_fixtures::encodePng(1024, 1024, PNG_COLOR_TYPE_RGBA, 8, rows);

  kite::Director* director = kite::Director::getInstance();
  auto* view = new glview_test_support::HeadlessView();
  view->setFrameSize(64, 64);
  view->setDesignResolutionSize(64, 64, kite::ResolutionPolicy::SHOW_ALL);
  director->setOpenGLView(view);
  view->release();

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

}  // namespace texture_cache_shutdown_test
