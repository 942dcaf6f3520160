#pragma once
// Software decoder of AMD's ATC compressed images (RGB, explicit alpha,
// interpolated alpha), for devices that cannot sample them themselves.
#include <cstdint>

namespace kite {
namespace image_detail {
class LoopPause;
}  // namespace image_detail

enum class ATITCDecodeFlag { ATC_RGB = 1, ATC_EXPLICIT_ALPHA = 3, ATC_INTERPOLATED_ALPHA = 5 };

// Bytes one 4 × 4 block takes in the given format.
int atitcBlockSize(ATITCDecodeFlag flag);

// Decodes width / 4 × height / 4 whole blocks, read consecutively in row
// order, into 4-byte pixels R, G, B, A (red first, as RGBA8888 expects) with
// rows `width` pixels apart. Partial blocks are left untouched. `encoded`
// must hold every whole block. False when `pause` (asked after each row of
// blocks) ends the decode.
bool atitcDecode(const uint8_t* encoded, uint8_t* decoded, int width, int height, ATITCDecodeFlag flag,
                 image_detail::LoopPause* pause = nullptr);

}  // namespace kite
