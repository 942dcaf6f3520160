#pragma once
// The engine's one random-number engine: MT19937 seeded once from the
// system's random device, plus the helpers that draw from it.
// Drawing is not synchronised; draw on the main thread.
#include <cmath>
#include <cstdint>
#include <random>
#include <type_traits>

namespace kite {
namespace random_helper_detail {

// Maps a fraction in [0, 1) onto [min, max). Rounding to T can land on max
// for fractions just below 1; such draws take the value just below max.
template <typename T>
T scaleToRange(T min, T max, double fraction) {
  const T value = static_cast<T>(min + (max - min) * fraction);
  if (min < max && value >= max) return std::nextafter(max, min);
  return value;
}

}  // namespace random_helper_detail

class RandomHelper {
 public:
  // The process-wide engine, created and seeded on first use.
  static std::mt19937& getEngine();

  // Uniform in [min, max): a float from one 32-bit output, a double from
  // two (low half first, then high half of a 64-bit value).
  template <typename T>
  static T random_real(T min, T max) {
    static_assert(std::is_floating_point_v<T>, "random_real needs a floating-point type");
    std::mt19937& engine = getEngine();
    double fraction = 0.0;
    if constexpr (sizeof(T) <= sizeof(float)) {
      fraction = static_cast<double>(engine()) * 0x1p-32;
    } else {
      const uint64_t low = engine();
      const uint64_t high = engine();
      fraction = static_cast<double>((high << 32) | low) * 0x1p-64;
    }
    return random_helper_detail::scaleToRange(min, max, fraction);
  }

  // Uniform in [min, max], both ends included.
  template <typename T>
  static T random_int(T min, T max) {
    static_assert(std::is_integral_v<T>, "random_int needs an integer type");
    std::uniform_int_distribution<T> distribution(min, max);
    return distribution(getEngine());
  }
};

// Uniform float in [0, 1).
inline float rand_0_1() { return RandomHelper::random_real(0.0f, 1.0f); }

// Uniform float in [-1, 1).
inline float rand_minus1_1() { return RandomHelper::random_real(-1.0f, 1.0f); }

}  // namespace kite
