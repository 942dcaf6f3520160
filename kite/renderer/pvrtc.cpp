#include "renderer/pvrtc.h"

#include <cstring>
#include <vector>

#include "renderer/ImageDecoding.h"

namespace kite {
namespace pvrtc_detail {

// A block's two 32-bit words: modulation bits, then colour data (mode bit,
// colour A with its opacity bit, colour B with its opacity bit).
struct Word {
  uint32_t modulation;
  uint32_t colour;
};

// A colour with 5-bit RGB and 4-bit alpha channels.
struct Colour {
  int r, g, b, a;
};

Colour colourA(uint32_t data) {
  if (data & 0x8000) {  // opaque: RGB 5:5:4
    return {int((data >> 10) & 0x1F), int((data >> 5) & 0x1F), int((data & 0x1E) | ((data & 0x1E) >> 4)), 0xF};
  }
  // translucent: ARGB 3:4:4:3
  return {int(((data & 0xF00) >> 7) | ((data & 0xF00) >> 11)), int(((data & 0xF0) >> 3) | ((data & 0xF0) >> 7)),
          int(((data & 0xE) << 1) | ((data & 0xE) >> 2)), int((data & 0x7000) >> 11)};
}

Colour colourB(uint32_t data) {
  if (data & 0x80000000u) {  // opaque: RGB 5:5:5
    return {int((data >> 26) & 0x1F), int((data >> 21) & 0x1F), int((data >> 16) & 0x1F), 0xF};
  }
  // translucent: ARGB 3:4:4:4
  return {int(((data & 0xF000000) >> 23) | ((data & 0xF000000) >> 27)),
          int(((data & 0xF00000) >> 19) | ((data & 0xF00000) >> 23)),
          int(((data & 0xF0000) >> 15) | ((data & 0xF0000) >> 19)), int((data & 0x70000000) >> 27)};
}

// Position of a block in the twiddled order of a grid of powers of two: the
// bits of y and x interleave over the smaller side, the larger side's extra
// bits go on top.
uint32_t twiddle(uint32_t xSize, uint32_t ySize, uint32_t x, uint32_t y) {
  uint32_t minimum = xSize;
  uint32_t rest = y;
  if (ySize < xSize) {
    minimum = ySize;
    rest = x;
  }
  uint32_t result = 0;
  uint32_t shift = 0;
  for (uint32_t bit = 1; bit < minimum; bit <<= 1, ++shift) {
    if (y & bit) result |= 1u << (2 * shift);
    if (x & bit) result |= 2u << (2 * shift);
  }
  return result | ((rest >> shift) << (2 * shift));
}

// Decodes an image whose block grid is at least 2 × 2. Each pass takes a 2 × 2
// window of blocks P Q / R S and produces the pixels between their centres:
// the two colours are upscaled bilinearly from the block colours, and each
// pixel blends them by its own modulation value.
class Decoder {
 public:
  Decoder(const uint8_t* data, uint32_t width, uint32_t height, bool is2bpp)
      : _data(data),
        _width(width),
        _height(height),
        _blockWidth(is2bpp ? 8 : 4),
        _blocksX(width / _blockWidth),
        _blocksY(height / kBlockHeight),
        _is2bpp(is2bpp) {}

  // False when `pause` ends it.
  bool decode(uint8_t* out, image_detail::LoopPause* pause) {
    const uint64_t rowBytes = uint64_t(_width) * kBlockHeight * 4;
    for (int wy = -1; wy < int(_blocksY) - 1; ++wy) {
      for (int wx = -1; wx < int(_blocksX) - 1; ++wx) decodeWindow(wx, wy, out);
      if (pause != nullptr && !pause->goOnAfter(rowBytes)) return false;
    }
    return true;
  }

 private:
  static constexpr int kBlockHeight = 4;

  Word wordAt(uint32_t bx, uint32_t by) const {
    const uint8_t* p = _data + size_t(twiddle(_blocksX, _blocksY, bx, by)) * 8;
    Word w;
    w.modulation = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    w.colour = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
    return w;
  }

