#pragma once
// The benchmark's scene logic: bunnies thrown into a box, falling and
// bouncing. Everything is in doubles with y measured down from the window's
// top, and the random sequence is fixed, so every program that draws this
// scene ends with the same positions.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bunnymark {

// state = state * 1664525 + 1013904223 (unsigned 32-bit) from 12345; each
// value is the new state / 2^32.
class BunnyRandom {
 public:
  double next() {
    _state = _state * 1664525u + 1013904223u;
    return static_cast<double>(_state) / 4294967296.0;
  }

 private:
  uint32_t _state = 12345;
};

struct Bunny {
  double x;  // left edge
  double y;  // top edge, downward
  double vx;
  double vy;
};

class BunnySimulation {
 public:
  // Every bunny is a square of this many pixels.
  static constexpr int kBunnySize = 32;

  BunnySimulation(int count, int width, int height);

  // One frame of motion for every bunny, in order.
  void step();

  const std::vector<Bunny>& bunnies() const { return _bunnies; }
  // Sum of x + y over all bunnies.
  double checksum() const;

 private:
  BunnyRandom _random;
  double _maxX;
  double _maxY;
  std::vector<Bunny> _bunnies;
};

}  // namespace bunnymark
