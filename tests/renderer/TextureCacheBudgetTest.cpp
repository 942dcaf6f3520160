// The texture cache's own pixel budget, the catch-all for pictures loaded
// outside any load: unused textures go first, least recently asked for
// first; a texture in use never goes; a picture that still does not fit is
// refused, from its header, with one line per file. Asynchronous adds keep
// what the loader has decoded and not yet uploaded within the same budget.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "2d/Sprite.h"
#include "3d/Mesh.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "base/LoadAllowance.h"
#include "base/StatsImageData.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Image.h"
#include "renderer/ImageFixtures.h"
#include "renderer/SchedulerFrames.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "support/DirectorEnder.h"
#include "support/TextCount.h"

namespace texture_cache_budget_test {

using kite::LoadAllowance;
using kite::Texture2D;
using kite::TextureCache;
using kite_test::framesUntil;

std::string pngOf(int width, int height) {
  const std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4, 0x40);
  const std::vector<uint8_t> bytes = image_fixtures::encodePng(width, height, PNG_COLOR_TYPE_RGBA, 8, rows);
  return std::string(bytes.begin(), bytes.end());
}

// A one-bit grey square PNG of a few kilobytes, 4096 x 4096 unless given,
// one dot set at `seed` so no two are alike.
std::string bigPng(int seed, int side = 4096) {
  std::vector<uint8_t> rows(size_t(side / 8) * side, 0);
  rows[size_t(seed)] = 0x80;
  const std::vector<uint8_t> bytes = image_fixtures::encodePng(side, side, PNG_COLOR_TYPE_GRAY, 1, rows);
  return std::string(bytes.begin(), bytes.end());
}

// Only its header: the size is read, the pixels cannot be.
std::string headerOnly(const std::string& png) { return png.substr(0, png.find("IDAT") + 4); }

using kite_test::occurrences;

class TextureCacheBudgetTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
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
  EXPECT_EQ(occurrences(log, whole + " refused: it would pass the cache's budget of 768 texture pixels"), 1u) << log;
  EXPECT_EQ(occurrences(log, cut + " refused: it would pass the cache's budget of 768 texture pixels"), 1u) << log;
  EXPECT_EQ(occurrences(log, "refused"), 2u) << "no decoder line: " << log;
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

// Inside a load only the load's budget decides: a picture the cache's own
// budget has no room for is still made, with no line. Outside the load the
// cache refuses again.
TEST_F(TextureCacheBudgetTest, InsideALoadTheCacheNeverRefusesAPicture) {
  for (const char* name : {"a", "b", "c"}) hold(_cache->addImage(picture(name)));
  const std::string inLoad = picture("in-load"), after = picture("after");

  testing::internal::CaptureStdout();
  {
    LoadAllowance::Scope load("layout.json");
    EXPECT_NE(_cache->addImage(inLoad), nullptr);
    EXPECT_FALSE(LoadAllowance::refused());
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(_cache->getPixelCount(), 1024u);

  testing::internal::CaptureStdout();
  EXPECT_EQ(_cache->addImage(after), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(occurrences(log, "\n"), 1u) << log;
  EXPECT_EQ(occurrences(log, after + " refused: it would pass the cache's budget of 768 texture pixels"), 1u) << log;
}

// The engine's own textures, added by key, draw nothing from a load: so a
// load of exactly two 4096 x 4096 pictures beside the white texture fits
// the default pixel budget, their decodes' peaks included. The pictures
// decode whole: a picture that cannot be read refuses the load.
TEST_F(TextureCacheBudgetTest, BuiltInTexturesDrawNothingFromALoad) {
  const std::string pictures[] = {_dir.write("big-1.png", bigPng(1)), _dir.write("big-2.png", bigPng(2))};
  auto* white = new kite::Image();
  const unsigned char pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  ASSERT_TRUE(white->initWithRawData(pixels, 16, 2, 2, 8, false));
  testing::internal::CaptureStdout();
  {
    LoadAllowance::Scope load("layout.json");
    EXPECT_NE(_cache->addImage(white, kite::Sprite::WHITE_TEXTURE_KEY), nullptr);
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::PIXELS), 0u);
    for (const std::string& path : pictures) _cache->addImage(path);
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::PIXELS), LoadAllowance::budget(LoadAllowance::Kind::PIXELS));
    EXPECT_TRUE(load.prepareNodes());
  }
  white->release();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(_cache->getTextureForKey(kite::Sprite::WHITE_TEXTURE_KEY), nullptr);
}

