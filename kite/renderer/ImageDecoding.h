#pragma once
// What Image's readers share beside the class itself: each codec lives in a
// file of its own (ImagePng, ImageJpeg, ImageTiff, ImageWebp), and Image.cpp
// keeps format detection, the wrappers and the budget checks they all make.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <vector>

#include "base/ZipUtils.h"

namespace kite {
namespace image_detail {

// Pixel buffers larger than this are refused: level lengths are ints, and a
// header claiming more cannot be honoured anyway.
constexpr uint64_t kMaxDecodedBytes = INT_MAX;

// Whether the owner of a decode under way has asked it to stop (the texture
// cache quitting): every decoder's progress or read callback asks. A decode
// in a background turn pauses here first while a load is open or waiting
// on another thread (LoadAllowance::BackgroundTurn::pauseForLoads), so no
// load waits for the rest of it.
bool stopRequested(const std::atomic<bool>* stop);

// Bytes of output a loop of the engine's own (a software decoder's block
// rows, run-length unpacking, a conversion, a TIFF's rows) makes between
// two pause points: the work a load waits for is this much, whatever the
// file.
constexpr uint64_t kPauseStrideBytes = 64 * 1024;

// A loop's pause point: the loop tells what it has made, and stopRequested
// is asked once every kPauseStrideBytes of it.
class LoopPause {
 public:
  explicit LoopPause(const std::atomic<bool>* stop) : _stop(stop) {}
  // False when the decode must end.
  bool goOnAfter(uint64_t bytes) {
    _made += bytes;
    if (_made < kPauseStrideBytes) return true;
    _made = 0;
    return !stopRequested(_stop);
  }

 private:
  const std::atomic<bool>* _stop;
  uint64_t _made = 0;
};

// Every pixel (r, g, b, a) becomes (r·(a+1) >> 8, g·(a+1) >> 8, b·(a+1) >> 8, a).
void premultiplyAlpha(unsigned char* pixels, size_t count);

// The sides a PNG's header chunk gives; false when the file does not
// start with one (libpng fails such a file at its first chunk).
bool pngHeaderSides(const unsigned char* data, size_t size, uint64_t* width, uint64_t* height);

// What no valid deflate stream needs beyond twice its output: the rule
// every inflate holds (ZipUtils), which libpng's stream is held to by count.
constexpr uint64_t kCompressedSlackBytes = ZipUtils::kCompressedSlackBytes;

// The bytes a PNG's image stream inflates to, read from its header chunk:
// every row of every interlace pass with its filter byte; 0 without a
// header chunk.
uint64_t pngStreamBytes(const unsigned char* data, size_t size);
// The most image data (IDAT data, every chunk's header and CRC) a PNG of
// that stream may take: 2 x streamBytes + kCompressedSlackBytes.
uint64_t pngMostStreamBytes(uint64_t streamBytes);

// The image's pixels as tightly packed RGB rows (alpha dropped).
std::vector<unsigned char> toRGB(const unsigned char* pixels, size_t count, bool hasAlpha);

}  // namespace image_detail
}  // namespace kite
