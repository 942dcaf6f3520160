#include "platform/linux/HeapRetention.h"

#include <malloc.h>

namespace kite {

namespace {
bool wasAsked = false;
bool tookAll = false;
int asks = 0;
}  // namespace

bool HeapRetention::keepFreedMemory() {
  ++asks;
  if (wasAsked) return tookAll;
  wasAsked = true;
  // mallopt answers 1 when it took a setting.
  tookAll = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMmapThreshold)) == 1;
  tookAll = (mallopt(M_TRIM_THRESHOLD, static_cast<int>(kTrimThreshold)) == 1) && tookAll;
  tookAll = (mallopt(M_TOP_PAD, static_cast<int>(kTopPad)) == 1) && tookAll;
  return tookAll;
}

bool HeapRetention::asked() { return wasAsked; }

int HeapRetention::timesAsked() { return asks; }

}  // namespace kite
