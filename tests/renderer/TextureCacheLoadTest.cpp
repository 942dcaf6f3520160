// The texture cache inside a load: one texture for every spelling of a
// file, pixels drawn from the load, and a refused load taking back what it
// added.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Image.h"
#include "renderer/ImageFixtures.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "support/DirectorEnder.h"

namespace texture_cache_load_test {

using kite::LoadAllowance;
using kite::Texture2D;
using kite::TextureCache;
using Kind = LoadAllowance::Kind;

// A one-colour RGBA PNG.
std::vector<uint8_t> pngOf(int width, int height) {
  std::vector<uint8_t> rows;
  for (int i = 0; i < width * height; ++i) rows.insert(rows.end(), {10, 20, 30, 255});
  return image_fixtures::encodePng(width, height, PNG_COLOR_TYPE_RGBA, 8, rows);
}

// Holds a texture the way a node of a refused load does: through the
// autorelease pool until the pool is cleared.
class Holder : public kite::Ref {
 public:
  explicit Holder(Texture2D* texture) : _texture(texture) { _texture->retain(); }
  ~Holder() override { _texture->release(); }

 private:
  Texture2D* _texture;
};

class TextureCacheLoadTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    ASSERT_FALSE(_scratch.path().empty());
    _dir = _scratch.path().substr(0, _scratch.path().size() - 1);
    ASSERT_EQ(mkdir((_dir + "/sub").c_str(), 0700), 0);
    _cache = new TextureCache();
  }

  void TearDown() override {
    _cache->waitForQuit();
    _cache->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    return _scratch.write(name, std::string(bytes.begin(), bytes.end()));
  }

  // The number of textures the cache holds.
  int count() const {
    const std::string info = _cache->getCachedTextureInfo();
    int lines = 0;
    for (char c : info) lines += c == '\n';
    return lines - 1;  // the totals line
  }

  // Removed with everything in it, whatever a test left there.
  kite::testing_support::TempDir _scratch;
  // Its path without the closing slash, so spellings are built explicitly.
  std::string _dir;
  TextureCache* _cache = nullptr;
};

// 64 spellings of one picture: "./" repeated, doubled slashes, a folder and
// "..", a link. One texture, drawn once, found and removed by any spelling.
TEST_F(TextureCacheLoadTest, SpellingsOfOneFileShareOneTextureAndOnePixelDraw) {
  const std::string file = write("big.png", pngOf(32, 16));
  const std::string link = _dir + "/link.png";
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  std::vector<std::string> spellings = {file, link, _dir + "/sub/../big.png", _dir + "//big.png"};
  std::string dots;
  while (spellings.size() < 64) {
    dots += "./";
    spellings.push_back(_dir + "/" + dots + "big.png");
  }

  Texture2D* first = nullptr;
  {
    LoadAllowance::Scope load("layout.json");
    for (const std::string& spelling : spellings) {
      Texture2D* texture = _cache->addImage(spelling);
      ASSERT_NE(texture, nullptr) << spelling;
      if (first == nullptr) first = texture;
      EXPECT_EQ(texture, first) << spelling;
    }
    EXPECT_EQ(LoadAllowance::drawn(Kind::PIXELS), 32u * 16u);
  }
  EXPECT_EQ(count(), 1);
  for (const std::string& spelling : spellings) EXPECT_EQ(_cache->getTextureForKey(spelling), first) << spelling;
  // An image added under a spelling of a cached file is that file's texture.
  auto* image = new kite::Image();
  ASSERT_TRUE(image->initWithImageFile(file));
  EXPECT_EQ(_cache->addImage(image, spellings.back()), first);
  image->release();
  Texture2D* async = nullptr;
  _cache->addImageAsync(_dir + "/sub/../sub/.././big.png", [&async](Texture2D* texture) { async = texture; });
  EXPECT_EQ(async, first);

  _cache->removeTextureForKey(spellings[40]);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(_cache->getTextureForKey(file), nullptr);
}

