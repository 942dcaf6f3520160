// gzip and zlib streams (embedded tile and particle data, gzip'ed files).
#include <cstdint>
#include <cstdlib>

#include <zlib.h>

#include "base/ZipUtils.h"

// Far above every seed's output, far below what would slow the replay: a
// stream that unpacks to more is stopped there.
constexpr ssize_t kMaxOutput = 1 << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kite::ZipUtils::isGZipBuffer(data, static_cast<ssize_t>(size));
  unsigned char* out = nullptr;
  ssize_t length = 0;
  // A small hint makes the buffer grow, which is the path worth shaking.
  const int err =
      kite::ZipUtils::inflateMemoryWithHint(data, static_cast<ssize_t>(size), &out, &length, 16, kMaxOutput);
  if ((err == Z_OK) != (out != nullptr) || length > kMaxOutput) abort();
  free(out);
  out = nullptr;
  const ssize_t n = kite::ZipUtils::inflateMemoryWithHint(data, static_cast<ssize_t>(size), &out, 64, kMaxOutput);
  if (n != length) abort();
  free(out);
  return 0;
}
