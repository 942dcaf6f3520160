#pragma once
// Loading the pack's animation files the way the game names them: the
// pack's folder (and its "KiteRes" folder) are search paths, on the test
// process's GL context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PackTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "renderer/GLTestSupport.h"

namespace animation_pack_test_support {

class AnimationPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    kite::FileUtils* files = kite::FileUtils::getInstance();
    _searchPaths = files->getSearchPaths();
    files->setSearchPaths({pack_test_support::packPath(""), pack_test_support::packPath("KiteRes")});
  }
  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::FileUtils::getInstance()->setSearchPaths(_searchPaths);
  }

 private:
  std::vector<std::string> _searchPaths;
};

}  // namespace animation_pack_test_support
