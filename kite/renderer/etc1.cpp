/*
 * Decodes ETC1 images in software and reads the PKM header. decodeBlock reads each 8-byte block as
 * two big-endian words. The high word gives two base colours, either as two 4-bit sets or as a
 * 5-bit base plus 3-bit deltas, along with the flip bit and two modifier tables. decodeSubblock
 * then adds the modifier that each pixel's 2-bit index in the low word selects. etc1DecodeImage
 * walks the blocks in row order, clips them to the image, and writes RGB or 5:6:5 pixels.
 */
#include "renderer/etc1.h"

#include <cstring>

#include "renderer/ImageDecoding.h"

namespace kite {
namespace etc1_detail {

// Intensity modifiers by table codeword, in pixel-index order.
const int kModifierTable[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

// Signed 3-bit deltas of the differential mode.
const int kDeltaLookup[8] = {0, 1, 2, 3, -4, -3, -2, -1};

uint8_t clampByte(int x) { return uint8_t(x < 0 ? 0 : (x > 255 ? 255 : x)); }
int expand4(int v) { return ((v & 0xF) << 4) | (v & 0xF); }
// Repeats the top three bits below the five, so 0x1F widens to 255 and 0x10 to 132.
int expand5(int v) { return ((v & 0x1F) << 3) | ((v & 0x1F) >> 2); }
// The base is masked to its five bits before the signed delta is added, so base 3 with delta code
// 5 (-3) gives 0.
int expandDelta(int base, int delta) { return expand5((base & 0x1F) + kDeltaLookup[delta & 7]); }

uint32_t readBE32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint32_t readBE16(const uint8_t* p) { return uint32_t(p[0]) << 8 | uint32_t(p[1]); }

// One half of a block: a 2 × 4 column pair (or, flipped, a 4 × 2 row pair)
// sharing a base colour and a modifier table.
void decodeSubblock(uint8_t out[16][3], const int base[3], const int* table, uint32_t low, bool second, bool flipped) {
  for (int i = 0; i < 8; ++i) {
    int x = flipped ? (i >> 1) : (second ? 2 : 0) + (i >> 2);
    int y = flipped ? (second ? 2 : 0) + (i & 1) : (i & 3);
    // Pixel indices run down the columns: the low bit from the lower half of
    // the word, the high bit from the upper half.
    int k = y + x * 4;
    // Bit k of the word is the index's low bit and bit k + 16 its high bit; shifting by 15 puts
    // the latter in bit 1, so k = 5 reads bits 5 and 21.
    int index = int((low >> k) & 1) | int((low >> (k + 15)) & 2);
    for (int ch = 0; ch < 3; ++ch) out[y * 4 + x][ch] = clampByte(base[ch] + table[index]);
  }
}

void decodeBlock(const uint8_t* in, uint8_t out[16][3]) {
  uint32_t high = readBE32(in);
  uint32_t low = readBE32(in + 4);
  int first[3];
  int second[3];
  // Bit 1 selects differential mode. Red, green and blue bases start at bits 27, 19 and 11, and
  // their deltas at 24, 16 and 8.
  if (high & 2) {
    int r = int(high >> 27), g = int(high >> 19), b = int(high >> 11);
    first[0] = expand5(r);
    first[1] = expand5(g);
    first[2] = expand5(b);
    second[0] = expandDelta(r, int(high >> 24));
    second[1] = expandDelta(g, int(high >> 16));
    second[2] = expandDelta(b, int(high >> 8));
  } else {
    // Individual mode: each channel's two 4-bit values sit side by side, the first subblock's
    // above the second's.
    first[0] = expand4(int(high >> 28));
    second[0] = expand4(int(high >> 24));
    first[1] = expand4(int(high >> 20));
    second[1] = expand4(int(high >> 16));
    first[2] = expand4(int(high >> 12));
    second[2] = expand4(int(high >> 8));
  }
  bool flipped = (high & 1) != 0;
  // Table codewords sit at bits 5 to 7 for the first subblock and 2 to 4 for the second.
  decodeSubblock(out, first, kModifierTable[(high >> 5) & 7], low, false, flipped);
  decodeSubblock(out, second, kModifierTable[(high >> 2) & 7], low, true, flipped);
}

}  // namespace etc1_detail

uint32_t etc1GetEncodedDataSize(uint32_t width, uint32_t height) {
  return ((width + 3) / 4) * ((height + 3) / 4) * kETC1EncodedBlockSize;
}

int etc1DecodeImage(const uint8_t* encoded, uint8_t* decoded, uint32_t width, uint32_t height, uint32_t pixelSize,
                    uint32_t stride, image_detail::LoopPause* pause) {
  if (pixelSize != 2 && pixelSize != 3) return -1;
  uint8_t block[16][3];
  for (uint32_t y = 0; y < height; y += 4) {
    // The last block row is clipped, so height 6 at y = 4 writes only 2 rows.
    uint32_t rows = height - y < 4 ? height - y : 4;
    for (uint32_t x = 0; x < width; x += 4, encoded += kETC1EncodedBlockSize) {
      uint32_t cols = width - x < 4 ? width - x : 4;
      etc1_detail::decodeBlock(encoded, block);
      for (uint32_t cy = 0; cy < rows; ++cy) {
        uint8_t* out = decoded + size_t(stride) * (y + cy) + size_t(pixelSize) * x;
        for (uint32_t cx = 0; cx < cols; ++cx) {
          const uint8_t* rgb = block[cy * 4 + cx];
          if (pixelSize == 3) {
            memcpy(out, rgb, 3);
            out += 3;
          } else {
            // Keeps the top 5, 6 and 5 bits, and the low byte is stored first; white packs to
            // 0xFFFF.
            uint32_t word = uint32_t(rgb[0] >> 3) << 11 | uint32_t(rgb[1] >> 2) << 5 | uint32_t(rgb[2] >> 3);
            *out++ = uint8_t(word);
            *out++ = uint8_t(word >> 8);
          }
        }
      }
    }
    // The pause is charged with the bytes this block row wrote.
    if (pause != nullptr && !pause->goOnAfter(uint64_t(width) * pixelSize * rows)) return -1;
  }
  return 0;
}

bool etc1PkmIsValid(const uint8_t* header) {
  if (memcmp(header, "PKM 10", 6) != 0) return false;
  uint32_t format = etc1_detail::readBE16(header + 6);
  uint32_t encodedWidth = etc1_detail::readBE16(header + 8);
  uint32_t encodedHeight = etc1_detail::readBE16(header + 10);
  uint32_t width = etc1PkmGetWidth(header);
  uint32_t height = etc1PkmGetHeight(header);
  // Encoded sizes must round the active size up by less than 4, so width 5 allows an encoded width
  // of 5 to 8.
  return format == 0 && encodedWidth >= width && encodedWidth - width < 4 && encodedHeight >= height &&
         encodedHeight - height < 4;
}

uint32_t etc1PkmGetWidth(const uint8_t* header) { return etc1_detail::readBE16(header + 12); }
uint32_t etc1PkmGetHeight(const uint8_t* header) { return etc1_detail::readBE16(header + 14); }

}  // namespace kite
