#pragma once
// Small number helpers shared across the engine.
#include <cstdint>

#include "math/TextNumber.h"  // utils::atof

namespace kite {
namespace utils {

// The float as an int, truncated toward zero: values past the int range
// saturate and NaN gives 0, where a plain conversion is undefined.
int toIntSaturated(float value);

}  // namespace utils

// Smallest power of two not below x, for 1 <= x <= 2^31; 0 and values above
// 2^31 give 0.
uint32_t ktNextPOT(uint32_t x);

// The engine's version text.
const char* engineVersion();

}  // namespace kite
