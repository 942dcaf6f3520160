#pragma once
// Loader of TGA images: uncompressed true colour (type 2), uncompressed grey
// (type 3) and run-length true colour (type 10).
#include <cstddef>
#include <cstdint>

namespace kite {
namespace image_detail {
class LoopPause;
}  // namespace image_detail

enum {
  TGA_OK = 0,
  TGA_ERROR_FILE_OPEN = 1,  // never produced: the loader reads memory
  TGA_ERROR_READING_FILE = 2,
  TGA_ERROR_INDEXED_COLOR = 3,
  TGA_ERROR_MEMORY = 4,
  TGA_ERROR_COMPRESSED_FILE = 5,
  TGA_STOPPED = 6,  // the pause point ended the read
};

// A loaded TGA image. The record and its pixels come from malloc; release
// both with tgaDestroy.
struct tImageTGA {
  int status;
  uint8_t type;
  uint8_t pixelDepth;
  int16_t width;
  int16_t height;
  uint8_t* imageData;  // width × pixelDepth / 8 × height bytes
  int flipped;         // descriptor bit 5; cleared once the rows are reversed
};

// Parses a TGA file held in memory. Null for null bytes; otherwise a record
// whose status tells whether the pixels are usable. Pixels come out as
// R, G, B(, A) for depths 24 and 32; pixels missing from short run-length
// data stay zero. When descriptor bit 5 is set the rows
// are reversed. Sizes of 0 or less are a header error. `pause` is asked as
// the pixels are unpacked, converted and flipped.
tImageTGA* tgaLoadBuffer(const uint8_t* buffer, size_t length, image_detail::LoopPause* pause = nullptr);

void tgaDestroy(tImageTGA* tga);

}  // namespace kite
