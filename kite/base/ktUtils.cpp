#include "base/ktUtils.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace kite {
namespace utils {

int toIntSaturated(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

double atof(const char* text) {
  if (text == nullptr) return 0.0;

  // Numbers stored as text are read with a fixed precision so that every
  // reader gets the same value from the same file.
  constexpr size_t kBufferSize = 256;
  constexpr size_t kDigitsAfterPoint = 7;
  char buffer[kBufferSize];
  strncpy(buffer, text, kBufferSize - 1);
  buffer[kBufferSize - 1] = '\0';

  char* point = strchr(buffer, '.');
  if (point != nullptr && static_cast<size_t>(point - buffer) < kBufferSize - 1 - kDigitsAfterPoint) {
    point[kDigitsAfterPoint + 1] = '\0';
  }
  return std::atof(buffer);
}

}  // namespace utils

uint32_t ktNextPOT(uint32_t x) {
  x = x - 1;
  x = x | (x >> 1);
  x = x | (x >> 2);
  x = x | (x >> 4);
  x = x | (x >> 8);
  x = x | (x >> 16);
  return x + 1;
}

const char* engineVersion() { return "kite-1.0.0"; }

}  // namespace kite
