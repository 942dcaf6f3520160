#pragma once
// A uniformly chosen index for the containers' getRandomObject.
#include <cstddef>
#include <random>

namespace kite {
namespace container_detail {

inline size_t randomIndex(size_t count) {
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<size_t>(0, count - 1)(engine);
}

}  // namespace container_detail
}  // namespace kite
