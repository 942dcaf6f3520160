// A picture that a decoding library refuses says so once, naming the file:
// past a limit, in a form the reader does not convert, broken anywhere up
// to its end, wrapped in a gzip or KTZ wrapper that fails, or empty.
// Inside a load, the load is refused with its one line naming the picture.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "base/LoadAllowance.h"
#include "platform/TempDir.h"
#include "renderer/ImageTestSupport.h"
#include "renderer/LibraryLimitFixtures.h"

using namespace kite;
using namespace image_fixtures;
using image_test_support::ImageHolder;
using kite::testing_support::TempDir;

namespace decoder_refusal_line_test {

struct Refused {
  const char* name;
  Bytes file;
  // What the line says of the picture, after its name.
  std::string why;
};

// A 4 x 4 RGB PNG whose first pixel is (0, 100, 200), its stream in one
// IDAT chunk after IHDR.
Bytes smallPng() {
  Bytes pixels(4 * 4 * 3, 60);
  pixels[0] = 0;
  pixels[1] = 100;
  pixels[2] = 200;
  return encodePng(4, 4, PNG_COLOR_TYPE_RGB, 8, pixels);
}

// The 4 x 4 PNG whose image stream is changed by `change` (given the zlib
// stream of its rows), its chunks whole.
// Its last `lastBytes` in an IDAT chunk of their own, after `between`.
template <typename Change>
Bytes smallPngWithStream(Change change, size_t lastBytes = 0, const Bytes& between = Bytes()) {
  Bytes rows;
  for (int y = 0; y < 4; ++y) {
    rows.push_back(0);
    append(rows, Bytes(12, uint8_t(y * 40)));
  }
  const Bytes stream = change(rows);
  const size_t cut = stream.size() - lastBytes;
  Bytes after = between;
  if (lastBytes > 0) append(after, pngChunk("IDAT", Bytes(stream.begin() + long(cut), stream.end())));
  return pngOfStream(4, 4, PNG_COLOR_TYPE_RGB, 8, Bytes(stream.begin(), stream.begin() + long(cut)), 0, 0, after);
}

std::vector<Refused> refusedPictures() {
  const Bytes png = encodePng(8, 8, PNG_COLOR_TYPE_GRAY, 8, Bytes(64, 9));
  Bytes pastBudget = png;
  putBE16(pastBudget, 18, 4097);  // 4097 x 4096 in the header: the pixels are never read
  putBE16(pastBudget, 22, 4096);
  const Bytes small = smallPng();
  Bytes badIdat = small;
  badIdat[small.size() - 13] ^= 1;  // the CRC of the one IDAT chunk, before IEND
  Bytes laterChunk = small;
  Bytes text = pngChunk("tEXt", {'a', 0, 'b'});
  text[9] ^= 1;
  laterChunk.insert(laterChunk.end() - 12, text.begin(), text.end());
  const Bytes endMissing = smallPngWithStream([](const Bytes& rows) { return deflatePieces(rows, {}, 15, false)[0]; });
  const auto wrongChecksum = [](const Bytes& rows) {
    Bytes stream = deflatePieces(rows, {}, 15)[0];
    stream.back() ^= 1;
    return stream;
  };
  const auto whole = [](const Bytes& rows) { return deflatePieces(rows, {}, 15)[0]; };
  Bytes textBefore = pngWithChunks(small, "tEXt", {'a', 0, 'b'}, 1);
  textBefore[8 + 25 + 9] ^= 1;
  Bytes wrapped = gzipWrap(png);
  Bytes wrappedBadCrc = wrapped;
  wrappedBadCrc[wrapped.size() - 8] ^= 1;
  Bytes wrappedBadBody = wrapped;
  wrappedBadBody[wrapped.size() * 2 / 3] ^= 0x55;
  const Bytes ktz = ktzWrap(png);
  Bytes ktzVersion3 = ktz;
  ktzVersion3[7] = 3;
  Bytes ktzBadBody = ktz;
  ktzBadBody[ktz.size() * 2 / 3] ^= 0x55;
  const std::string ktzFailure = "has a KTZ wrapper that cannot be unpacked (its header or body is not one the reader unpacks)";
  // A wrapper whose stream gives the picture, then empty blocks: refused
  // once they pass twice what it gave and 4 KiB.
  const Bytes jpeg = encodeJpeg(64, 64, 3, noiseBytes(64 * 64 * 3));
  const Bytes tiff = encodeTiff(64, 64, 4, PHOTOMETRIC_RGB, noiseBytes(64 * 64 * 4));
  const Bytes webp = encodeWebpLossy(64, noiseBytes(64 * 64 * 4));
  const auto padded = [](const std::string& wrapper, const Bytes& picture) {
    return "has a " + wrapper + " body past the budget of " + std::to_string(2 * picture.size() + 4096) +
           " bytes its output allows (2 x the " + std::to_string(picture.size()) + " bytes it gave + 4096)";
  };
  return {
      {"cmyk.jpg", encodeJpeg(8, 8, 4, Bytes(8 * 8 * 4, 60)), "is a CMYK JPEG, which the reader does not convert"},
      {"ycck.jpg", encodeJpeg(8, 8, 4, Bytes(8 * 8 * 4, 60), {}, true),
       "is a YCCK JPEG, which the reader does not convert"},
      {"animated.webp", webpAnimated(encodeWebpLossless(4, 4, Bytes(64, 9)), 4, 4),
       "is an animated WebP, which the reader does not decode"},
      {"strips.tif", greyTiff(1, 1u << 30, 1), "cannot be decoded as TIFF (libtiff: "},
      {"cut.png", Bytes(png.begin(), png.begin() + 50), "cannot be decoded as PNG (libpng: the file ends early)"},
      {"past-budget.png", pastBudget, "is 4097 x 4096, over the budget of 16777216 pixels"},
      {"cut-1.png", Bytes(small.begin(), small.end() - 1),
       "cannot be decoded as PNG (the file ends before its IEND chunk)"},
      {"no-iend.png", Bytes(small.begin(), small.end() - 12),
       "cannot be decoded as PNG (the file ends before its IEND chunk)"},
      {"bad-idat-crc.png", badIdat, "cannot be decoded as PNG (libpng: IDAT: CRC error)"},
      {"later-crc.png", laterChunk, "cannot be decoded as PNG (its tEXt chunk fails its CRC)"},
      {"stream-end-missing.png", endMissing, "cannot be decoded as PNG (libpng: Not enough image data)"},
      {"bad-checksum.png", smallPngWithStream(wrongChecksum), "cannot be decoded as PNG (libpng: IDAT: incorrect data check)"},
      {"bad-checksum-alone.png", smallPngWithStream(wrongChecksum, 4),
       "cannot be decoded as PNG (libpng: IDAT: incorrect data check)"},
      {"earlier-crc.png", textBefore, "cannot be decoded as PNG (libpng: tEXt: CRC error)"},
      {"idat-after-end.png", smallPngWithStream(whole, 0, pngChunk("IDAT", Bytes(8, 0))),
       "cannot be decoded as PNG (IDAT data follows its image stream's end)"},
      {"empty-blocks.png", pngWithEmptyBlocks(8, 8, 8 << 10),
       "has image data past the budget of 4240 bytes its rows allow (2 x their 72 bytes + 4096)"},
      {"empty.png", Bytes(), "holds no bytes"},
      {"cut.png.gz", Bytes(wrapped.begin(), wrapped.end() - 12),
       "has a gzip wrapper that cannot be unpacked (it is cut short)"},
      {"bad-crc.png.gz", wrappedBadCrc, "has a gzip wrapper that cannot be unpacked (its data is damaged)"},
      {"bad-body.png.gz", wrappedBadBody, "has a gzip wrapper that cannot be unpacked (its data is damaged)"},
      {"text.gz", gzipWrap(Bytes(100, 'a')), "has a gzip wrapper that does not start with an image that can be read"},
      {"padded.jpg.gz", wrapWithEmptyBlocks(jpeg, jpeg.size(), 1 << 20, false), padded("gzip", jpeg)},
      {"padded.tif.gz", wrapWithEmptyBlocks(tiff, tiff.size(), 1 << 20, false), padded("gzip", tiff)},
      {"padded.webp.gz", wrapWithEmptyBlocks(webp, webp.size(), 1 << 20, false), padded("gzip", webp)},
      {"padded.jpg.ccz", wrapWithEmptyBlocks(jpeg, jpeg.size(), 1 << 20, true), padded("KTZ", jpeg)},
      {"cut.ccz", Bytes(ktz.begin(), ktz.end() - 5), ktzFailure},
      {"bad-body.ccz", ktzBadBody, ktzFailure},
      {"version-3.ccz", ktzVersion3, ktzFailure},
      {"empty-blocks.png.gz", gzipWrap(pngWithEmptyBlocks(64, 64, 2 << 20)),
       "unpacks to more than the budget of 1060992 bytes"},
  };
}

size_t lines(const std::string& log) { return size_t(std::count(log.begin(), log.end(), '\n')); }

// Outside a load only the picture is refused, with one line of its own.
TEST(DecoderRefusalLineTest, ARefusedPictureLogsOneLineNamingIt) {
  TempDir dir;
  for (const Refused& refused : refusedPictures()) {
    SCOPED_TRACE(refused.name);
    const std::string path = dir.write(refused.name, std::string(refused.file.begin(), refused.file.end()));
    ImageHolder image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image->initWithImageFile(path));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("Image: " + path + " refused: it " + refused.why), 0u) << log;
    EXPECT_EQ(lines(log), 1u) << log;
  }
}

