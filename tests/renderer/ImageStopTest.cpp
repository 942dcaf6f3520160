// A decode stops once its owner sets the image's stop flag: each decoding
// library looks at it from its progress or read callback, and the decode
// fails with no pixels and no line. Unset, the same files decode.
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <atomic>
#include <string>

#include "renderer/ImageTestSupport.h"

using namespace image_fixtures;
using image_test_support::decode;
using image_test_support::ImageHolder;

namespace image_stop_test {

Bytes noise(size_t bytes) {
  Bytes out(bytes);
  uint32_t state = 12345;
  for (uint8_t& byte : out) {
    state = state * 1103515245u + 12345u;
    byte = uint8_t(state >> 24);
  }
  return out;
}

TEST(ImageStopTest, ASetStopFlagFailsEachDecodeWithoutALine) {
  const int side = 64;
  const size_t pixels = size_t(side) * side;
  const struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"png", encodePng(side, side, PNG_COLOR_TYPE_RGBA, 8, noise(pixels * 4))},
      {"sequential jpeg", encodeJpeg(side, side, 3, noise(pixels * 3))},
      {"progressive jpeg", encodeJpegBitScans(side, side, 2, 1)},
      {"tiff", encodeTiff(side, side, 4, PHOTOMETRIC_RGB, noise(pixels * 4))},
  };
  for (const Case& c : cases) {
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

}  // namespace image_stop_test
