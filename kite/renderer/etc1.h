#pragma once
// ETC1 compressed images: the PKM file header and a software decoder for
// devices without ETC1 support.
#include <cstdint>

namespace kite {
namespace image_detail {
class LoopPause;
}  // namespace image_detail

constexpr int kETC1EncodedBlockSize = 8;
constexpr int kPKMHeaderSize = 16;

// Encoded bytes of a width × height image: whole 4 × 4 blocks covering it.
uint32_t etc1GetEncodedDataSize(uint32_t width, uint32_t height);

// Decodes the blocks covering width × height into `decoded`, rows `stride`
// bytes apart; only pixels inside the image are written. 3 bytes per pixel
// gives R, G, B; 2 gives little-endian 5:6:5 words. Returns 0, or -1 for
// another pixel size or when `pause` (asked after each row of blocks) ends
// the decode. `encoded` must hold etc1GetEncodedDataSize bytes.
int etc1DecodeImage(const uint8_t* encoded, uint8_t* decoded, uint32_t width, uint32_t height, uint32_t pixelSize,
                    uint32_t stride, image_detail::LoopPause* pause = nullptr);

// The 16-byte PKM header: "PKM 10", format 0, encoded sizes that round the
// active sizes up by less than 4. All fields big-endian.
bool etc1PkmIsValid(const uint8_t* header);
uint32_t etc1PkmGetWidth(const uint8_t* header);
uint32_t etc1PkmGetHeight(const uint8_t* header);

}  // namespace kite
