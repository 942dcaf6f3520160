// A picture in a layout is held as it is alone: its file counts once,
// beside its decode's peak, as its decoder holds it (no parser copies it).
// Honest pictures of every codec and wrapper, at the largest the budgets
// admit, load in a layout; the largest uncompressed picture fits the bytes
// read with its header and footer, and a TIFF carrying a colour profile of
// megabytes its tag values, alone as in a layout.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>

#include "base/LoadAllowance.h"
#include "renderer/HonestPictureFixtures.h"
#include "renderer/OwnTextureCacheTest.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace image_fixtures {
// Names the picture in a failing test's line.
inline void PrintTo(const HonestPicture& picture, std::ostream* out) { *out << picture.name; }
}  // namespace image_fixtures

namespace picture_in_layout_test {

using image_fixtures::Bytes;
using image_fixtures::HonestPicture;
using kite::LoadAllowance;
using kite::Texture2D;

// One picture a test, so that shards share them out.
class PictureInLayoutTest : public kite_test::OwnTextureCacheTest,
                            public ::testing::WithParamInterface<HonestPicture> {};

TEST_P(PictureInLayoutTest, AnHonestPictureAtItsLargestLoads) {
  const HonestPicture& picture = GetParam();
  const std::string file = _dir / picture.name;
  {
    const Bytes bytes = picture.write();
    ASSERT_GT(bytes.size(), 1000u);
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    ASSERT_EQ(std::fclose(out), 0);
  }
  for (const bool inLayout : {true, false}) {
    if (!inLayout && !picture.refusedAlone) continue;
    SCOPED_TRACE(inLayout ? "in a layout" : "alone");
    Texture2D* texture = nullptr;
    bool ok = true;
    testing::internal::CaptureStdout();
    if (inLayout) {
      LoadAllowance::Scope layout("layout.ksb");
      texture = _cache->addImage(file);
      ok = layout.prepareNodes();
    } else {
      texture = _cache->addImage(file);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    ASSERT_NE(texture, nullptr) << log;
    EXPECT_EQ(texture->getPixelsWide(), picture.side);
    EXPECT_EQ(log, "");
    _cache->removeAllTextures();
  }
}

std::string nameOf(const ::testing::TestParamInfo<HonestPicture>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryCodecAndWrapper, PictureInLayoutTest,
                         ::testing::ValuesIn(image_fixtures::honestPicturesAtTheirLargest()), nameOf);

}  // namespace picture_in_layout_test
