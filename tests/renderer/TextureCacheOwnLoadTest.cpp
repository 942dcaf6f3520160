// Outside any load, a picture the cache decodes is a load of its own, read
// at once or queued: past a budget a load gives one picture it is refused
// with the load's one line. Queued decodes take turns with loads, so that a
// load open on the main thread measures none of them.
#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Scheduler.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/OwnTextureCacheTest.h"
#include "renderer/ImageFixtures.h"
#include "renderer/SchedulerFrames.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "support/DirectorEnder.h"
#include "support/TextCount.h"

namespace texture_cache_own_load_test {

using kite::LoadAllowance;
using kite::Texture2D;
using kite::TextureCache;
using kite_test::framesUntil;
using Clock = std::chrono::steady_clock;

// An RGBA PNG of noise, so that its file is about as large as its pixels.
std::string noisePng(int side) {
  std::vector<uint8_t> rows(size_t(side) * size_t(side) * 4);
  uint32_t state = 99;
  for (uint8_t& byte : rows) {
    state = state * 1103515245u + 12345u;
    byte = uint8_t(state >> 24);
  }
  const std::vector<uint8_t> bytes = image_fixtures::encodePng(side, side, PNG_COLOR_TYPE_RGBA, 8, rows);
  return std::string(bytes.begin(), bytes.end());
}

using kite_test::occurrences;

using TextureCacheOwnLoadTest = kite_test::OwnTextureCacheTest;

// The texture `cache` makes of `file`, read at once or queued; queued, frames
// are drawn until it answers, and `answered` says whether it did.
Texture2D* addAtOnceOrQueued(TextureCache* cache, const std::string& file, bool queued, bool* answered) {
  Texture2D* texture = nullptr;
  if (!queued) {
    *answered = true;
    return cache->addImage(file);
  }
  bool called = false;
  cache->addImageAsync(file, [&](Texture2D* made) {
    texture = made;
    called = true;
  });
  *answered = framesUntil([&] { return called; });
  return texture;
}

TEST_F(TextureCacheOwnLoadTest, APictureOutsideAnyLoadPastItsBytesReadBudgetIsRefusedWithOneLine) {
  const std::string bytes = noisePng(64);
  const uint64_t budget = bytes.size() - 1;
  for (const bool queued : {false, true}) {
    SCOPED_TRACE(queued ? "queued" : "read at once");
    const std::string file = _dir.write(queued ? "queued.png" : "alone.png", bytes);
    LoadAllowance::setBudget(LoadAllowance::Kind::BYTES, budget);
    bool answered = false;
    testing::internal::CaptureStdout();
    Texture2D* texture = addAtOnceOrQueued(_cache, file, queued, &answered);
    const std::string log = testing::internal::GetCapturedStdout();
    LoadAllowance::resetLimits();
    ASSERT_TRUE(answered);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(occurrences(log, "\n"), 1u) << log;
    EXPECT_EQ(occurrences(log, file + " refused: it passes the load's budget of " + std::to_string(budget) +
                             " bytes read"),
              1u)
        << log;
    // Within the budget it loads.
    EXPECT_NE(_cache->addImage(file), nullptr);
  }
}

// The load's total is below the queued picture's pixels, so it would be
// refused if it counted the decode; the loader has reached the decode (it
// has counted the picture's pixels) and is given the time of many such
// decodes, yet starts none until the load closes.
TEST_F(TextureCacheOwnLoadTest, WhileALoadIsOpenTheLoaderStartsNoDecode) {
  const int side = 512;
  const std::string file = _dir.write("queued.png", noisePng(side));
  const uint64_t pixels = uint64_t(side) * uint64_t(side);
  Texture2D* texture = nullptr;
  bool answered = false;
  {
    LoadAllowance::setMaxTotalBytes(pixels);
    LoadAllowance::Scope load("layout.json");
    // The queued picture's own load takes the defaults.
    LoadAllowance::resetLimits();
    _cache->addImageAsync(file, [&](Texture2D* made) {
      texture = made;
      answered = true;
    });
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(60);
    while (_cache->getDecodedPixelCount() == 0 && Clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(_cache->getDecodedPixelCount(), pixels);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(load.prepareNodes());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  ASSERT_TRUE(framesUntil([&] { return answered; }));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getPixelsWide(), side);
}

// Holds the loader's decode at a pause point: at the first, until the
// test lets go (a decode between two of its callbacks); at the second, until
// a load waits to open (so that it opens mid-decode). Bounded, so that a
// failing test ends.
std::atomic<int> pausePointsReached{0};
std::atomic<bool> letGo{false}, heldTooLong{false};
void holdTheDecode() {
  const int reached = ++pausePointsReached;
  const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(20);
  const auto held = [&](const std::function<bool()>& until) {
    while (!until()) {
      if (Clock::now() > giveUp) {
        heldTooLong = true;
        return;
      }
      std::this_thread::yield();
    }
  };
  if (reached == 1) held([] { return letGo.load(); });
  if (reached == 2) held([] { return LoadAllowance::BackgroundTurn::loadsAhead(); });
}

// Clears the hook however the test ends.
struct HookSet {
  HookSet() {
    pausePointsReached = 0;
    letGo = false;
    heldTooLong = false;
    LoadAllowance::BackgroundTurn::setPausePointHook(holdTheDecode);
  }
  ~HookSet() { LoadAllowance::BackgroundTurn::setPausePointHook(nullptr); }
};

// A picture read on its own is held to its estimates: it neither waits for
// the queued decode, held between two callbacks, nor holds it back. A load
// of files opening meanwhile waits only for the decode's next callback,
// where the decode pauses until the load closes; then it finishes.
TEST_F(TextureCacheOwnLoadTest, NeitherAPictureReadAloneNorALoadWaitsForAQueuedDecode) {
  const int side = 512;
  const std::string queuedFile = _dir.write("queued.png", noisePng(side));
  const std::string smallFile = _dir.write("small.png", noisePng(8));
  const HookSet hook;
  Texture2D* queued = nullptr;
  bool answered = false;
  _cache->addImageAsync(queuedFile, [&](Texture2D* made) {
    queued = made;
    answered = true;
  });
  const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(20);
  while (pausePointsReached < 1 && Clock::now() < giveUp) std::this_thread::yield();
  ASSERT_EQ(pausePointsReached, 1);

  Texture2D* small = _cache->addImage(smallFile);
  EXPECT_FALSE(heldTooLong);
  EXPECT_NE(small, nullptr);
  letGo = true;

  while (pausePointsReached < 2 && Clock::now() < giveUp) std::this_thread::yield();
  int atOpen = 0;
  {
    const LoadAllowance::Scope load("layout.json");
    atOpen = pausePointsReached;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pausePointsReached, atOpen);
    EXPECT_FALSE(heldTooLong);
  }
  ASSERT_TRUE(framesUntil([&] { return answered; }));
  // Unfinished when the load opened.
  EXPECT_GT(pausePointsReached, atOpen);
  ASSERT_NE(queued, nullptr);
  EXPECT_EQ(queued->getPixelsWide(), side);
}

}  // namespace texture_cache_own_load_test

