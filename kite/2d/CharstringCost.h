#pragma once
// What walking one glyph's charstring has counted so far, in outline
// points, and whether the walk has stopped: past its limit, or at a form
// the font's reader may run otherwise. Shared by the CFF and Type 1 walks,
// which count in the same units.
#include <cstdint>

namespace kite {

struct CharstringCost {
  // What a glyph's outline costs beyond its points as it grows: FreeType
  // grows it a few points at a time, so that a glyph of n points costs
  // n² / kPointsPerGrowth more. Letters of 1,000, 4,000 and 15,600 points
  // loaded in 0.3, 1.3-1.6 and 9-18 ms (0.3 to 1.1 µs a point, against 64
  // ns for a TrueType point).
  static constexpr uint64_t kPointsPerGrowth = 1024;

  explicit CharstringCost(uint64_t walkLimit) : limit(walkLimit) {}

  uint64_t limit;
  uint64_t cost = 0;
  bool stopped = false;
  // Outline points the glyph has drawn so far.
  uint64_t points = 0;

  // Adds `amount`; false once the walk has stopped.
  bool add(uint64_t amount) {
    cost += amount;
    if (cost > limit) stopped = true;
    return !stopped;
  }

  // `n` more outline points, and what growing the outline to hold them
  // costs beyond them.
  bool addPoints(uint64_t n) {
    const uint64_t grownBefore = points * points / kPointsPerGrowth;
    points += n;
    return add(n + points * points / kPointsPerGrowth - grownBefore);
  }
};

}  // namespace kite
