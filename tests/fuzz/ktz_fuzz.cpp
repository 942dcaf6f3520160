// KTZ containers around textures and data.
#include <cstdint>
#include <cstdlib>

#include "base/ZipUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!kite::ZipUtils::isCCZBuffer(data, static_cast<ssize_t>(size))) return 0;
  unsigned char* out = nullptr;
  const int length = kite::ZipUtils::inflateCCZBuffer(data, static_cast<ssize_t>(size), &out);
  if ((length < 0) != (out == nullptr)) abort();
  if (length > 0) {
    // Every byte promised by the header must have been written.
    volatile unsigned sum = 0;
    for (int i = 0; i < length; ++i) sum += out[i];
  }
  free(out);
  return 0;
}
