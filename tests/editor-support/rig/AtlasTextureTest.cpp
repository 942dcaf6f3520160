// Atlases loaded with the engine's own page textures: pages take their size
// from the texture the director's cache loads, hold one reference to it
// until the atlas is disposed, and a page image that cannot be loaded fails
// the atlas.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/rig/Atlas.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "support/DirectorEnder.h"

namespace atlas_texture_test {

using kite::Texture2D;

std::string chainDir() { return std::string(KITE_TEST_DATA_DIR) + "/rig/chain"; }
std::string pagePath() { return chainDir() + "/skeleton.png"; }

rig::Atlas* createAtlas(const std::string& text) {
  return rig::Atlas::create(text.c_str(), static_cast<int>(text.size()), chainDir().c_str(), nullptr);
}

// The page header with a size line that the texture's own size overrides.
const char* const kPageHeader =
    "skeleton.png\n"
    "size: 512,256\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n";

const char* const kRegions =
    "body\n  rotate: false\n  xy: 0, 0\n  size: 32, 16\n  orig: 32, 16\n  offset: 0, 0\n  index: -1\n"
    "hat\n  rotate: true\n  xy: 32, 16\n  size: 24, 16\n  orig: 24, 16\n  offset: 0, 0\n  index: -1\n";

class AtlasTextureTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();  // texture uploads check the size limit
    _cache = kite::Director::getInstance()->getTextureCache();
    ASSERT_NE(_cache, nullptr);
  }

  void TearDown() override {
    _cache->removeTextureForKey(pagePath());
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  kite::TextureCache* _cache = nullptr;
};

TEST_F(AtlasTextureTest, PagesHoldTheCachedTextureAndTakeItsSize) {
  rig::Atlas* atlas = rig::Atlas::createFromFile((chainDir() + "/skeleton.atlas").c_str(), nullptr);
  ASSERT_NE(atlas, nullptr);
  Texture2D* texture = _cache->getTextureForKey(pagePath());
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(atlas->pages, nullptr);
  EXPECT_EQ(atlas->pages->rendererObject, texture);
  EXPECT_EQ(texture->getReferenceCount(), 2u);  // the cache's and the page's

  rig::Atlas::dispose(atlas);
  EXPECT_EQ(texture->getReferenceCount(), 1u);
}

TEST_F(AtlasTextureTest, RegionUVsDivideByTheTexturesPixelSize) {
  rig::Atlas* atlas = createAtlas(std::string(kPageHeader) + kRegions);
  ASSERT_NE(atlas, nullptr);
  rig::AtlasPage* page = atlas->pages;
  EXPECT_EQ(page->width, 64);
  EXPECT_EQ(page->height, 64);

  struct Expected {
    const char* name;
    float u, v, u2, v2;
  };
  for (const Expected& expected : {Expected{"body", 0.0f, 0.0f, 0.5f, 0.25f},
                                   Expected{"hat", 0.5f, 0.25f, 0.75f, 0.625f}}) {
    SCOPED_TRACE(expected.name);
    rig::AtlasRegion* region = rig::Atlas::findRegion(atlas, expected.name);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->page, page);
    EXPECT_FLOAT_EQ(region->u, expected.u);
    EXPECT_FLOAT_EQ(region->v, expected.v);
    EXPECT_FLOAT_EQ(region->u2, expected.u2);
    EXPECT_FLOAT_EQ(region->v2, expected.v2);
  }
  rig::Atlas::dispose(atlas);
}

TEST_F(AtlasTextureTest, MissingPageImageFailsTheAtlasAndGivesBackEarlierPages) {
  // The second page's image does not exist; the first page's texture must
  // not stay held by the atlas that was never returned.
  const std::string text = std::string(kPageHeader) + kRegions +
                           "\nmissing.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  testing::internal::CaptureStdout();
  rig::Atlas* atlas = createAtlas(text);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(atlas, nullptr);
  EXPECT_NE(output.find("Atlas page image cannot be loaded: " + chainDir() + "/missing.png"), std::string::npos)
      << output;

  Texture2D* texture = _cache->getTextureForKey(pagePath());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getReferenceCount(), 1u);
}

}  // namespace atlas_texture_test