// A refused load takes back the textures it made that nothing else holds:
// at once those only the cache holds, when the pool is cleared those its
// autoreleased nodes held. A texture something else holds, and one cached
// before the load, stay.
TEST_F(TextureCacheLoadTest, ARefusedLoadLeavesTheCacheAsItWas) {
  const std::string before = write("before.png", pngOf(4, 4));
  const std::string alone = write("alone.png", pngOf(4, 4));
  const std::string pooled = write("pooled.png", pngOf(4, 4));
  const std::string kept = write("kept.png", pngOf(4, 4));
  Texture2D* old = _cache->addImage(before);
  ASSERT_NE(old, nullptr);

  Texture2D* keptTexture = nullptr;
  {
    LoadAllowance::Scope load("layout.json");
    EXPECT_EQ(_cache->addImage(before), old);
    ASSERT_NE(_cache->addImage(alone), nullptr);
    (new Holder(_cache->addImage(pooled)))->autorelease();
    keptTexture = _cache->addImage(kept);
    ASSERT_NE(keptTexture, nullptr);
    keptTexture->retain();
    EXPECT_EQ(count(), 4);
    EXPECT_FALSE(LoadAllowance::draw(Kind::NODES, LoadAllowance::budget(Kind::NODES) + 1));
  }
  EXPECT_EQ(_cache->getTextureForKey(alone), nullptr);
  EXPECT_NE(_cache->getTextureForKey(pooled), nullptr);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_EQ(_cache->getTextureForKey(pooled), nullptr);
  EXPECT_EQ(_cache->getTextureForKey(before), old);
  EXPECT_EQ(_cache->getTextureForKey(kept), keptTexture);
  EXPECT_EQ(count(), 2);
  keptTexture->release();

  // A load that is not refused keeps what it made.
  {
    LoadAllowance::Scope load("layout.json");
    ASSERT_NE(_cache->addImage(alone), nullptr);
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_NE(_cache->getTextureForKey(alone), nullptr);
}

// Pictures draw their pixels from the load: one that brings the load to its
// budget loads, one more pixel refuses it with a line naming the picture
// and the budget, and the picture is not made.
TEST_F(TextureCacheLoadTest, PixelsAreDrawnUpToTheBudget) {
  const std::string picture = write("tile.png", pngOf(64, 32));
  const std::string dot = write("dot.png", pngOf(1, 1));
  const uint64_t budget = LoadAllowance::budget(Kind::PIXELS);
  LoadAllowance::Scope load("map.tmx");
  ASSERT_TRUE(LoadAllowance::draw(Kind::PIXELS, budget - 64 * 32));
  EXPECT_NE(_cache->addImage(picture), nullptr);
  EXPECT_EQ(LoadAllowance::remaining(Kind::PIXELS), 0u);
  testing::internal::CaptureStdout();
  EXPECT_EQ(_cache->addImage(dot), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("map.tmx refused: " + dot + " passes the load's budget of 33554432 texture pixels"),
            std::string::npos)
      << log;
  EXPECT_EQ(_cache->getTextureForKey(dot), nullptr);
}

// The draw comes from the picture's header, before its pixels are decoded:
// a picture whose pixel data is missing still draws what it would have
// allocated.
TEST_F(TextureCacheLoadTest, PixelsAreDrawnFromThePictureHeader) {
  std::vector<uint8_t> bytes = pngOf(64, 64);
  // Cut just after the head of the first data chunk: the header is read
  // whole, the pixels cannot be.
  const std::string text(bytes.begin(), bytes.end());
  const size_t data = text.find("IDAT");
  ASSERT_NE(data, std::string::npos);
  bytes.resize(data + 4);
  const std::string headerOnly = write("header.png", bytes);
  LoadAllowance::Scope load("layout.json");
  EXPECT_EQ(_cache->addImage(headerOnly), nullptr);
  EXPECT_EQ(LoadAllowance::drawn(Kind::PIXELS), 64u * 64u);
}

}  // namespace texture_cache_load_test
