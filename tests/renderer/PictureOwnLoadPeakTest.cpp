// A picture holds its file once beside its decode's peak, read on its own
// (at once or queued) as in a layout: a load's total that holds the file
// twice beside the peak admits it (a parser's four bytes a byte read would
// not), and past the total the line names both figures it adds, and the
// picture once.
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

enum class Path { ALONE, QUEUED, IN_LAYOUT };

class PictureOwnLoadPeakTest : public kite_test::OwnTextureCacheTest {
 protected:
  // The cache's answer for `file`, read at once, queued or in a layout, and
  // what was logged meanwhile.
  Texture2D* add(const std::string& file, Path path, std::string* log) {
    Texture2D* texture = nullptr;
    bool answered = path != Path::QUEUED;
    testing::internal::CaptureStdout();
    if (path == Path::QUEUED) {
      _cache->addImageAsync(file, [&](Texture2D* made) {
        texture = made;
        answered = true;
      });
      framesUntil([&] { return answered; });
    } else if (path == Path::IN_LAYOUT) {
      LoadAllowance::Scope layout("layout.ksb");
      texture = _cache->addImage(file);
      if (!layout.prepareNodes()) texture = nullptr;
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
  const char* names[] = {"alone", "queued", "in a layout"};
  for (const Path path : {Path::ALONE, Path::QUEUED, Path::IN_LAYOUT}) {
    const std::string name = names[int(path)];
    SCOPED_TRACE(name);
    const std::string admitted = _dir.write(name + ".png", std::string(png.begin(), png.end()));
    LoadAllowance::setMaxTotalBytes(2 * file + peak);
    std::string log;
    Texture2D* texture = add(admitted, path, &log);
    ASSERT_NE(texture, nullptr) << log;
    EXPECT_EQ(texture->getPixelsWide(), kSide);
    EXPECT_EQ(log, "");

    const std::string refused = _dir.write(name + "-past.png", std::string(png.begin(), png.end()));
    const uint64_t total = file + peak - 1;
    LoadAllowance::setMaxTotalBytes(total);
    EXPECT_EQ(add(refused, path, &log), nullptr);
    EXPECT_EQ(occurrences(log, "\n"), 1u) << log;
    const std::string top = path == Path::IN_LAYOUT ? "layout.ksb refused: " + refused : refused + " refused: it";
    EXPECT_EQ(occurrences(log, top + " passes the load's total of " + std::to_string(total) +
                                   " estimated bytes at its peak of " + std::to_string(peak) + " bytes beside the " +
                                   std::to_string(file) + " already drawn"),
              1u)
        << log;
    EXPECT_EQ(occurrences(log, refused), 1u) << log;
  }
}

}  // namespace picture_own_load_peak_test