// Inside a load the load does not go on without the picture: it is refused,
// its one line naming the picture and why.
TEST(DecoderRefusalLineTest, InsideALoadTheLoadsLineNamesThePicture) {
  TempDir dir;
  for (const Refused& refused : refusedPictures()) {
    SCOPED_TRACE(refused.name);
    const std::string path = dir.write(refused.name, std::string(refused.file.begin(), refused.file.end()));
    LoadAllowance::Scope load("layout.ksb");
    ImageHolder image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image->initWithImageFile(path));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(LoadAllowance::refused());
    EXPECT_EQ(log.find("LoadAllowance: layout.ksb refused: " + path + " " + refused.why), 0u) << log;
    EXPECT_EQ(lines(log), 1u) << log;
  }
}

// A picture's path that is no regular file is not "empty": the read's one
// line says what it is, and the decoder adds none. The pipe is read on a
// thread of its own, so that a read that waits ends the test.
TEST(DecoderRefusalLineTest, APathThatIsNoRegularFileIsRefusedOnlyByItsRead) {
  TempDir dir;
  const std::string pipe = dir / "pipe.png";
  const std::string folder = dir / "folder.png";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::pair<std::string, const char*> cases[] = {
      {pipe, "a named pipe"}, {folder, "a folder"}, {"/dev/null", "a device"}, {"/dev/zero", "a device"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    testing::internal::CaptureStdout();
    auto read = std::async(std::launch::async, [&] {
      ImageHolder image;
      return image->initWithImageFile(c.first);
    });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      while (read.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
      testing::internal::GetCapturedStdout();
      FAIL() << "reading it did not end";
    }
    EXPECT_FALSE(read.get());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "LoadAllowance: " + c.first + " refused: it is " + c.second +
                                                          ", not a regular file, so it is not read\n");
  }
}

