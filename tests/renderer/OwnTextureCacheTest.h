#pragma once
// A fixture with a texture cache of its own, a scratch folder, and the load
// limits put back after each test: for tests of pictures read outside any
// load, at once or queued.
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/TextureCache.h"
#include "support/DirectorEnder.h"

namespace kite_test {

class OwnTextureCacheTest : public ::testing::Test {
  DirectorEnder directorEnder;

 protected:
  void SetUp() override {
    ASSERT_NE(glContext(), nullptr);
    gatherGPUInfo();
    // Made before any load a test opens, which would count it.
    ASSERT_NE(kite::Director::getInstance()->getScheduler(), nullptr);
    _cache = new kite::TextureCache();
  }
  void TearDown() override {
    kite::LoadAllowance::resetLimits();
    _cache->waitForQuit();
    _cache->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  kite::testing_support::TempDir _dir;
  kite::TextureCache* _cache = nullptr;
};

}  // namespace kite_test
