/*
 * Moves bunnies one frame at a time with a fixed random sequence, so the checksum can be compared
 * across renderers.
 */
#include "BunnySimulation.h"

namespace bunnymark {

BunnySimulation::BunnySimulation(int count, int width, int height)
    : _maxX(width - kBunnySize), _maxY(height - kBunnySize) {
  _bunnies.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Separate statements: the draws must happen in this order.
    Bunny bunny;
    bunny.x = _random.next() * _maxX;
    bunny.y = _random.next() * _maxY;
    // next() is in [0, 1), so each velocity starts in [-5, 5).
    bunny.vx = _random.next() * 10 - 5;
    bunny.vy = _random.next() * 10 - 5;
    _bunnies.push_back(bunny);
  }
}

void BunnySimulation::step() {
  for (Bunny& b : _bunnies) {
    b.x += b.vx;
    b.y += b.vy;
    b.vy += 0.5;
    if (b.x > _maxX) {
      b.vx = -b.vx;
      b.x = _maxX;
    } else if (b.x < 0) {
      b.vx = -b.vx;
      b.x = 0;
    }
    if (b.y > _maxY) {
      b.vy *= -0.85;
      b.y = _maxY;
      // The second next() runs only when the first exceeds 0.5, so the draw order depends on which
      // bunnies hit the floor.
      if (_random.next() > 0.5) b.vy -= _random.next() * 6;
    } else if (b.y < 0) {
      b.vy = 0;
      b.y = 0;
    }
  }
}

double BunnySimulation::checksum() const {
  double sum = 0;
  for (const Bunny& b : _bunnies) sum += b.x + b.y;
  return sum;
}

}  // namespace bunnymark
