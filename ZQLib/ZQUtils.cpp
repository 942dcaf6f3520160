#include "ZQUtils.h"

#include <sys/time.h>

#include <cstdlib>
#include <utility>

namespace {

ZQClockAndRandom& zqSources() {
  static ZQClockAndRandom sources;
  return sources;
}

// rand's value scaled into [0, 1] in single precision. Values within 64 of
// 2^31 round up to exactly 1.
float zqRandomFraction() {
  const ZQClockAndRandom& sources = zqSources();
  const int value = sources.random ? sources.random() : std::rand();
  return static_cast<float>(value) * 0x1p-31f;
}

}  // namespace

int32_t getTime() {
  const ZQClockAndRandom& sources = zqSources();
  if (sources.clock) return sources.clock();
  timeval now{};
  gettimeofday(&now, nullptr);
  return static_cast<int32_t>(now.tv_sec);
}

int randomInt(int lo, int hi) {
  const float fraction = zqRandomFraction();
  // A fraction rounded up to 1 would answer hi + 1.
  if (fraction >= 1.0f) return hi;
  return static_cast<int>(static_cast<float>(lo) + static_cast<float>(hi - lo + 1) * fraction);
}

float randomFloat(float lo, float hi) { return lo + (hi - lo) * zqRandomFraction(); }

ZQClockAndRandom replaceClockAndRandom(ZQClockAndRandom sources) {
  return std::exchange(zqSources(), std::move(sources));
}
