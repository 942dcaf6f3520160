// A picture read on its own, at once or queued, holds its file once beside
// its decode's peak: a load's total that holds the file twice beside the
// peak admits it (a parser's four bytes a byte read would not), and past
// the total the line names both figures it adds.
#include <gtest/gtest.h>
#include <png.h>

#include <string>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/OwnTextureCacheTest.h"
#include "renderer/Image.h"
#include "renderer/SchedulerFrames.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/TiffStreamFixtures.h"
#include "support/DirectorEnder.h"
#include "support/TextCount.h"

namespace picture_own_load_peak_test {

using kite::Image;
using kite::LoadAllowance;
using kite::Texture2D;
using kite::TextureCache;
using kite_test::framesUntil;
using kite_test::occurrences;

class PictureOwnLoadPeakTest : public kite_test::OwnTextureCacheTest {
 protected:
  // The cache's answer for `file`, read at once or queued, and what was
  // logged meanwhile.
  Texture2D* add(const std::string& file, bool queued, std::string* log) {
    Texture2D* texture = nullptr;
    bool answered = !queued;
    testing::internal::CaptureStdout();
    if (queued) {
      _cache->addImageAsync(file, [&](Texture2D* made) {
        texture = made;
        answered = true;
      });
      framesUntil([&] { return answered; });
    } else {
      texture = _cache->addImage(file);
    }
    *log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(answered);
    return texture;
  }

};

// 512² RGBA noise: a file of about a megabyte, as large as its pixels, and
// a peak of 2.9 MB, past the peaks left unchecked.
TEST_F(PictureOwnLoadPeakTest, APictureOnItsOwnHoldsItsFileOnceBesideItsPeak) {
  constexpr int kSide = 512;
  const image_fixtures::Bytes png = image_fixtures::encodePng(
      kSide, kSide, PNG_COLOR_TYPE_RGBA, 8, image_fixtures::noisePixels(size_t(kSide) * kSide * 4));
  const uint64_t file = png.size();
  const uint64_t peak = uint64_t(kSide) * kSide * Image::kDecodePeakBytesPerPixel;
  ASSERT_GE(peak, Image::kCheckedPeakBytes);
  for (const bool queued : {false, true}) {
    SCOPED_TRACE(queued ? "queued" : "read at once");
    const std::string admitted = _dir.write(queued ? "queued.png" : "alone.png", std::string(png.begin(), png.end()));
    LoadAllowance::setMaxTotalBytes(2 * file + peak);
    std::string log;
    Texture2D* texture = add(admitted, queued, &log);
    ASSERT_NE(texture, nullptr) << log;
    EXPECT_EQ(texture->getPixelsWide(), kSide);
    EXPECT_EQ(log, "");

    const std::string refused = _dir.write(queued ? "queued-past.png" : "alone-past.png",
                                           std::string(png.begin(), png.end()));
    const uint64_t total = file + peak - 1;
    LoadAllowance::setMaxTotalBytes(total);
    EXPECT_EQ(add(refused, queued, &log), nullptr);
    EXPECT_EQ(occurrences(log, "\n"), 1u) << log;
    EXPECT_EQ(occurrences(log, refused + " refused: " + refused + " passes the load's total of " +
                                   std::to_string(total) + " estimated bytes at its peak of " + std::to_string(peak) +
                                   " bytes beside the " + std::to_string(file) + " already drawn"),
              1u)
        << log;
  }
}

}  // namespace picture_own_load_peak_test
