#pragma once
// The comparison of the observers that test a value against a threshold,
// as scripts write it: "less_than", "equals", "greater_than".
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kite {

enum PSComparisonOperator : uint32_t { CO_LESS_THAN = 0, CO_EQUALS = 1, CO_GREATER_THAN = 2 };

// `value` against `limit`; "equals" (and any unknown operator) holds
// within 1 % of the larger magnitude, since times and speeds summed
// frame by frame rarely meet a threshold exactly.
inline bool psCompareWithTolerance(float value, float limit, uint32_t comparison) {
  if (comparison == CO_GREATER_THAN) return value > limit;
  if (comparison == CO_LESS_THAN) return value < limit;
  const double a = value;
  const double b = limit;
  return std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * static_cast<double>(0.01f);
}

}  // namespace kite
