#pragma once
// How many prefix-code groups a WebP's lossless streams name, read before
// libwebp decodes them.
//
// A lossless stream (the picture of a lossless WebP, or the alpha plane of a
// lossy one) may split its picture into groups of prefix codes, named by an
// entropy image; libwebp builds every group's tables at once, about 20 KB
// each, with no limit to set. The group numbers come only from the entropy
// image's literal pixels (copies and the colour cache repeat them), so
// walking the sub-images' symbols (transforms' and entropy image's) bounds
// the groups without decoding any pixel of the picture itself.
#include <cstddef>
#include <cstdint>

namespace kite {

struct WebpPrefixGroups {
  // False when a lossless stream ends or breaks inside what is walked:
  // libwebp fails such a stream too.
  bool readable = true;
  // The most groups any lossless stream of the file names (1 when none
  // uses an entropy image, 0 when the file has no lossless stream).
  uint64_t groups = 0;

  // Walks the lossless streams of the WebP in `data`, whose picture is
  // `width` x `height` (the alpha plane of a lossy picture has its size).
  // Sub-images of more than `maxCells` cells are not walked (unreadable).
  static WebpPrefixGroups read(const unsigned char* data, size_t size, uint64_t width, uint64_t height,
                               uint64_t maxCells);
};

}  // namespace kite
