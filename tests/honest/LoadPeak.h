#pragma once
// The most a load made the heap grow, as the engine's heap meter counts it
// (every thread's blocks, the GL driver's included): an honest load must
// not only pass, it must stay near what it costs today.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/HeapMeter.h"

namespace honest {

// The heap's growth at its highest, from the moment it is made.
class LoadPeak {
 public:
  LoadPeak() {
    kite::HeapMeter::markPeak();
    _atStart = kite::HeapMeter::inUse();
  }
  uint64_t bytes() const {
    const uint64_t peak = kite::HeapMeter::peakSinceMark();
    return peak > _atStart ? peak - _atStart : 0;
  }

 private:
  uint64_t _atStart = 0;
};

// Fails the test, naming the load and its peak, when the peak passed
// `maxMiB`: about twice what the load was measured at.
inline void expectPeakWithin(uint64_t bytes, uint64_t maxMiB, const std::string& what) {
  EXPECT_LE(bytes, maxMiB << 20) << what << ": the heap grew by " << (bytes >> 10) << " KiB at its peak";
}

}  // namespace honest
