// Pictures that decode to far more than they weigh, in a layout, alone or
// queued.
#include "CaseFiles.h"
#include "CaseWriters.h"
#include "PictureFiles.h"
#include "renderer/LibraryLimitFixtures.h"
#include "renderer/TiffStreamFixtures.h"

namespace hostile_loads {

// Builds a layout whose one sprite, 4096 on a side, shows a TIFF with 3 + 13 = 16 samples of 16
// bits per pixel, all zero and deflated. It decodes to 4096 × 4096 × 16 × 2 bytes = 512 MiB, while
// the file on disk stays small.
std::string deepTiffLayout(const std::string& folder) {
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(sprite(writeDeepTiff(folder + "/deep.tif", 4096, 13), 4096));
  return writeKsb(folder + "/tiff.ksb", root);
}

// Holds the same 512 MiB in fewer pixels and more samples: 2048² pixels × (3 + 61) samples × 2
// bytes. Its cache key, "2048+61", differs from the deep case's "4096+13", so it is encoded on its
// own.
std::string wideTiffLayout(const std::string& folder) {
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(sprite(writeDeepTiff(folder + "/wide.tif", 2048, 61), 2048));
  return writeKsb(folder + "/tiff.ksb", root);
}

// Returns the picture's own path, not a layout. A second call in one run copies the file written
// earlier instead of encoding it again.
std::string deepTiffAlone(const std::string& folder) { return writeDeepTiff(folder + "/deep.tif", 4096, 13); }

// The JPEG is progressive with one scan per coefficient per bit level: 11 levels × (1 DC + 3 × 63
// AC) = 2,090 scans, all of which the decoder must walk.
std::string scannedJpegLayout(const std::string& folder) {
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(sprite(writeBitByBitJpeg(folder + "/scans.jpg", 4096), 4096));
  return writeKsb(folder + "/jpeg.ksb", root);
}

// Two files: a picture decoded once per load would hide the second.
std::string twoScannedJpegsLayout(const std::string& folder) {
  // Because writeBitByBitJpeg caches by side, second.jpg is a byte-for-byte copy of first.jpg
  // under another name.
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(sprite(writeBitByBitJpeg(folder + "/first.jpg", 4096), 4096));
  root.children.push_back(sprite(writeBitByBitJpeg(folder + "/second.jpg", 4096), 4096));
  return writeKsb(folder + "/jpegs.ksb", root);
}

// Writes sixteen 4096² PNGs and a queue.txt that lists their paths, one per line, and returns the
// list's path rather than a layout.
std::string queuedOneBitPngs(const std::string& folder) {
  std::string list;
  for (int i = 0; i < 16; ++i) list += writeOneBitPng(folder + "/bits" + n(i) + ".png", 4096, 4096) + "\n";
  return write(folder + "/queue.txt", list);
}

namespace {

// Turns the fixture's byte container into a string and writes it to `path`. Callers pass on the
// result as the picture's path.
std::string writeBytes(const std::string& path, const image_fixtures::Bytes& bytes) {
  return write(path, std::string(bytes.begin(), bytes.end()));
}

// Each call writes to the same picture.ksb, so a later case in the same folder replaces the
// earlier layout.
std::string layoutOfOne(const std::string& folder, const std::string& picture, int side) {
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(sprite(picture, side));
  return writeKsb(folder + "/picture.ksb", root);
}

}  // namespace

std::string sharedTagsTiffLayout(const std::string& folder) {
  return layoutOfOne(folder, writeBytes(folder + "/tags.tif", image_fixtures::tiffSharedTagValues(64, 2000, 1 << 20)),
                     64);
}

std::string trailingZerosPngLayout(const std::string& folder) {
  return layoutOfOne(folder, writeBytes(folder + "/zeros.png", image_fixtures::pngWithTrailingZeros(64, 64, 1u << 30)),
                     64);
}

// Image data that costs libpng far more than its rows: a 64² PNG whose
// stream opens with 60 MiB of empty deflate blocks (60 MB), the same
// gzip-wrapped (a few hundred KB), and one of 2,000,000 empty IDAT chunks
// (24 MB). Each read in a layout, alone or queued.
namespace {

// Asks for 60 << 20 = 62,914,560 bytes of empty blocks ahead of the 64² image's rows.
std::string writeEmptyBlocksPng(const std::string& folder) {
  return writeBytes(folder + "/blocks.png", image_fixtures::pngWithEmptyBlocks(64, 64, size_t{60} << 20));
}

std::string writeWrappedEmptyBlocksPng(const std::string& folder) {
  return writeBytes(folder + "/wrapped.png",
                    image_fixtures::gzipWrap(image_fixtures::pngWithEmptyBlocks(64, 64, size_t{60} << 20)));
}

// Deflates the grey rows once and takes the first piece deflatePieces returns. pngOfStream then
// spreads it over the 2,000,000 chunks.
std::string writeIdatChunksPng(const std::string& folder) {
  const image_fixtures::Bytes rows = image_fixtures::greyRows(64, 64);
  return writeBytes(folder + "/chunks.png",
                    image_fixtures::pngOfStream(64, 64, 0, 8, image_fixtures::deflatePieces(rows, {}, 15)[0], 0,
                                                2000000));
}

}  // namespace

// Each of the three PNGs gets three entry points. Layout wraps it in picture.ksb, Alone returns
// the file's path, and Queued writes a one-line queue.txt. Every call writes the picture again.
std::string emptyBlocksPngLayout(const std::string& folder) {
  return layoutOfOne(folder, writeEmptyBlocksPng(folder), 64);
}
std::string emptyBlocksPngAlone(const std::string& folder) { return writeEmptyBlocksPng(folder); }
std::string emptyBlocksPngQueued(const std::string& folder) {
  return write(folder + "/queue.txt", writeEmptyBlocksPng(folder) + "\n");
}
std::string wrappedEmptyBlocksPngLayout(const std::string& folder) {
  return layoutOfOne(folder, writeWrappedEmptyBlocksPng(folder), 64);
}
std::string wrappedEmptyBlocksPngAlone(const std::string& folder) { return writeWrappedEmptyBlocksPng(folder); }
std::string wrappedEmptyBlocksPngQueued(const std::string& folder) {
  return write(folder + "/queue.txt", writeWrappedEmptyBlocksPng(folder) + "\n");
}
std::string idatChunksPngLayout(const std::string& folder) {
  return layoutOfOne(folder, writeIdatChunksPng(folder), 64);
}
std::string idatChunksPngAlone(const std::string& folder) { return writeIdatChunksPng(folder); }
std::string idatChunksPngQueued(const std::string& folder) {
  return write(folder + "/queue.txt", writeIdatChunksPng(folder) + "\n");
}

std::string prefixGroupsWebpLayout(const std::string& folder) {
  return layoutOfOne(folder, writeBytes(folder + "/groups.webp", image_fixtures::webpLosslessGroups(4096, 65536)),
                     4096);
}

// Uses the same second argument as the 4096 case, but a quarter of the side, with the sprite sized
// to match.
std::string smallPrefixGroupsWebpLayout(const std::string& folder) {
  return layoutOfOne(folder, writeBytes(folder + "/groups.webp", image_fixtures::webpLosslessGroups(1024, 65536)),
                     1024);
}

namespace {

// Under libtiff's own cut of a strip past 1 MiB.
constexpr size_t kStreamJunk = (size_t{1} << 20) - 8192;

// Gives the single picture the same newline-ended list form that queuedOneBitPngs writes for
// sixteen.
std::string queueOf(const std::string& folder, const std::string& picture) {
  return write(folder + "/queue.txt", picture + "\n");
}

}  // namespace

// Each hostile TIFF in a .ksb, opened on its own and queued.
#define KITE_TIFF_STREAM_CASE(name, side, ...)                                                       \
  std::string name##Layout(const std::string& folder) {                                              \
    return layoutOfOne(folder, writeBytes(folder + "/stream.tif", __VA_ARGS__), side);               \
  }                                                                                                  \
  std::string name##Alone(const std::string& folder) { return writeBytes(folder + "/stream.tif", __VA_ARGS__); } \
  std::string name##Queued(const std::string& folder) {                                              \
    return queueOf(folder, writeBytes(folder + "/stream.tif", __VA_ARGS__));                         \
  }
