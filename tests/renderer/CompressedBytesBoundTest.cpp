// Compressed bytes are held to what they can decode to: a PNG's image data
// (its chunks' headers counted) to twice its rows' bytes and 4 KiB, a gzip
// or KTZ wrapper to what the picture its head starts may unpack to. Honest
// pictures of the largest size load beside each hostile one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "renderer/ImageTestSupport.h"
#include "renderer/LibraryLimitFixtures.h"

using namespace kite;
using namespace image_fixtures;
using image_test_support::decode;
using image_test_support::ImageHolder;

namespace compressed_bytes_bound_test {

// 4096 x 4096 grey noise: a stream that barely compresses, the most an
// honest picture of that size takes of the bound.
const Bytes& noisePng(bool interlaced) {
  static const Bytes noise = [] {
    Bytes pixels(size_t{4096} * 4096);
    uint32_t state = 12345;
    for (uint8_t& pixel : pixels) {
      state = state * 1664525u + 1013904223u;
      pixel = uint8_t(state >> 24);
    }
    return pixels;
  }();
  static const Bytes plain = encodePng(4096, 4096, PNG_COLOR_TYPE_GRAY, 8, noise);
  static const Bytes adam7 = encodePng(4096, 4096, PNG_COLOR_TYPE_GRAY, 8, noise, {}, {}, true);
  return interlaced ? adam7 : plain;
}

struct Case {
  const char* name;
  Bytes file;
  // What the one line says after "refused: it "; empty: the file loads.
  std::string why;
};

void expectEach(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageHolder image;
    testing::internal::CaptureStdout();
    const bool loaded = decode(image, c.file);
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.why.empty()) {
      EXPECT_TRUE(loaded) << log;
      EXPECT_EQ(log, "");
    } else {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(log, "Image: data in memory refused: it " + c.why + "\n");
    }
  }
}

// A 64 x 64 grey picture's stream inflates to 64 x 65 bytes: its image
// data may take 2 x 4160 + 4096. Empty deflate blocks before the rows, or
// empty IDAT chunks, are counted up to that and refused past it.
TEST(CompressedBytesBound, PngImageDataIsHeldToItsRows) {
  const std::string past = "has image data past the budget of 12416 bytes its rows allow (2 x their 4160 bytes + 4096)";
  const Bytes rows = greyRows(64, 64);
  const Bytes stream = deflatePieces(rows, {}, 15)[0];
  expectEach({
      {"empty blocks within", pngWithEmptyBlocks(64, 64, 8 << 10), ""},
      {"empty blocks past", pngWithEmptyBlocks(64, 64, 64 << 10), past},
      {"empty blocks past, in chunks of 12 bytes", pngWithEmptyBlocks(64, 64, 64 << 10, 12), past},
      {"200 empty IDAT chunks", pngOfStream(64, 64, 0, 8, stream, 0, 200), ""},
      {"2,000 empty IDAT chunks", pngOfStream(64, 64, 0, 8, stream, 0, 2000), past},
      {"4096 x 4096 noise", noisePng(false), ""},
      {"4096 x 4096 noise, interlaced", noisePng(true), ""},
  });
}

// A 64 x 64 grey PNG may unpack to its image data's bound and 1 MiB for its
// other chunks: 12416 + 1048576 bytes. Unpacked past that, or a body that
// takes more than twice what it has given and 4 KiB (empty blocks after its
// first 64 bytes), or a head that needs more than 4 KiB of body, is refused.
TEST(CompressedBytesBound, WrappedPicturesAreHeldToWhatTheirHeadAllows) {
  const Bytes small = pngOfStream(64, 64, 0, 8, deflatePieces(greyRows(64, 64), {}, 15)[0]);
  const Bytes emptyBlocks = pngWithEmptyBlocks(64, 64, 4 << 20);
  const std::string unpacksPast = "unpacks to more than the budget of 1060992 bytes";
  const std::string padded = " body past the budget of 4224 bytes its output allows (2 x the 64 bytes it gave + 4096)";
  const Bytes lateHead = wrapWithEmptyBlocks(small, 0, 8 << 10, false);
  expectEach({
      {"gzip", gzipWrap(small), ""},
      {"KTZ", ktzWrap(small), ""},
      {"gzip of empty blocks", gzipWrap(emptyBlocks), unpacksPast},
      {"KTZ of empty blocks", ktzWrap(emptyBlocks), unpacksPast},
      {"gzip body of empty blocks", wrapWithEmptyBlocks(small, 64, 3 << 20, false), "has a gzip" + padded},
      {"KTZ body of empty blocks", wrapWithEmptyBlocks(small, 64, 8 << 10, true), "has a KTZ" + padded},
      {"gzip whose head comes late", lateHead, "has a gzip wrapper that does not start with an image that can be read"},
      {"gzip of 4096 x 4096 noise", gzipWrap(noisePng(false)), ""},
      {"KTZ of 4096 x 4096 noise, interlaced", ktzWrap(noisePng(true)), ""},
  });
}

}  // namespace compressed_bytes_bound_test
