/*
 * Unpacks a run of zstd frames into a caller-sized buffer and reports whether they filled it
 * exactly, held more, or were bad. A helper derives the decoder's window limit from the capacity.
 * unpackZstd then loops over ZSTD_decompressStream, swapping the output for a one-byte spare once
 * the real buffer is full.
 */
#include "base/ZstdStream.h"

#include <zstd.h>

#include <algorithm>
#include <memory>

namespace kite {

namespace {

// Steps up from 10 to the first log whose power of two covers capacity, stopping at 30: capacity
// 5000 gives 13, since 4096 is too small.
unsigned zstdWindowLogFor(size_t capacity) {
  unsigned log = 10;  // the format's smallest window
  while (log < 30 && (size_t(1) << log) < capacity) ++log;
  return std::max(log, kMaxZstdWindowLog);
}

}  // namespace

ZstdUnpacked unpackZstd(const unsigned char* in, size_t length, unsigned char* into, size_t capacity) {
  const std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
  if (context == nullptr ||
      ZSTD_isError(ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, int(zstdWindowLogFor(capacity))))) {
    return ZstdUnpacked::DAMAGED;
  }
  ZSTD_inBuffer input{in, length, 0};
  // Past the buffer's end one spare byte shows whether the frames hold more.
  unsigned char spare = 0;
  const bool empty = capacity == 0;
  // With zero capacity the spare is the output from the start, so frames that end having written
  // nothing give EXACT.
  ZSTD_outBuffer output{empty ? &spare : into, empty ? 1 : capacity, 0};
  for (;;) {
    const size_t inBefore = input.pos;
    const size_t outBefore = output.pos;
    const size_t left = ZSTD_decompressStream(context.get(), &output, &input);
    if (ZSTD_isError(left)) return ZstdUnpacked::DAMAGED;
    const bool spilled = output.dst == &spare;
    if (spilled && output.pos > 0) return ZstdUnpacked::OVER_LIMIT;
    const bool ended = left == 0 && input.pos == input.size;
    if (ended) return spilled || output.pos == output.size ? ZstdUnpacked::EXACT : ZstdUnpacked::DAMAGED;
    if (!spilled && output.pos == output.size) {
      output = ZSTD_outBuffer{&spare, 1, 0};
      continue;
    }
    // Input that ends inside a frame makes no progress.
    if (input.pos == inBefore && output.pos == outBefore) return ZstdUnpacked::DAMAGED;
  }
}

}  // namespace kite
