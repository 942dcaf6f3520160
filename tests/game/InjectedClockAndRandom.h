#pragma once
// Fixes the game's clock and random source for a test's lifetime, restoring
// the previous ones after.
#include <utility>

#include "ZQUtils.h"

namespace game_test_support {

class InjectedClockAndRandom {
 public:
  explicit InjectedClockAndRandom(ZQClockAndRandom sources)
      : _previous(replaceClockAndRandom(std::move(sources))) {}
  ~InjectedClockAndRandom() { replaceClockAndRandom(std::move(_previous)); }
  InjectedClockAndRandom(const InjectedClockAndRandom&) = delete;
  InjectedClockAndRandom& operator=(const InjectedClockAndRandom&) = delete;

 private:
  ZQClockAndRandom _previous;
};

}  // namespace game_test_support