// The default budget holds two layouts, each at a load's pixel budget, on
// screen together beside the engine's own textures: nothing is let go.
// Outside a load, a picture past it is refused from its header with one
// line naming it and the budget.
TEST_F(TextureCacheBudgetTest, TheDefaultBudgetHoldsTwoLayoutsAtTheLoadsBudget) {
  _cache->setPixelBudget(TextureCache::kDefaultPixelBudget);
  const unsigned char pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  for (int side : {2, 1}) {
    auto* image = new kite::Image();
    ASSERT_TRUE(image->initWithRawData(pixels, 16, side, side, 8, false));
    _cache->addImage(image, side == 2 ? kite::Sprite::WHITE_TEXTURE_KEY : kite::Mesh::DUMMY_TEXTURE_KEY);
    image->release();
  }
  auto* stats = new kite::Image();
  ASSERT_TRUE(stats->initWithImageData(kite::getStatsImageData(), kite::getStatsImageDataLength()));
  _cache->addImage(stats, "statistics");
  stats->release();
  const uint64_t builtInPixels = _cache->getPixelCount();
  EXPECT_EQ(builtInPixels, 999u * 54u + 4u + 1u);

  const uint64_t layoutPixels = LoadAllowance::budget(LoadAllowance::Kind::PIXELS);
  for (const char* layout : {"first.json", "second.json"}) {
    LoadAllowance::Scope load(layout);
    for (int i = 0; i < 2; ++i) {
      const std::string name = std::string(layout) + "-" + std::to_string(i) + ".png";
      hold(_cache->addImage(_dir.write(name, bigPng(i))));
    }
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::PIXELS), layoutPixels);
  }
  EXPECT_EQ(_cache->getPixelCount(), 2 * layoutPixels + builtInPixels);
  EXPECT_LE(_cache->getPixelCount(), _cache->getPixelBudget());

  const std::string third = _dir.write("third.png", headerOnly(bigPng(3)));
  testing::internal::CaptureStdout();
  EXPECT_EQ(_cache->addImage(third), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(occurrences(log, "\n"), 1u) << log;
  EXPECT_EQ(occurrences(log, third + " refused: it would pass the cache's budget of " +
                           std::to_string(TextureCache::kDefaultPixelBudget) + " texture pixels"),
            1u)
      << log;
}

