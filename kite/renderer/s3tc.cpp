/*
 * Decodes S3TC blocks into 8-bit RGBA pixels. s3tcDecode walks the blocks in row order and moves
 * the input pointer on by the block size, 8 bytes for DXT1 and 16 otherwise. In DXT3 and DXT5
 * blocks the first 8 bytes are the alpha block and the colour block follows. decodeColourBlock
 * builds a four-entry palette from two 5:6:5 endpoints, and the alpha helpers then overwrite each
 * pixel's alpha.
 */
#include "renderer/s3tc.h"

#include <cstddef>

#include "renderer/ImageDecoding.h"

namespace kite {
namespace s3tc_detail {

uint32_t readLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// 5:6:5 to bytes: red and blue keep their bits on top of zeros, green
// repeats its top bits below.
void expand565(uint16_t c, int rgb[3]) {
  int g = (c >> 5) & 0x3F;
  rgb[0] = ((c >> 11) & 0x1F) << 3;
  rgb[1] = (g << 2) | (g >> 4);
  rgb[2] = (c & 0x1F) << 3;
}

// Colour half of a block (8 bytes) into 16 RGBA pixels; alpha 255 unless the
// three-colour mode makes index 3 transparent black.
void decodeColourBlock(const uint8_t* block, bool hasOwnAlpha, uint8_t pixels[16][4]) {
  uint16_t c0 = uint16_t(block[0] | block[1] << 8);
  uint16_t c1 = uint16_t(block[2] | block[3] << 8);
  int palette[4][4];
  expand565(c0, palette[0]);
  expand565(c1, palette[1]);
  palette[0][3] = palette[1][3] = palette[2][3] = palette[3][3] = 255;
  // DXT3 and DXT5 always use four colours, even when c0 <= c1.
  if (c0 > c1 || hasOwnAlpha) {
    for (int ch = 0; ch < 3; ++ch) {
      // Multiplying by 21 and shifting right by 6 stands in for dividing by 3. For example, c0 red
      // 248 and c1 red 0 give 496 × 21 >> 6 = 162.
      palette[2][ch] = (2 * palette[0][ch] + palette[1][ch]) * 21 >> 6;
      palette[3][ch] = (palette[0][ch] + 2 * palette[1][ch]) * 21 >> 6;
    }
  } else {
    // DXT1 with c0 <= c1: index 2 is the average and index 3 is transparent black.
    for (int ch = 0; ch < 3; ++ch) {
      palette[2][ch] = (palette[0][ch] + palette[1][ch]) >> 1;
      palette[3][ch] = 0;
    }
    palette[3][3] = 0;
  }
  uint32_t indices = readLE32(block + 4);
  for (int i = 0; i < 16; ++i) {
    // Pixel i takes bits 2i and 2i+1, so pixel 0 is in the lowest bits. Pixels run in row order.
    const int* colour = palette[(indices >> (2 * i)) & 3];
    for (int ch = 0; ch < 4; ++ch) pixels[i][ch] = uint8_t(colour[ch]);
  }
}

}  // namespace s3tc_detail

int s3tcBlockSize(S3TCDecodeFlag flag) { return flag == S3TCDecodeFlag::DXT1 ? 8 : 16; }

void s3tcDecodeExplicitAlpha(const uint8_t* block, uint8_t alpha[16]) {
  for (int i = 0; i < 16; ++i) {
    // Low nibble first. Multiplying by 17 maps 0..15 onto 0..255, so 15 becomes 255.
    int nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
    alpha[i] = uint8_t(nibble * 17);
  }
}

void s3tcDecodeInterpolatedAlpha(const uint8_t* block, uint8_t alpha[16]) {
  int a0 = block[0];
  int a1 = block[1];
  int table[8] = {a0, a1};
  // With a0 > a1 there are six interpolated steps; a0 = 70, a1 = 0 gives table[2] = 420 / 7 = 60.
  // Equal endpoints also land here, which makes every entry equal.
  if (a0 >= a1) {
    for (int i = 1; i <= 6; ++i) table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (int i = 1; i <= 4; ++i) table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    table[6] = 0;
    table[7] = 255;
  }
  // Sixteen 3-bit indices fill 48 little-endian bits.
  uint64_t indices = 0;
  for (int i = 0; i < 6; ++i) indices |= uint64_t(block[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) alpha[i] = uint8_t(table[(indices >> (3 * i)) & 7]);
}

bool s3tcDecode(const uint8_t* encoded, uint8_t* decoded, int width, int height, S3TCDecodeFlag flag,
                image_detail::LoopPause* pause) {
  const int blockSize = s3tcBlockSize(flag);
  const bool hasOwnAlpha = flag != S3TCDecodeFlag::DXT1;
  // Integer division drops partial blocks at the edges.
  for (int by = 0; by < height / 4; ++by) {
    for (int bx = 0; bx < width / 4; ++bx, encoded += blockSize) {
      uint8_t pixels[16][4];
      s3tc_detail::decodeColourBlock(encoded + (hasOwnAlpha ? 8 : 0), hasOwnAlpha, pixels);
      if (hasOwnAlpha) {
        uint8_t alpha[16];
        if (flag == S3TCDecodeFlag::DXT3) {
          s3tcDecodeExplicitAlpha(encoded, alpha);
        } else {
          s3tcDecodeInterpolatedAlpha(encoded, alpha);
        }
        for (int i = 0; i < 16; ++i) pixels[i][3] = alpha[i];
      }
      for (int row = 0; row < 4; ++row) {
        // Each block row covers pixel rows by·4 to by·4+3, and block column bx starts at pixel
        // bx·4.
        uint8_t* out = decoded + ((size_t(by) * 4 + row) * size_t(width) + size_t(bx) * 4) * 4;
        for (int col = 0; col < 4; ++col) {
          for (int ch = 0; ch < 4; ++ch) out[col * 4 + ch] = pixels[row * 4 + col][ch];
        }
      }
    }
    // One row of blocks writes 4 pixel rows of width × 4 bytes each.
    if (pause != nullptr && !pause->goOnAfter(uint64_t(width) * 4 * 4)) return false;
  }
  return true;
}

}  // namespace kite
