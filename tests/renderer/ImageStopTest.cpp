// A decode stops once its owner sets the image's stop flag: each decoding
// library looks at it from its progress or read callback (a WebP between
// the pieces it is given), and the decode fails with no pixels and no line.
// Unset, the same files decode. In a background turn the same points pause
// the decode while a load is open on another thread.
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/LoadAllowance.h"
#include "renderer/ImageTestSupport.h"

using namespace image_fixtures;
using image_test_support::dataOf;
using image_test_support::decode;
using image_test_support::ImageHolder;

namespace image_stop_test {

struct Case {
  const char* name;
  Bytes file;
};

// One file of each codec, of noise, so that each decode passes many of its
// library's callbacks (a WebP several pieces).
std::vector<Case> filesOfEachCodec(int side) {
  const size_t pixels = size_t(side) * size_t(side);
  return {
      {"png", encodePng(side, side, PNG_COLOR_TYPE_RGBA, 8, noiseBytes(pixels * 4))},
      {"sequential jpeg", encodeJpeg(side, side, 3, noiseBytes(pixels * 3))},
      {"progressive jpeg", encodeJpegBitScans(side, side, 2, 1)},
      {"tiff", encodeTiff(side, side, 4, PHOTOMETRIC_RGB, noiseBytes(pixels * 4))},
      {"lossless webp", encodeWebpLossless(side, side, noiseBytes(pixels * 4))},
      {"lossy webp", encodeWebpLossy(side, noiseBytes(pixels * 4))},
  };
}

TEST(ImageStopTest, ASetStopFlagFailsEachDecodeWithoutALine) {
  for (const Case& c : filesOfEachCodec(64)) {
    SCOPED_TRACE(c.name);
    ImageHolder free;
    EXPECT_TRUE(decode(free, c.file));

    const std::atomic<bool> stop{true};
    ImageHolder stopped;
    stopped->setStopFlag(&stop);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(decode(stopped, c.file));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(stopped->getData(), nullptr);
  }
}

// The test's hold on the decode: at its second pause point it waits until
// a load waits to open, so that the load is known to come mid-way.
std::atomic<int> pausePointsReached{0};
void holdUntilALoadWaits() {
  if (++pausePointsReached != 2) return;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!kite::LoadAllowance::BackgroundTurn::loadsAhead() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::yield();
  }
}

// A load opening while a decode runs in a background turn does not wait for
// the decode: it opens with the decode paused mid-way, which makes no
// progress while the load is open, and finishes after it with the pixels
// it decodes undisturbed.
TEST(ImageStopTest, ADecodeInABackgroundTurnPausesWhileALoadIsOpen) {
  using kite::LoadAllowance;
  for (const Case& c : filesOfEachCodec(512)) {
    SCOPED_TRACE(c.name);
    ImageHolder undisturbed;
    ASSERT_TRUE(decode(undisturbed, c.file));

    pausePointsReached = 0;
    LoadAllowance::BackgroundTurn::setPausePointHook(holdUntilALoadWaits);
    const std::atomic<bool> never{false};
    std::atomic<bool> decoded{false}, finished{false};
    ImageHolder paused;
    paused->setStopFlag(&never);
    std::thread worker([&] {
      const LoadAllowance::BackgroundTurn turn(never);
      decoded = turn.taken() && decode(paused, c.file);
      finished = true;
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pausePointsReached < 2 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    {
      const LoadAllowance::Scope load("layout.json");
      const int atOpen = pausePointsReached;
      EXPECT_FALSE(finished);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_EQ(pausePointsReached, atOpen);
      EXPECT_FALSE(finished);
    }
    worker.join();
    LoadAllowance::BackgroundTurn::setPausePointHook(nullptr);
    ASSERT_TRUE(decoded);
    EXPECT_GT(pausePointsReached, 2);
    EXPECT_EQ(dataOf(paused.image), dataOf(undisturbed.image));
  }
}

}  // namespace image_stop_test
