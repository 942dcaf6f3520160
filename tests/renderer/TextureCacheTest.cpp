/*
 * Tests TextureCache through a cache instance of each test's own, with frames made by ticking the
 * director's scheduler: synchronous and asynchronous loads, the callbacks they give, keys and
 * removal, the debug dump and nine-patch insets. SetUp makes a fresh cache and a temporary
 * directory, and write() puts fixture files there and records each path. Asynchronous results show
 * up only across frame() calls, so tests poll with frameUntil, which also sleeps to give the
 * loader thread time. TearDown waits for the loader before releasing the cache, then clears the
 * autorelease pool and deletes the recorded files and the directory.
 */
#include "renderer/TextureCache.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Image.h"
#include "renderer/ImageFixtures.h"
#include "renderer/Texture2D.h"
#include "support/DirectorEnder.h"

namespace texture_cache_test {

using kite::Texture2D;
using kite::TextureCache;
using Bytes = std::vector<uint8_t>;

// An RGBA PNG of the given size, every pixel the same.
Bytes pngOf(int width, int height, uint8_t alpha = 255) {
  Bytes rows;
  for (int i = 0; i < width * height; ++i) {
    // Each pixel appends four bytes in R, G, B, A order, so rows ends with width * height * 4
    // bytes, the 8-bit RGBA layout passed to encodePng; a 2 x 1 picture gives 8 bytes.
    rows.insert(rows.end(), {200, 100, 50, alpha});
  }
  return image_fixtures::encodePng(width, height, PNG_COLOR_TYPE_RGBA, 8, rows);
}

class TextureCacheTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    // mkdtemp rewrites the trailing XXXXXX in place, so the array must be writable, and afterwards
    // it holds the name of the directory it made.
    char pattern[] = "/tmp/kite-texture-cache-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _dir = pattern;
    // A new cache for each test, so no texture cached by an earlier test can answer a lookup here.
    _cache = new TextureCache();
    _scheduler = kite::Director::getInstance()->getScheduler();
  }

  void TearDown() override {
    // The loader is waited for while the cache is still alive; the pool clear then frees objects
    // the test autoreleased.
    _cache->waitForQuit();
    _cache->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    // Only files recorded by write() are removed, and rmdir succeeds only on an empty directory.
    for (const std::string& file : _files) std::remove(file.c_str());
    rmdir(_dir.c_str());
  }

  // Returns the full path, which is the key addImage stores a file's texture under, as
  // KeysPathsAndRemoval checks.
  std::string write(const std::string& name, const Bytes& bytes) {
    const std::string path = _dir + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    _files.push_back(path);
    return path;
  }

  // One frame of the scheduler.
  void frame() { _scheduler->update(1.0f / 60.0f); }

  // Frames until the condition holds (the loader works meanwhile); false
  // after two seconds.
  bool frameUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
      if (done()) return true;
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last check after the final frame, so a result that the 2000th frame delivers still
    // counts.
    return done();
  }

  std::string _dir;
  std::vector<std::string> _files;
  TextureCache* _cache = nullptr;
  kite::Scheduler* _scheduler = nullptr;
};

