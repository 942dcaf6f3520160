#pragma once
// The one image every bunny shows: 32 × 32 opaque RGBA8888, an 8 × 8 board of
// two colours (4-pixel squares) inside a 2-pixel white border.
#include <cstdint>
#include <vector>

namespace bunnymark {

constexpr int kTextureSize = 32;

inline std::vector<uint8_t> bunnyTexturePixels() {
  constexpr int kBorder = 2;
  constexpr int kSquare = kTextureSize / 8;
  const uint8_t white[4] = {255, 255, 255, 255};
  const uint8_t light[4] = {240, 170, 60, 255};
  const uint8_t dark[4] = {60, 90, 200, 255};
  std::vector<uint8_t> pixels(kTextureSize * kTextureSize * 4);
  for (int y = 0; y < kTextureSize; ++y) {
    for (int x = 0; x < kTextureSize; ++x) {
      const bool border = x < kBorder || y < kBorder || x >= kTextureSize - kBorder || y >= kTextureSize - kBorder;
      const uint8_t* colour = border ? white : ((x / kSquare + y / kSquare) % 2 == 0 ? light : dark);
      uint8_t* out = &pixels[static_cast<size_t>((y * kTextureSize + x) * 4)];
      for (int c = 0; c < 4; ++c) out[c] = colour[c];
    }
  }
  return pixels;
}

}  // namespace bunnymark