  // Stores one block's modulation values (and, at 2 bpp, modes) at
  // (offsetX, offsetY) in the window's 16 × 8 grid.
  void unpackModulation(const Word& word, int offsetX, int offsetY) {
    uint32_t mode = word.colour & 1;
    uint32_t bits = word.modulation;
    if (!_is2bpp) {
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x, bits >>= 2) {
          int v = int(bits & 3);
          // Punch-through mode: 0, 4/8, 4/8 with zero alpha (marked +10), 8/8.
          // Standard mode: 0, 3/8, 5/8, 8/8.
          static const int kPunchThrough[4] = {0, 4, 14, 8};
          static const int kStandard[4] = {0, 3, 5, 8};
          _values[offsetX + x][offsetY + y] = mode ? kPunchThrough[v] : kStandard[v];
        }
      }
      return;
    }
    if (mode) {
      // Interpolated modes store every other pixel with 2 bits. Bit 0 tells
      // whether the block interpolates only one way, and then the centre
      // pixel's low bit tells which; both borrowed bits are refilled from
      // their neighbours so every stored value reads as 2 bits.
      if (bits & 1) {
        mode = (bits & (1u << 20)) ? 3 : 2;  // 3: vertical only, 2: horizontal only
        if (bits & (1u << 21)) {
          bits |= 1u << 20;
        } else {
          bits &= ~(1u << 20);
        }
      }
      if (bits & 2) {
        bits |= 1;
      } else {
        bits &= ~1u;
      }
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
          _modes[offsetX + x][offsetY + y] = int(mode);
          if (((x ^ y) & 1) == 0) {
            _values[offsetX + x][offsetY + y] = int(bits & 3);
            bits >>= 2;
          }
        }
      }
    } else {
      // One bit per pixel, doubled to 0 or 3.
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x, bits >>= 1) {
          _modes[offsetX + x][offsetY + y] = 0;
          _values[offsetX + x][offsetY + y] = (bits & 1) ? 3 : 0;
        }
      }
    }
  }

  // Modulation weight of B in eighths (plus 10 for punch-through alpha).
  int modulationAt(int x, int y) const {
    if (!_is2bpp) return _values[x][y];
    static const int kWeights[4] = {0, 3, 5, 8};
    int mode = _modes[x][y];
    if (mode == 0 || ((x ^ y) & 1) == 0) return kWeights[_values[x][y]];
    int up = kWeights[_values[x][y - 1]], down = kWeights[_values[x][y + 1]];
    int left = kWeights[_values[x - 1][y]], right = kWeights[_values[x + 1][y]];
    if (mode == 1) return (up + down + left + right + 2) / 4;
    if (mode == 2) return (left + right + 1) / 2;
    return (up + down + 1) / 2;
  }

  // Bilinear weights over the window sum to 4 × block width; the result is
  // scaled to 8 bits per channel (5-bit colour, 4-bit alpha).
  void upscale(Colour p, Colour q, Colour r, Colour s, int x, int y, int out[4]) const {
    const int wx = _blockWidth, wy = kBlockHeight;
    auto mix = [&](int cp, int cq, int cr, int cs) {
      return (wy - y) * ((wx - x) * cp + x * cq) + y * ((wx - x) * cr + x * cs);
    };
    int vr = mix(p.r, q.r, r.r, s.r), vg = mix(p.g, q.g, r.g, s.g);
    int vb = mix(p.b, q.b, r.b, s.b), va = mix(p.a, q.a, r.a, s.a);
    const int shift = _is2bpp ? 5 : 4;  // log2 of the weight total
    out[0] = (vr >> (shift + 2)) + (vr >> (shift - 3));
    out[1] = (vg >> (shift + 2)) + (vg >> (shift - 3));
    out[2] = (vb >> (shift + 2)) + (vb >> (shift - 3));
    out[3] = (va >> shift) + (va >> (shift - 4));
  }

  void decodeWindow(int wx, int wy, uint8_t* out) {
    uint32_t x0 = uint32_t(wx + int(_blocksX)) % _blocksX, x1 = uint32_t(wx + 1 + int(_blocksX)) % _blocksX;
    uint32_t y0 = uint32_t(wy + int(_blocksY)) % _blocksY, y1 = uint32_t(wy + 1 + int(_blocksY)) % _blocksY;
    Word p = wordAt(x0, y0), q = wordAt(x1, y0), r = wordAt(x0, y1), s = wordAt(x1, y1);
    unpackModulation(p, 0, 0);
    unpackModulation(q, _blockWidth, 0);
    unpackModulation(r, 0, kBlockHeight);
    unpackModulation(s, _blockWidth, kBlockHeight);
    Colour aP = colourA(p.colour), aQ = colourA(q.colour), aR = colourA(r.colour), aS = colourA(s.colour);
    Colour bP = colourB(p.colour), bQ = colourB(q.colour), bR = colourB(r.colour), bS = colourB(s.colour);
    for (int y = 0; y < kBlockHeight; ++y) {
      for (int x = 0; x < _blockWidth; ++x) {
        int a[4], b[4];
        upscale(aP, aQ, aR, aS, x, y, a);
        upscale(bP, bQ, bR, bS, x, y, b);
        int mod = modulationAt(x + _blockWidth / 2, y + kBlockHeight / 2);
        bool punchThrough = mod > 10;
        if (punchThrough) mod -= 10;
        // Pixel between the block centres: wraps around the image edges.
        uint32_t px = (x0 * _blockWidth + _blockWidth / 2 + x) % _width;
        uint32_t py = (y0 * kBlockHeight + kBlockHeight / 2 + y) % _height;
        uint8_t* pixel = out + (size_t(py) * _width + px) * 4;
        for (int ch = 0; ch < 3; ++ch) pixel[ch] = uint8_t((a[ch] * (8 - mod) + b[ch] * mod) / 8);
        pixel[3] = punchThrough ? 0 : uint8_t((a[3] * (8 - mod) + b[3] * mod) / 8);
      }
    }
  }

  const uint8_t* _data;
  uint32_t _width, _height;
  int _blockWidth;
  uint32_t _blocksX, _blocksY;
  bool _is2bpp;
  int _values[16][8] = {};
  int _modes[16][8] = {};
};

}  // namespace pvrtc_detail

