#pragma once
// Shared by the font tests: the GL context, a scratch folder and the system
// fonts the install script provides.
#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Image.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"

namespace font_test_support {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    kite::GL::invalidateStateCache();
  }
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

 private:
  kite_test::DirectorEnder _directorEnder;
  // Font pages share one scratch folder: a page cached by one test would
  // stand for another's page of the same name.
  kite_test::LoadStateRestorer _loadState;
};

// A folder under /tmp made once per process and removed at exit.
inline const std::string& scratchDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/kite-font-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) abort();
    return std::string(made);
  }();
  // Registered after the path is made, so it runs before the path is destroyed.
  static const bool cleanedAtExit = [] {
    return atexit([] {
      nftw(scratchDir().c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 8,
           FTW_DEPTH | FTW_PHYS);
    }) == 0;
  }();
  (void)cleanedAtExit;
  return dir;
}

inline std::string writeFile(const std::string& name, const std::string& bytes) {
  const std::string path = scratchDir() + "/" + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file != nullptr) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return path;
}

// A 64 x 64 white-on-clear page image.
inline std::string writePageImage(const std::string& name) {
  const std::string path = scratchDir() + "/" + name;
  std::vector<unsigned char> pixels(64 * 64 * 4, 0);
  for (size_t i = 0; i < pixels.size(); i += 8) pixels[i] = pixels[i + 1] = pixels[i + 2] = pixels[i + 3] = 255;
  auto* image = new kite::Image();
  const bool ok = image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 64, 64, 8, false) &&
                  image->saveToFile(path, false);
  image->release();
  EXPECT_TRUE(ok);
  return path;
}

}  // namespace font_test_support
