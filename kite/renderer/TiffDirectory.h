#pragma once
// What a TIFF's first directory asks of libtiff before any of it is read.
//
// libtiff keeps a copy of every tag's value while it opens a file, each
// under its cap on one allocation but with no cap on their sum: a file of a
// megabyte can name the same megabyte from thousands of tags. The entries
// are walked here first, classic and BigTIFF alike, so that the sum is
// known before libtiff reads any value.
//
// libtiff also decodes all the compressed bytes a strip or tile claims,
// whatever they decode to, and strips may name the same bytes: a stream of
// empty deflate blocks, LZW clear codes or PackBits no-ops makes it work
// without output. No valid stream is much longer than what it decodes to,
// so the walk gives each strip's claim beside what it decodes to.
#include <cstddef>
#include <cstdint>

namespace kite {

struct TiffDirectory {
  // A strip or tile of compressed bytes may hold this many bytes for each
  // byte it decodes to, and kUnitBytesAllowance more: deflate adds a few
  // bytes a block, LZW at most 12 bits a byte, PackBits one byte in 128, a
  // JPEG its tables.
  static constexpr uint64_t kUnitBytesPerDecodedByte = 2;
  static constexpr uint64_t kUnitBytesAllowance = 4096;

  // False when the header or the directory's entry count lies outside the
  // file: libtiff fails such a file itself.
  bool found = false;
  // The sides the directory gives, 0 when it gives none.
  uint64_t width = 0;
  uint64_t height = 0;
  // The bytes of every value too large to sit in its entry, as the entries
  // claim them (saturating), for entries that lie within the file.
  uint64_t valueBytes = 0;
  // The bytes the largest strip or tile claims, and the sum of every
  // strip's and tile's claim (both saturating), over each byte-count table
  // of the directory that lies within the file. Without a table, a strip
  // of compressed bytes may run to the file's end, as libtiff then reads it.
  uint64_t largestUnitBytes = 0;
  uint64_t unitBytesSum = 0;
  // What one strip (its rows, the image's height at most) or tile decodes
  // to, each sample counted as one byte at least (saturating).
  uint64_t unitDecodedBytes = 0;

  // The most bytes a strip or tile of this directory may claim.
  uint64_t unitBytesBound() const;

  // Walks the first directory of the TIFF in `data`.
  static TiffDirectory read(const unsigned char* data, size_t size);
};

}  // namespace kite
