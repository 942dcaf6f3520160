// KTZ containers around textures and data.
#include <cstdint>
#include <cstdlib>

#include "base/ZipUtils.h"

// The largest unpacked length taken; larger declarations are refused.
constexpr ssize_t kMaxOutput = 1 << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!kite::ZipUtils::isKTZBuffer(data, static_cast<ssize_t>(size))) return 0;
  unsigned char* out = nullptr;
  const int length = kite::ZipUtils::inflateKTZBuffer(data, static_cast<ssize_t>(size), &out, kMaxOutput);
  if ((length < 0) != (out == nullptr) || length > kMaxOutput) abort();
  free(out);
  return 0;
}