// A PNG cut anywhere in its last 12 bytes (its IEND, after every row) is
// refused with its one line; so is one whose pixels' bytes were damaged,
// whatever finds it.
TEST(DecoderRefusalLineTest, APngCutOrDamagedAfterItsRowsIsRefused) {
  const Bytes small = smallPng();
  const auto refusal = [](const Bytes& file) {
    ImageHolder image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image_test_support::decode(image, file));
    return testing::internal::GetCapturedStdout();
  };
  for (size_t cut = 1; cut <= 12; ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(refusal(Bytes(small.begin(), small.end() - long(cut))),
              "Image: data in memory refused: it cannot be decoded as PNG (the file ends before its IEND chunk)\n");
  }
  for (size_t at = 8 + 25 + 8 + 2; at < small.size() - 16; ++at) {
    SCOPED_TRACE(at);
    const std::string log = refusal(withByte(small, at, uint8_t(small[at] ^ 0x40)));
    EXPECT_EQ(log.find("Image: data in memory refused: it cannot be decoded as PNG (libpng: "), 0u) << log;
    EXPECT_EQ(lines(log), 1u) << log;
  }
}

// libpng's own limit on the sides fails the header without a word: the
// sides are checked first, with the line.
TEST(DecoderRefusalLineTest, APngPastTheLargestTextureLogsOneLine) {
  const int saved = Image::getMaxTextureSide();
  Image::setMaxTextureSide(64);
  const Bytes wide = encodePng(65, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(65, 1));
  ImageHolder image;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(image_test_support::decode(image, wide));
  const std::string log = testing::internal::GetCapturedStdout();
  Image::setMaxTextureSide(saved);
  EXPECT_EQ(log, "Image: data in memory refused: it is 65 x 1, a side passes the largest texture (64)\n");
}

}  // namespace decoder_refusal_line_test
