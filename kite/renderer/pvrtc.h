#pragma once
// Software decoder of PVRTC (version 1, 2 and 4 bits per pixel) compressed
// images, for devices without PVRTC support.
#include <cstdint>

namespace kite {
namespace image_detail {
class LoopPause;
}  // namespace image_detail

// Compressed bytes the decoder reads for a width × height image: blocks of
// 8 bytes (8 × 4 pixels at 2 bpp, 4 × 4 at 4 bpp), at least 2 × 2 of them.
uint32_t pvrtcGetEncodedDataSize(uint32_t width, uint32_t height, bool is2bpp);

// Decodes into width × height pixels of 4 bytes R, G, B, A, top row first.
// Blocks are stored in twiddled (Morton) order, so width and height must be
// powers of two; `compressed` must hold pvrtcGetEncodedDataSize bytes.
// False when `pause` (asked after each row of blocks) ends the decode.
bool pvrtcDecompress(const uint8_t* compressed, uint32_t width, uint32_t height, uint8_t* out, bool is2bpp,
                     image_detail::LoopPause* pause = nullptr);

}  // namespace kite
