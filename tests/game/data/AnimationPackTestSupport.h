#pragma once
// Loading the pack's animation files the way the game names them: the
// pack's folder (and its "KiteRes" folder) are search paths, on the test
// process's GL context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PackTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Types.h"
#include "platform/FileUtils.h"
#include "renderer/GLTestSupport.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"

namespace animation_pack_test_support {

// The pack's folders are the search paths while it lives.
class PackSearchPaths {
 public:
  PackSearchPaths() : _previous(kite::FileUtils::getInstance()->getSearchPaths()) {
    kite::FileUtils::getInstance()->setSearchPaths(
        {pack_test_support::packPath(""), pack_test_support::packPath("KiteRes")});
  }
  ~PackSearchPaths() { kite::FileUtils::getInstance()->setSearchPaths(_previous); }
  PackSearchPaths(const PackSearchPaths&) = delete;
  PackSearchPaths& operator=(const PackSearchPaths&) = delete;

 private:
  std::vector<std::string> _previous;
};

class AnimationPackTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
  }
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  // The pack's pictures and timelines the test loaded go after it.
  kite_test::LoadStateRestorer loadState;
  PackSearchPaths searchPaths;
};

// The opaque signature colour the manifest gives a picture; transparent
// black when the picture is not listed.
inline kite::Color4B signatureColour(const std::string& picture) {
  for (const auto& entry : pack_test_support::manifestOfKind("picture")) {
    if (entry.path == picture)
      return kite::Color4B(entry.rgb >> 16, (entry.rgb >> 8) & 0xff, entry.rgb & 0xff, 255);
  }
  return kite::Color4B(0, 0, 0, 0);
}

}  // namespace animation_pack_test_support
