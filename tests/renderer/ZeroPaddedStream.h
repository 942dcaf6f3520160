#pragma once
// Deflated streams of a few bytes followed by many zeros, for tests of how
// much a reader lets a small compressed input unpack to.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zero_padded_stream {

// `head` and then zeros up to `total` bytes, deflated piece by piece so that
// the whole is never built (windowBits 15: zlib, 31: gzip).
inline std::vector<uint8_t> deflateZeroPadded(const std::vector<uint8_t>& head, size_t total, int windowBits) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  const std::vector<uint8_t> zeros(1 << 16);
  std::vector<uint8_t> out;
  std::vector<uint8_t> piece(1 << 16);
  size_t fed = 0;
  int flush = Z_NO_FLUSH;
  do {
    if (stream.avail_in == 0 && flush == Z_NO_FLUSH) {
      const std::vector<uint8_t>& source = fed < head.size() ? head : zeros;
      const size_t offset = fed < head.size() ? fed : 0;
      const size_t take = std::min(source.size() - offset, total - fed);
      stream.next_in = const_cast<uint8_t*>(source.data() + offset);
      stream.avail_in = uInt(take);
      fed += take;
      if (fed == total) flush = Z_FINISH;
    }
    stream.next_out = piece.data();
    stream.avail_out = uInt(piece.size());
    deflate(&stream, flush);
    out.insert(out.end(), piece.data(), piece.data() + (piece.size() - stream.avail_out));
  } while (flush != Z_FINISH || stream.avail_out == 0);
  deflateEnd(&stream);
  return out;
}

}  // namespace zero_padded_stream
