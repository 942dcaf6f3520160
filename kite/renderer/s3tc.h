#pragma once
// Software decoder of S3TC (DXT1, DXT3, DXT5) compressed images, for
// devices that cannot sample the format themselves.
#include <cstdint>

namespace kite {
namespace image_detail {
class LoopPause;
}  // namespace image_detail

enum class S3TCDecodeFlag { DXT1 = 1, DXT3 = 3, DXT5 = 5 };

// Bytes one 4 × 4 block takes in the given format.
int s3tcBlockSize(S3TCDecodeFlag flag);

// Decodes width / 4 × height / 4 whole blocks, read consecutively in row
// order, into 4-byte pixels R, G, B, A with rows `width` pixels apart.
// Pixels of partial blocks (and images under 4 pixels on a side) are left
// untouched. `encoded` must hold every whole block. False when `pause`
// (asked after each row of blocks) ends the decode.
bool s3tcDecode(const uint8_t* encoded, uint8_t* decoded, int width, int height, S3TCDecodeFlag flag,
                image_detail::LoopPause* pause = nullptr);

// The two alpha block kinds, shared with the ATC decoder: 8 bytes in, one
// alpha per pixel (row order) out.
void s3tcDecodeExplicitAlpha(const uint8_t* block, uint8_t alpha[16]);
void s3tcDecodeInterpolatedAlpha(const uint8_t* block, uint8_t alpha[16]);

}  // namespace kite