uint32_t pvrtcGetEncodedDataSize(uint32_t width, uint32_t height, bool is2bpp) {
  uint32_t blocksX = width / (is2bpp ? 8 : 4), blocksY = height / 4;
  if (blocksX < 2) blocksX = 2;
  if (blocksY < 2) blocksY = 2;
  return blocksX * blocksY * 8;
}

bool pvrtcDecompress(const uint8_t* compressed, uint32_t width, uint32_t height, uint8_t* out, bool is2bpp,
                     image_detail::LoopPause* pause) {
  // The format needs at least 2 × 2 blocks; smaller images decode at that
  // size and keep their top-left corner.
  uint32_t fullWidth = width < (is2bpp ? 16u : 8u) ? (is2bpp ? 16u : 8u) : width;
  uint32_t fullHeight = height < 8u ? 8u : height;
  if (fullWidth == width && fullHeight == height) {
    return pvrtc_detail::Decoder(compressed, width, height, is2bpp).decode(out, pause);
  }
  std::vector<uint8_t> full(size_t(fullWidth) * fullHeight * 4);
  if (!pvrtc_detail::Decoder(compressed, fullWidth, fullHeight, is2bpp).decode(full.data(), pause)) return false;
  for (uint32_t y = 0; y < height; ++y) {
    memcpy(out + size_t(y) * width * 4, full.data() + size_t(y) * fullWidth * 4, size_t(width) * 4);
  }
  return true;
}

}  // namespace kite
