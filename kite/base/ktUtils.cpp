/*
 * Number helpers: a saturating float-to-int conversion, the next power of two, and the version
 * text.
 */
#include "base/ktUtils.h"

#include <limits>

namespace kite {
namespace utils {

int toIntSaturated(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace utils

uint32_t ktNextPOT(uint32_t x) {
  // Spreads the top set bit of x - 1 downward: 5 gives 4, then 7, then 8.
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
