#pragma once
// The queued pictures whose decode runs a loop of the engine's own or one
// long library call: 4096² each, of noise unless said.
#include <string>

namespace async_decodes {

// Writes the picture of `kind` into `folder` and answers its path, or ""
// for a kind it does not know:
//   pvrtc       PVRTC 4 bits a pixel with its 13 levels (about 11 MB),
//               decoded in software where the device lacks the format
//   etc1        a PKM file of ETC1 blocks (8 MB)
//   tga-rle     a 32-bit run-length TGA of runs of 128 pixels (655 KB)
//   webp-parts  a lossy WebP at quality 100 in 8 token partitions (about
//               19 MB), which libwebp lays one after another
//   webp-flat   a flat lossy WebP (a few KB): every row in one piece
//   webp-flat-lossless  the same lossless (under 1 KB)
//   webp-flat-narrow    a flat lossy WebP of 511 × 16,383, too narrow
//               for libwebp's row worker
//   png-64      a one-bit 64² PNG: what a load beside a small picture waits
//   tiff-strip  an RGB TIFF written as one deflate strip (about 50 MB)
//   tga         an honest 32-bit TGA with its footer (67,108,908 bytes):
//               read whole before its decode, the largest file a picture
//               may be
//   tga-gz      that TGA gzip-wrapped at the fastest level (about 67 MB)
//   jpeg-noise  a valid JPEG of RGB noise at quality 100, colour at half
//               resolution (about 33 MB)
//   gz-padded   a 64² PNG whose image data opens with 60 MiB of empty
//               deflate blocks, gzip-wrapped as stored (about 60 MB)
std::string writeLoopCase(const std::string& kind, const std::string& folder);

}  // namespace async_decodes
