#include "renderer/atitc.h"

#include <cstddef>

#include "renderer/ImageDecoding.h"
#include "renderer/s3tc.h"

namespace kite {
namespace atitc_detail {

// Fields of five bits keep them on top of zeros; six-bit green repeats its
// top bits below (as in S3TC).
int expand5(int v) { return v << 3; }
int expand6(int v) { return (v << 2) | (v >> 4); }

// Colour half of a block (8 bytes) into 16 RGB triples. The first endpoint
// is 5:5:5 with the mode bit on top; its green is widened to six bits by
// repeating its top bit.
void decodeColourBlock(const uint8_t* block, uint8_t rgb[16][3]) {
  int c0 = block[0] | block[1] << 8;
  int c1 = block[2] | block[3] << 8;
  int g0 = (c0 >> 5) & 0x1F;
  int p0[3] = {expand5((c0 >> 10) & 0x1F), expand6((g0 << 1) | (g0 >> 4)), expand5(c0 & 0x1F)};
  int p1[3] = {expand5((c1 >> 11) & 0x1F), expand6((c1 >> 5) & 0x3F), expand5(c1 & 0x1F)};
  int palette[4][3];
  for (int ch = 0; ch < 3; ++ch) {
    if (c0 & 0x8000) {
      int reduced = p0[ch] - p1[ch] / 4;
      palette[0][ch] = 0;
      palette[1][ch] = reduced < 0 ? 0 : reduced;
      palette[2][ch] = p0[ch];
      palette[3][ch] = p1[ch];
    } else {
      palette[0][ch] = p0[ch];
      palette[1][ch] = (2 * p0[ch] + p1[ch]) * 21 >> 6;
      palette[2][ch] = (p0[ch] + 2 * p1[ch]) * 21 >> 6;
      palette[3][ch] = p1[ch];
    }
  }
  uint32_t indices = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 | uint32_t(block[7]) << 24;
  for (int i = 0; i < 16; ++i) {
    const int* colour = palette[(indices >> (2 * i)) & 3];
    for (int ch = 0; ch < 3; ++ch) rgb[i][ch] = uint8_t(colour[ch]);
  }
}

}  // namespace atitc_detail

int atitcBlockSize(ATITCDecodeFlag flag) { return flag == ATITCDecodeFlag::ATC_RGB ? 8 : 16; }

bool atitcDecode(const uint8_t* encoded, uint8_t* decoded, int width, int height, ATITCDecodeFlag flag,
                 image_detail::LoopPause* pause) {
  const int blockSize = atitcBlockSize(flag);
  const bool hasOwnAlpha = flag != ATITCDecodeFlag::ATC_RGB;
  for (int by = 0; by < height / 4; ++by) {
    for (int bx = 0; bx < width / 4; ++bx, encoded += blockSize) {
      uint8_t rgb[16][3];
      uint8_t alpha[16];
      atitc_detail::decodeColourBlock(encoded + (hasOwnAlpha ? 8 : 0), rgb);
      if (flag == ATITCDecodeFlag::ATC_EXPLICIT_ALPHA) {
        s3tcDecodeExplicitAlpha(encoded, alpha);
      } else if (flag == ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA) {
        s3tcDecodeInterpolatedAlpha(encoded, alpha);
      } else {
        for (uint8_t& a : alpha) a = 255;
      }
      for (int row = 0; row < 4; ++row) {
        uint8_t* out = decoded + ((size_t(by) * 4 + row) * size_t(width) + size_t(bx) * 4) * 4;
        for (int col = 0; col < 4; ++col) {
          const int i = row * 4 + col;
          out[col * 4 + 0] = rgb[i][0];
          out[col * 4 + 1] = rgb[i][1];
          out[col * 4 + 2] = rgb[i][2];
          out[col * 4 + 3] = alpha[i];
        }
      }
    }
    if (pause != nullptr && !pause->goOnAfter(uint64_t(width) * 4 * 4)) return false;
  }
  return true;
}

}  // namespace kite