TEST_F(TextureCacheTest, AsyncLoadsCallBackInRequestOrderOnePerFrame) {
  // Widths 2, 4 and 8 let each texture be matched to its file by size.
  const std::string files[] = {write("a.png", pngOf(2, 1)), write("b.png", pngOf(4, 2)), write("c.png", pngOf(8, 4))};
  std::vector<std::string> order;
  std::vector<Texture2D*> textures;
  int callbacksThisFrame = 0;
  for (const std::string& file : files) {
    _cache->addImageAsync(file, [&, file](Texture2D* texture) {
      order.push_back(file);
      textures.push_back(texture);
      ++callbacksThisFrame;
    });
  }
  EXPECT_TRUE(order.empty()) << "nothing arrives before a frame";

  // Bounded at 2000 frames, so a stalled loader fails at the order check below rather than
  // hanging.
  for (int i = 0; i < 2000 && order.size() < 3; ++i) {
    callbacksThisFrame = 0;
    frame();
    // The counter is reset before each frame, so this checks that no frame delivers two results.
    ASSERT_LE(callbacksThisFrame, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(order, std::vector<std::string>(std::begin(files), std::end(files)));
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(textures[size_t(i)], nullptr);
    // 2 << i gives 2, 4 and 8 for i = 0, 1, 2, the widths of a.png, b.png and c.png.
    EXPECT_EQ(textures[size_t(i)]->getPixelsWide(), 2 << i);
    EXPECT_EQ(_cache->getTextureForKey(files[i]), textures[size_t(i)]);
  }

  // The per-frame callback went away with the last result; a new request
  // brings it back.
  Texture2D* later = nullptr;
  const std::string d = write("d.png", pngOf(1, 1));
  _cache->addImageAsync(d, [&](Texture2D* texture) { later = texture; });
  ASSERT_TRUE(frameUntil([&] { return later != nullptr; }));
  EXPECT_EQ(later, _cache->getTextureForKey(d));
}

// A cached file and a missing file are answered inside addImageAsync itself, before any frame, as
// the call counts taken at once show.
TEST_F(TextureCacheTest, CachedAndMissingFilesCallBackAtOnce) {
  const std::string file = write("cached.png", pngOf(2, 2));
  Texture2D* cached = _cache->addImage(file);
  ASSERT_NE(cached, nullptr);

  Texture2D* received = nullptr;
  int calls = 0;
  _cache->addImageAsync(file, [&](Texture2D* texture) {
    received = texture;
    ++calls;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(received, cached);

  _cache->addImageAsync(_dir + "/missing.png", [&](Texture2D* texture) {
    received = texture;
    ++calls;
  });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(received, nullptr);
  _cache->addImageAsync(_dir + "/missing.png", nullptr);  // an empty callback is allowed
}

TEST_F(TextureCacheTest, TheSameFileTwiceSharesOneTexture) {
  const std::string file = write("twice.png", pngOf(2, 2));
  std::vector<Texture2D*> received;
  for (int i = 0; i < 2; ++i) {
    _cache->addImageAsync(file, [&](Texture2D* texture) { received.push_back(texture); });
  }
  ASSERT_TRUE(frameUntil([&] { return received.size() == 2; }));
  ASSERT_NE(received[0], nullptr);
  EXPECT_EQ(received[0], received[1]);
  // A count of 1 after two callbacks shows that handing the texture to them left no extra
  // reference behind.
  EXPECT_EQ(received[0]->getReferenceCount(), 1u) << "the cache holds the only reference";
}

TEST_F(TextureCacheTest, ATextureCachedWhileItsLoadIsPendingWins) {
  // Made synchronously before the asynchronous result is consumed: the
  // callback gets that texture, and nothing is leaked for the decoded image.
  const std::string file = write("both.png", pngOf(2, 2));
  Texture2D* received = nullptr;
  _cache->addImageAsync(file, [&](Texture2D* texture) { received = texture; });
  // Cached synchronously while the asynchronous decode of the same file may still be pending.
  Texture2D* sync = _cache->addImage(file);
  ASSERT_NE(sync, nullptr);
  ASSERT_TRUE(frameUntil([&] { return received != nullptr; }));
  EXPECT_EQ(received, sync);
  EXPECT_EQ(sync->getReferenceCount(), 1u);
}

TEST_F(TextureCacheTest, RemovingATextureWhileItsLoadIsPending) {
  // Cached and removed again between the request and its result: the
  // callback must get a live texture made from the decoded image.
  const std::string file = write("removed.png", pngOf(2, 2));
  Texture2D* received = nullptr;
  _cache->addImageAsync(file, [&](Texture2D* texture) { received = texture; });
  // Cached and then removed before any frame runs, so the pending result meets an empty slot.
  ASSERT_NE(_cache->addImage(file), nullptr);
  _cache->removeTextureForKey(file);
  EXPECT_EQ(_cache->getTextureForKey(file), nullptr);

  ASSERT_TRUE(frameUntil([&] { return received != nullptr; }));
  EXPECT_EQ(_cache->getTextureForKey(file), received);
  EXPECT_EQ(received->getPixelsWide(), 2);
}

TEST_F(TextureCacheTest, UnboundRequestsStillCacheTheirTexture) {
  const std::string kept = write("kept.png", pngOf(2, 2));
  const std::string unbound = write("unbound.png", pngOf(2, 2));
  int unboundCalls = 0;
  bool keptCalled = false;
  _cache->addImageAsync(unbound, [&](Texture2D*) { ++unboundCalls; });
  _cache->addImageAsync(kept, [&](Texture2D*) { keptCalled = true; });
  // Unbinding drops only the callback; the decoded texture is still cached, as the lookup below
  // shows.
  _cache->unbindImageAsync(unbound);
  ASSERT_TRUE(frameUntil([&] { return keptCalled; }));
  EXPECT_EQ(unboundCalls, 0);
  EXPECT_NE(_cache->getTextureForKey(unbound), nullptr);

  const std::string all = write("all.png", pngOf(1, 1));
  _cache->addImageAsync(all, [&](Texture2D*) { ++unboundCalls; });
  _cache->unbindAllImageAsync();
  // With every callback unbound, the test can only wait for the texture to appear in the cache.
  ASSERT_TRUE(frameUntil([&] { return _cache->getTextureForKey(all) != nullptr; }));
  EXPECT_EQ(unboundCalls, 0);
}

TEST_F(TextureCacheTest, AFileThatDoesNotDecodeGivesNull) {
  const std::string broken = write("broken.png", Bytes{1, 2, 3, 4, 5});
  bool called = false;
  // A non-null start value, the fixture's address, so that null afterwards proves the callback
  // wrote null rather than never touching it.
  Texture2D* received = reinterpret_cast<Texture2D*>(this);
  _cache->addImageAsync(broken, [&](Texture2D* texture) {
    received = texture;
    called = true;
  });
  ASSERT_TRUE(frameUntil([&] { return called; }));
  EXPECT_EQ(received, nullptr);
  EXPECT_EQ(_cache->addImage(broken), nullptr);
  EXPECT_EQ(_cache->addImage(_dir + "/missing.png"), nullptr);
}

TEST_F(TextureCacheTest, KeysPathsAndRemoval) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::vector<std::string> savedPaths = files->getSearchPaths();
  // With the temporary directory on the search path, the relative name below resolves to the full
  // path written.
  files->addSearchPath(_dir, true);
  const std::string file = write("relative.png", pngOf(2, 2));

  Texture2D* texture = _cache->addImage("relative.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(_cache->addImage(file), texture) << "stored under the full path";
  EXPECT_EQ(_cache->getTextureFilePath(texture), file);
  EXPECT_EQ(_cache->getTextureForKey("relative.png"), texture);

  // A key that looks like a path is taken literally.
  auto* image = new kite::Image();
  ASSERT_TRUE(image->initWithImageFile(file));
  Texture2D* keyed = _cache->addImage(image, "/kt_2x2_white_image");
  image->release();
  ASSERT_NE(keyed, nullptr);
  EXPECT_NE(keyed, texture);
  EXPECT_EQ(_cache->getTextureForKey("/kt_2x2_white_image"), keyed);
  EXPECT_EQ(_cache->addImage(nullptr, "/kt_2x2_white_image"), nullptr);

  auto* stranger = new Texture2D();
  EXPECT_EQ(_cache->getTextureFilePath(stranger), "");
  stranger->release();
  // Two textures: relative.png and the one stored under the literal key.
  EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 2>");

  _cache->removeTextureForKey("relative.png");
  EXPECT_EQ(_cache->getTextureForKey(file), nullptr);
  _cache->removeAllTextures();
  EXPECT_EQ(_cache->getTextureForKey("/kt_2x2_white_image"), nullptr);
  files->setSearchPaths(savedPaths);
}

TEST_F(TextureCacheTest, DumpListsEveryTextureWithItsMemory) {
  const std::string file = write("dump.png", pngOf(64, 32));
  Texture2D* texture = _cache->addImage(file);
  ASSERT_NE(texture, nullptr);
  char expected[512];
  // 64 x 32 at 32 bpp is 64 * 32 * 4 = 8192 bytes, 8 KB; 8 / 1024 = 0.0078 MB, which prints as
  // 0.01.
  std::snprintf(expected, sizeof(expected),
                "\"%s\" rc=1 id=%u 64 x 32 @ 32 bpp => 8 KB\n"
                "TextureCache dumpDebugInfo: 1 textures, for 8 KB (0.01 MB)\n",
                file.c_str(), texture->getName());
  EXPECT_EQ(_cache->getCachedTextureInfo(), expected);
}

TEST_F(TextureCacheTest, NinePatchFilesCarryTheirInsets) {
  // 6 x 5 with marks on the top row at x 2..3 and on the left column at y 1;
  // insets count from the image's first pixel, border included.
  const int width = 6;
  const int height = 5;
  // All zero, so every pixel is transparent and only the marked ones stand out.
  Bytes rows(size_t(width * height * 4), 0);
  // Sets the alpha byte of pixel (x, y); mark(2, 0) sets byte (0 * 6 + 2) * 4 + 3 = 11.
  auto mark = [&](int x, int y) { rows[size_t((y * width + x) * 4 + 3)] = 255; };
  mark(2, 0);
  mark(3, 0);
  mark(0, 1);
  const std::string file = write("button.9.png", image_fixtures::encodePng(width, height, PNG_COLOR_TYPE_RGBA, 8, rows));
  Texture2D* texture = _cache->addImage(file);
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(texture->isContain9PatchInfo());
  // The top marks at x 2 and 3 give x 2 and width 2; the left mark at y 1 gives y 1 and height 1.
  EXPECT_TRUE(texture->getSpriteFrameCapInset(nullptr).equals(kite::Rect(2, 1, 2, 1)));

  Texture2D* plain = _cache->addImage(write("plain.png", pngOf(2, 2)));
  EXPECT_FALSE(plain->isContain9PatchInfo());
}

}  // namespace texture_cache_test
