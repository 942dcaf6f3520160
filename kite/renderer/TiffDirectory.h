#pragma once
// What a TIFF's first directory asks of libtiff before any of it is read.
//
// libtiff keeps a copy of every tag's value while it opens a file, each
// under its cap on one allocation but with no cap on their sum: a file of a
// megabyte can name the same megabyte from thousands of tags. The entries
// are walked here first, classic and BigTIFF alike, so that the sum is
// known before libtiff reads any value.
#include <cstddef>
#include <cstdint>

namespace kite {

struct TiffDirectory {
  // False when the header or the directory's entry count lies outside the
  // file: libtiff fails such a file itself.
  bool found = false;
  // The sides the directory gives, 0 when it gives none.
  uint64_t width = 0;
  uint64_t height = 0;
  // The bytes of every value too large to sit in its entry, as the entries
  // claim them (saturating), for entries that lie within the file.
  uint64_t valueBytes = 0;

  // Walks the first directory of the TIFF in `data`.
  static TiffDirectory read(const unsigned char* data, size_t size);
};

}  // namespace kite
