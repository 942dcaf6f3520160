#include "renderer/TGAlib.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "renderer/Image.h"
#include "renderer/ImageDecoding.h"

namespace kite {
namespace tgalib_detail {

constexpr size_t kHeaderSize = 18;

void swapRedBlue(uint8_t* pixel, int bytesPerPixel) {
  if (bytesPerPixel == 3 || bytesPerPixel == 4) {
    uint8_t t = pixel[0];
    pixel[0] = pixel[2];
    pixel[2] = t;
  }
}

// Run-length packets: a header byte whose high bit marks a run of one pixel
// repeated, whose low 7 bits give the count minus one. Runs are clamped to
// the pixels left; a packet cut short by the end of the data stops decoding
// and leaves the remaining pixels as they are. False when `pause` ends it.
bool decodeRunLength(const uint8_t* buffer, size_t length, size_t offset, tImageTGA* tga, int bytesPerPixel,
                     image_detail::LoopPause* pause) {
  const size_t total = size_t(tga->width) * size_t(tga->height);
  uint8_t* out = tga->imageData;
  size_t done = 0;
  while (done < total) {
    if (offset >= length) return true;
    uint8_t header = buffer[offset++];
    size_t count = size_t(header & 0x7F) + 1;
    if (count > total - done) count = total - done;
    if (header & 0x80) {
      if (offset + size_t(bytesPerPixel) > length) return true;
      uint8_t pixel[32];  // depth is at most 255 bits
      memcpy(pixel, buffer + offset, size_t(bytesPerPixel));
      offset += size_t(bytesPerPixel);
      swapRedBlue(pixel, bytesPerPixel);
      for (size_t i = 0; i < count; ++i, ++done)
        memcpy(out + done * size_t(bytesPerPixel), pixel, size_t(bytesPerPixel));
    } else {
      for (size_t i = 0; i < count; ++i, ++done) {
        if (offset + size_t(bytesPerPixel) > length) return true;
        uint8_t* pixel = out + done * size_t(bytesPerPixel);
        memcpy(pixel, buffer + offset, size_t(bytesPerPixel));
        offset += size_t(bytesPerPixel);
        swapRedBlue(pixel, bytesPerPixel);
      }
    }
    if (pause != nullptr && !pause->goOnAfter(count * size_t(bytesPerPixel))) return false;
  }
  return true;
}

// Rows copied from the file with red and blue swapped. False when `pause`
// ends it.
bool copyRows(const uint8_t* rows, tImageTGA* tga, size_t rowSize, int bytesPerPixel, image_detail::LoopPause* pause) {
  for (int y = 0; y < tga->height; ++y) {
    uint8_t* row = tga->imageData + size_t(y) * rowSize;
    memcpy(row, rows + size_t(y) * rowSize, rowSize);
    if (bytesPerPixel == 3 || bytesPerPixel == 4) {
      for (size_t i = 0; i + size_t(bytesPerPixel) <= rowSize; i += size_t(bytesPerPixel)) {
        swapRedBlue(row + i, bytesPerPixel);
      }
    }
    if (pause != nullptr && !pause->goOnAfter(rowSize)) return false;
  }
  return true;
}

int flipRows(tImageTGA* tga, size_t rowSize, image_detail::LoopPause* pause) {
  uint8_t* row = static_cast<uint8_t*>(malloc(rowSize ? rowSize : 1));
  if (!row) return TGA_ERROR_MEMORY;
  for (int y = 0; y < tga->height / 2; ++y) {
    uint8_t* top = tga->imageData + size_t(y) * rowSize;
    uint8_t* bottom = tga->imageData + size_t(tga->height - 1 - y) * rowSize;
    memcpy(row, top, rowSize);
    memcpy(top, bottom, rowSize);
    memcpy(bottom, row, rowSize);
    if (pause != nullptr && !pause->goOnAfter(2 * rowSize)) {
      free(row);
      return TGA_STOPPED;
    }
  }
  free(row);
  return TGA_OK;
}

}  // namespace tgalib_detail

tImageTGA* tgaLoadBuffer(const uint8_t* buffer, size_t length, image_detail::LoopPause* pause) {
  using namespace tgalib_detail;
  if (!buffer) return nullptr;
  tImageTGA* tga = static_cast<tImageTGA*>(calloc(1, sizeof(tImageTGA)));
  if (!tga) return nullptr;
  if (length < kHeaderSize) {
    tga->status = TGA_ERROR_MEMORY;
    return tga;
  }
  tga->type = buffer[2];
  tga->width = int16_t(buffer[12] | buffer[13] << 8);
  tga->height = int16_t(buffer[14] | buffer[15] << 8);
  tga->pixelDepth = buffer[16];
  tga->flipped = (buffer[17] & 0x20) ? 1 : 0;

  if (tga->type == 1) {
    tga->status = TGA_ERROR_INDEXED_COLOR;
    return tga;
  }
  if (tga->type != 2 && tga->type != 3 && tga->type != 10) {
    tga->status = TGA_ERROR_COMPRESSED_FILE;
    return tga;
  }
  if (tga->width <= 0 || tga->height <= 0) {
    tga->status = TGA_ERROR_MEMORY;
    return tga;
  }

  // The pixels follow the identification field and the colour map.
  size_t idLength = buffer[0];
  size_t colourMapLength = size_t(buffer[5] | buffer[6] << 8);
  size_t colourMapEntryBytes = (size_t(buffer[7]) + 7) / 8;
  size_t offset = kHeaderSize + idLength + (buffer[1] ? colourMapLength * colourMapEntryBytes : 0);

  // A few header bytes can claim an image of gigabytes.
  if (Image::refusesSize(uint64_t(tga->width), uint64_t(tga->height))) {
    tga->status = TGA_ERROR_MEMORY;
    return tga;
  }

  const int bytesPerPixel = tga->pixelDepth / 8;
  const size_t rowSize = size_t(tga->width) * tga->pixelDepth / 8;
  const size_t size = rowSize * size_t(tga->height);
  // Lengths are handed on as ints.
  if (size > size_t(INT_MAX)) {
    tga->status = TGA_ERROR_MEMORY;
    return tga;
  }
  // Zero-filled: run-length data that ends early leaves the rest as it is.
  tga->imageData = static_cast<uint8_t*>(calloc(size ? size : 1, 1));
  if (!tga->imageData) {
    tga->status = TGA_ERROR_MEMORY;
    return tga;
  }

  bool goOn;
  if (tga->type == 10) {
    goOn = decodeRunLength(buffer, length, offset, tga, bytesPerPixel, pause);
  } else {
    if (offset > length || size > length - offset) {
      tga->status = TGA_ERROR_READING_FILE;
      return tga;
    }
    goOn = copyRows(buffer + offset, tga, rowSize, bytesPerPixel, pause);
  }
  if (!goOn) {
    tga->status = TGA_STOPPED;
    return tga;
  }

  tga->status = TGA_OK;
  if (tga->flipped) {
    tga->status = flipRows(tga, rowSize, pause);
    if (tga->status == TGA_OK) tga->flipped = 0;
  }
  return tga;
}

void tgaDestroy(tImageTGA* tga) {
  if (!tga) return;
  free(tga->imageData);
  free(tga);
}

}  // namespace kite
