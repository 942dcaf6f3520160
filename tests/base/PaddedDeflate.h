#pragma once
// Deflate streams padded with empty blocks, which cost an inflater time
// and give nothing: for the tests of every reader of compressed data.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace padded_deflate {

using Bytes = std::vector<uint8_t>;

// `count` empty stored blocks, none the last: 5 bytes each, from and to a
// byte boundary.
inline Bytes emptyStoredBlocks(size_t count) {
  Bytes out(count * 5, 0x00);
  for (size_t at = 3; at < out.size(); at += 5) out[at] = out[at + 1] = 0xFF;
  return out;
}

// `payload` deflated at `level` (0: stored blocks), with `padBytes` (rounded
// down to whole blocks) of empty stored blocks after its first `at` bytes.
// windowBits as zlib's: -15 raw, 15 zlib, 31 gzip.
inline Bytes paddedDeflate(const Bytes& payload, size_t at, size_t padBytes, int windowBits, int level = 9) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  Bytes out;
  uint8_t piece[1 << 16];
  const auto run = [&](size_t from, size_t to, int flush) {
    stream.next_in = const_cast<uint8_t*>(payload.data() + from);
    stream.avail_in = uInt(to - from);
    do {
      stream.next_out = piece;
      stream.avail_out = sizeof piece;
      deflate(&stream, flush);
      out.insert(out.end(), piece, piece + (sizeof piece - stream.avail_out));
    } while (stream.avail_out == 0);
  };
  if (padBytes > 0) {
    // A sync flush ends on a byte boundary, so blocks can follow it.
    run(0, at, Z_SYNC_FLUSH);
    const Bytes pad = emptyStoredBlocks(padBytes / 5);
    out.insert(out.end(), pad.begin(), pad.end());
    run(at, payload.size(), Z_FINISH);
  } else {
    run(0, payload.size(), Z_FINISH);
  }
  deflateEnd(&stream);
  return out;
}

inline std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace padded_deflate