// Sixteen one-bit pictures of a few kilobytes each, queued at once, where
// the budget holds four (as the default one holds four of 4096 x 4096; a
// quarter of the side keeps the run short under the thread sanitizer): the
// loader decodes no further than the budget while nothing is uploaded, and
// then keeps what waits for its upload and what the cache holds within it,
// letting go of the uploaded textures nothing holds. Every callback
// receives its texture.
TEST_F(TextureCacheBudgetTest, AsyncDecodesWaitingForTheirUploadKeepToTheBudget) {
  const int side = 1024;
  const uint64_t picture = uint64_t(side) * uint64_t(side);
  _cache->setPixelBudget(4 * picture + (uint64_t{1} << 16));
  const uint64_t budget = _cache->getPixelBudget();
  std::vector<std::string> files;
  for (int i = 0; i < 16; ++i) files.push_back(_dir.write("big-" + std::to_string(i) + ".png", bigPng(i, side)));

  int arrived = 0, textures = 0;
  for (const std::string& file : files) {
    _cache->addImageAsync(file, [&](Texture2D* texture) {
      ++arrived;
      if (texture != nullptr && texture->getPixelsWide() == side) ++textures;
    });
  }
  // No frame yet: the loader stops at the budget, four pictures. Given the
  // time of those four again, it would have decoded more.
  uint64_t most = 0;
  const auto start = std::chrono::steady_clock::now();
  while (_cache->getDecodedPixelCount() < 4 * picture &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto fourDecoded = std::chrono::steady_clock::now() - start;
  // Read at least once: on a busy machine the wait may be over before the
  // loop first runs.
  do {
    most = std::max(most, _cache->getDecodedPixelCount());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (std::chrono::steady_clock::now() - start < 2 * fourDecoded);
  EXPECT_EQ(most, 4 * picture);

  uint64_t mostHeld = 0;
  ASSERT_TRUE(framesUntil([&] { return arrived == 16; },
                          [&] { mostHeld = std::max(mostHeld, _cache->getDecodedPixelCount() + _cache->getPixelCount()); }));
  EXPECT_LE(mostHeld, budget);
  EXPECT_EQ(textures, 16);
  EXPECT_LE(_cache->getPixelCount(), budget);
  EXPECT_EQ(_cache->getDecodedPixelCount(), 0u);
}

// An asynchronous add is refused with the cache's one line, and its
// callback still called with null, for a picture whose header is larger
// than the whole budget (never decoded: the file is a header alone; and
// nothing is let go for it), and for one that does not fit beside the
// textures in use once nothing else waits for its upload. A picture that
// fits once an unused texture goes is loaded.
TEST_F(TextureCacheBudgetTest, AsyncPicturesThatCannotFitAreRefusedWithOneLine) {
  hold(_cache->addImage(picture("a")));
  hold(_cache->addImage(picture("b")));
  const std::string unused = picture("unused");
  ASSERT_NE(_cache->addImage(unused), nullptr);
  const std::string tooLarge = _dir.write("too-large.png", headerOnly(pngOf(32, 32)));
  const std::string fits = picture("fits");
  const std::string noRoom = picture("no-room");

  std::vector<Texture2D*> received;
  bool unusedKeptForTooLarge = false;
  testing::internal::CaptureStdout();
  for (const std::string& file : {tooLarge, fits, noRoom}) {
    _cache->addImageAsync(file, [&, file](Texture2D* texture) {
      if (texture != nullptr) hold(texture);
      if (file == tooLarge) unusedKeptForTooLarge = _cache->getTextureForKey(unused) != nullptr;
      received.push_back(texture);
    });
  }
  const bool allArrived = framesUntil([&] { return received.size() == 3; });
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(allArrived) << log;

  EXPECT_EQ(received[0], nullptr);
  EXPECT_TRUE(unusedKeptForTooLarge);
  ASSERT_NE(received[1], nullptr);
  EXPECT_EQ(_cache->getTextureForKey(unused), nullptr) << "let go for the picture that fits";
  EXPECT_EQ(received[2], nullptr);
  EXPECT_EQ(occurrences(log, "\n"), 2u) << log;
  for (const std::string& file : {tooLarge, noRoom}) {
    EXPECT_EQ(occurrences(log, file + " refused: it would pass the cache's budget of 768 texture pixels"), 1u) << log;
  }
  EXPECT_EQ(_cache->getPixelCount(), 768u);
  EXPECT_EQ(_cache->getDecodedPixelCount(), 0u);
}

// The loader waiting for room, with no frame to give it any, still quits.
TEST_F(TextureCacheBudgetTest, ALoaderWaitingForRoomQuits) {
  _cache->setPixelBudget(256);
  for (const char* name : {"first", "second", "third"}) _cache->addImageAsync(picture(name), nullptr);
  const auto start = std::chrono::steady_clock::now();
  while (_cache->getDecodedPixelCount() < 256 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(_cache->getDecodedPixelCount(), 256u);
  _cache->waitForQuit();
}

}  // namespace texture_cache_budget_test