namespace texture_cache_own_load_test {

// A picture refused on its own, read at once or queued, says why in one
// line that names it once: its load's line, in the words its decoder's
// line would use outside any load.
TEST_F(TextureCacheOwnLoadTest, APictureRefusedOnItsOwnNamesItselfOnce) {
  image_fixtures::Bytes past = image_fixtures::encodePng(8, 8, PNG_COLOR_TYPE_GRAY, 8, image_fixtures::Bytes(64, 9));
  image_fixtures::putBE16(past, 18, 4097);
  image_fixtures::putBE16(past, 22, 4096);
  struct Refused {
    const char* name;
    image_fixtures::Bytes file;
    std::string why;
  };
  const Refused cases[] = {
      {"past.png", past, "is 4097 x 4096, over the budget of 16777216 pixels"},
      {"cmyk.jpg", image_fixtures::encodeJpeg(8, 8, 4, image_fixtures::Bytes(8 * 8 * 4, 60)),
       "is a CMYK JPEG, which the reader does not convert"},
      {"empty.png", image_fixtures::Bytes(), "holds no bytes"},
  };
  for (const Refused& c : cases) {
    for (const bool queued : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (queued ? ", queued" : ", read at once"));
      const std::string file = _dir.write((queued ? "queued-" : "alone-") + std::string(c.name),
                                          std::string(c.file.begin(), c.file.end()));
      bool answered = false;
      testing::internal::CaptureStdout();
      Texture2D* texture = addAtOnceOrQueued(_cache, file, queued, &answered);
      const std::string log = testing::internal::GetCapturedStdout();
      ASSERT_TRUE(answered);
      EXPECT_EQ(texture, nullptr);
      EXPECT_EQ(log, "LoadAllowance: " + file + " refused: it " + c.why + "\n");
    }
  }
}

}  // namespace texture_cache_own_load_test