// Every invocation defines Layout, Alone and Queued functions that each rebuild stream.tif. The
// junk size is 1,048,576 − 8,192 = 1,040,384 bytes.
KITE_TIFF_STREAM_CASE(deflateStripsTiff, 64, image_fixtures::tiffEmptyDeflateBlocks(kStreamJunk))
KITE_TIFF_STREAM_CASE(deflateTilesTiff, 256, image_fixtures::tiffTilesOfEmptyDeflateBlocks(kStreamJunk, 256))
KITE_TIFF_STREAM_CASE(deflate1024Tiff, 64, image_fixtures::tiffEmptyDeflateBlocks(kStreamJunk, 1024))
KITE_TIFF_STREAM_CASE(lzwClearTiff, 64, image_fixtures::tiffLzwClearCodes(kStreamJunk, 4096))
KITE_TIFF_STREAM_CASE(packBitsNoOpTiff, 64, image_fixtures::tiffPackBitsNoOps(kStreamJunk, 4096))
#undef KITE_TIFF_STREAM_CASE

std::string noiseJpegAlone(const std::string& folder) { return writeNoiseJpeg(folder + "/noise.jpg", 4096); }
// Both noise writers cache per side, so a later call with 4096 copies the earlier file.
std::string noiseApngAlone(const std::string& folder) { return writeNoiseApng(folder + "/noise.png", 4096); }

}  // namespace hostile_loads
