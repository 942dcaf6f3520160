// The texture cache's own pixel budget, the catch-all for pictures loaded
// outside any load: unused textures go first, least recently asked for
// first; a texture in use never goes; a picture that still does not fit is
// refused, from its header, with one line per file.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Image.h"
#include "renderer/ImageFixtures.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace texture_cache_budget_test {

using kite::LoadAllowance;
using kite::Texture2D;
using kite::TextureCache;

std::string pngOf(int width, int height) {
  const std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4, 0x40);
  const std::vector<uint8_t> bytes = image_fixtures::encodePng(width, height, PNG_COLOR_TYPE_RGBA, 8, rows);
  return std::string(bytes.begin(), bytes.end());
}

size_t count(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

class TextureCacheBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    _cache = new TextureCache();
    // Three 16 x 16 pictures.
    _cache->setPixelBudget(3 * 256);
  }
  void TearDown() override {
    for (Texture2D* texture : _held) texture->release();
    _cache->waitForQuit();
    _cache->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // A 16 x 16 picture.
  std::string picture(const std::string& name) { return _dir.write(name + ".png", pngOf(16, 16)); }
  Texture2D* hold(Texture2D* texture) {
    texture->retain();
    _held.push_back(texture);
    return texture;
  }

  kite::testing_support::TempDir _dir;
  TextureCache* _cache = nullptr;
  std::vector<Texture2D*> _held;
};

TEST_F(TextureCacheBudgetTest, UnusedTexturesGoLeastRecentlyAskedForFirstAndUsedOnesStay) {
  const std::string a = picture("a"), b = picture("b"), c = picture("c"), d = picture("d"), e = picture("e");
  ASSERT_NE(_cache->addImage(a), nullptr);
  hold(_cache->addImage(b));
  ASSERT_NE(_cache->addImage(c), nullptr);
  EXPECT_EQ(_cache->getPixelCount(), 768u);
  ASSERT_NE(_cache->addImage(a), nullptr);  // asked for again: c is now the oldest

  ASSERT_NE(_cache->addImage(d), nullptr);
  EXPECT_EQ(_cache->getTextureForKey(c), nullptr);
  EXPECT_NE(_cache->getTextureForKey(a), nullptr);
  ASSERT_NE(_cache->addImage(e), nullptr);
  EXPECT_EQ(_cache->getTextureForKey(a), nullptr);
  EXPECT_NE(_cache->getTextureForKey(b), nullptr) << "in use";
  EXPECT_NE(_cache->getTextureForKey(d), nullptr);
  EXPECT_EQ(_cache->getPixelCount(), 768u);
  // A dropped texture handed out earlier in this frame lives until the
  // pool is cleared.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Every texture in use: the new picture is refused, with one line naming
// it and the budget, however often it is asked for; the header decides, so
// a picture whose pixels cannot even be decoded is refused the same way.
TEST_F(TextureCacheBudgetTest, APictureThatDoesNotFitIsRefusedFromItsHeaderWithOneLine) {
  for (const char* name : {"a", "b", "c"}) hold(_cache->addImage(picture(name)));
  const std::string whole = picture("late");
  const std::string bytes = pngOf(16, 16);
  const std::string cut = _dir.write("cut.png", bytes.substr(0, bytes.find("IDAT") + 4));

  testing::internal::CaptureStdout();
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_EQ(_cache->addImage(whole), nullptr);
    EXPECT_EQ(_cache->addImage(cut), nullptr);
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(log, whole + " refused: it would pass the cache's budget of 768 texture pixels"), 1u) << log;
  EXPECT_EQ(count(log, cut + " refused: it would pass the cache's budget of 768 texture pixels"), 1u) << log;
  EXPECT_EQ(count(log, "refused"), 2u) << "no decoder line: " << log;
  EXPECT_EQ(_cache->getPixelCount(), 768u);

  // Room again: the picture loads.
  _held.back()->release();
  _held.pop_back();
  EXPECT_NE(_cache->addImage(whole), nullptr);
}

// A texture made from an image under a key counts and goes when unused,
// but is never refused: the caller has decoded it already, and the
// engine's own textures must be there.
TEST_F(TextureCacheBudgetTest, TexturesAddedByKeyCountButAreNeverRefused) {
  for (const char* name : {"a", "b", "c"}) hold(_cache->addImage(picture(name)));
  auto* image = new kite::Image();
  ASSERT_TRUE(image->initWithImageFile(picture("keyed")));
  EXPECT_NE(_cache->addImage(image, "keyed texture"), nullptr);
  image->release();
  EXPECT_EQ(_cache->getPixelCount(), 1024u);
  _cache->removeTextureForKey("keyed texture");
  EXPECT_EQ(_cache->getPixelCount(), 768u);
}

// A refusal line names a file, never the key of an engine texture added
// inside a load.
TEST_F(TextureCacheBudgetTest, ALoadRefusedOnAKeyedTextureNamesTheFileBeingLoaded) {
  auto* image = new kite::Image();
  const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  ASSERT_TRUE(image->initWithRawData(white, 16, 2, 2, 8, false));
  testing::internal::CaptureStdout();
  {
    LoadAllowance::Scope load("layout.ksb");
    LoadAllowance::Scope nested("nested.ksb");
    ASSERT_TRUE(LoadAllowance::draw(LoadAllowance::Kind::PIXELS, LoadAllowance::budget(LoadAllowance::Kind::PIXELS)));
    EXPECT_EQ(_cache->addImage(image, kite::Sprite::WHITE_TEXTURE_KEY), nullptr);
  }
  const std::string log = testing::internal::GetCapturedStdout();
  image->release();
  EXPECT_NE(log.find("layout.ksb refused: nested.ksb passes the load's budget of 33554432 texture pixels"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(kite::Sprite::WHITE_TEXTURE_KEY), std::string::npos) << log;
}

}  // namespace texture_cache_budget_test
