// gzip and zlib streams (embedded tile and particle data, gzip'ed files).
#include <cstdint>
#include <cstdlib>

#include <zlib.h>

#include "base/ZipUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kite::ZipUtils::isGZipBuffer(data, static_cast<ssize_t>(size));
  unsigned char* out = nullptr;
  ssize_t length = 0;
  // A small hint makes the buffer grow, which is the path worth shaking.
  const int err = kite::ZipUtils::inflateMemoryWithHint(data, static_cast<ssize_t>(size), &out, &length, 16);
  if ((err == Z_OK) != (out != nullptr)) abort();
  free(out);
  out = nullptr;
  const ssize_t n = kite::ZipUtils::inflateMemoryWithHint(data, static_cast<ssize_t>(size), &out, 64);
  if (n != length) abort();
  free(out);
  return 0;
}
