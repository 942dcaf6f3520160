// A gzip or KTZ wrapper is unpacked in pieces: between them a decode in a
// background turn reaches its pause point (where it waits while a load is
// open), and ends when its owner's stop flag is set, with no line. The
// wrapped picture here is cut short, so a line comes only from an unwrap
// that ran to its end.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "base/LoadAllowance.h"
#include "base/PaddedDeflate.h"
#include "base/ZipUtils.h"
#include "renderer/ImageTestSupport.h"

using namespace image_fixtures;
using image_test_support::decode;
using image_test_support::ImageHolder;
using kite::LoadAllowance;

namespace image_unwrap_pause_test {

// A 1024 x 1024 TGA of noise in stored blocks (4 MiB), cut after 3 MiB.
Bytes cutWrapper(bool ktz) {
  const Bytes tga = tgaFile(2, 1024, 1024, 32, 8, noiseBytes(size_t{1024} * 1024 * 4));
  Bytes body = padded_deflate::paddedDeflate(tga, 0, 0, ktz ? 15 : 31, 0);
  body.resize(3 << 20);
  if (!ktz) return body;
  Bytes out = ktzWrap(Bytes());
  out.resize(16);
  for (int i = 0; i < 4; ++i) out[12 + size_t(i)] = uint8_t(tga.size() >> (24 - 8 * i));
  append(out, body);
  return out;
}

const char* const kWrappers[] = {"gzip", "KTZ"};

std::atomic<int> pausePoints{0};
std::atomic<int> stopAt{0};
std::atomic<bool> stop{false};
void countAndMaybeStop() {
  if (++pausePoints == stopAt) stop = true;
}

// Runs the decode of `file` in a background turn, counting its pause
// points, stopping it at the `stopAtPoint`th (0: never); its log.
std::string decodeInATurn(const Bytes& file, int stopAtPoint, bool* decoded) {
  pausePoints = 0;
  stopAt = stopAtPoint;
  stop = false;
  LoadAllowance::BackgroundTurn::setPausePointHook(countAndMaybeStop);
  testing::internal::CaptureStdout();
  std::thread worker([&] {
    const LoadAllowance::BackgroundTurn turn(stop);
    ImageHolder image;
    image->setStopFlag(&stop);
    *decoded = turn.taken() && decode(image, file);
  });
  worker.join();
  LoadAllowance::BackgroundTurn::setPausePointHook(nullptr);
  return testing::internal::GetCapturedStdout();
}

TEST(ImageUnwrapPauseTest, AStopFlagEndsTheUnwrapWithoutALine) {
  for (bool ktz : {false, true}) {
    SCOPED_TRACE(kWrappers[ktz]);
    const Bytes file = cutWrapper(ktz);
    const std::atomic<bool> stopped{true};
    ImageHolder image;
    image->setStopFlag(&stopped);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(decode(image, file));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

// Every piece ends at a pause point: 3 MiB of stored blocks pass at least
// one every kPieceInBytes; stopped at the third, it reaches no fourth.
TEST(ImageUnwrapPauseTest, TheUnwrapPausesBetweenPiecesAndStopsAtThePointItIsTold) {
  for (bool ktz : {false, true}) {
    SCOPED_TRACE(kWrappers[ktz]);
    const Bytes file = cutWrapper(ktz);
    bool decoded = true;
    std::string log = decodeInATurn(file, 0, &decoded);
    EXPECT_FALSE(decoded);
    EXPECT_NE(log.find("refused: it has a " + std::string(kWrappers[ktz]) + " wrapper that cannot be unpacked"),
              std::string::npos)
        << log;
    EXPECT_GE(size_t(pausePoints) + 1, (size_t{3} << 20) / kite::ZipUtils::kPieceInBytes);

    log = decodeInATurn(file, 3, &decoded);
    EXPECT_FALSE(decoded);
    EXPECT_EQ(log, "");
    EXPECT_EQ(pausePoints, 3);
  }
}

}  // namespace image_unwrap_pause_test
