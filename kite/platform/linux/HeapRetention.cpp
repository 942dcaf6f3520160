#include "platform/linux/HeapRetention.h"

#include <dlfcn.h>
#include <malloc.h>
#include <mimalloc.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>

namespace kite {

namespace {

// Whether the environment gives mimalloc its delay: it reads the option
// under its name and an older one (newer versions call it the purge delay),
// matching names in any case.
bool environmentSetsTheDelay() {
  static const char* const kNames[] = {"MIMALLOC_DECOMMIT_DELAY", "MIMALLOC_RESET_DELAY", "MIMALLOC_PURGE_DELAY"};
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    for (const char* name : kNames) {
      const size_t length = std::strlen(name);
      if (strncasecmp(*entry, name, length) == 0 && (*entry)[length] == '=') return true;
    }
  }
  return false;
}

// mimalloc, when the program links or preloads it: looked up rather than
// linked, so the engine names none of its symbols.
void keepFreedMemoryUnderMimalloc() {
  using OptionSet = void (*)(mi_option_t, long);
  auto* set = reinterpret_cast<OptionSet>(dlsym(RTLD_DEFAULT, "mi_option_set"));
  // A delay the program's environment asked for is its own.
  if (set == nullptr || environmentSetsTheDelay()) return;
  set(mi_option_decommit_delay, HeapRetention::kDecommitDelayMs);
}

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
  keepFreedMemoryUnderMimalloc();
  return tookAll;
}

bool HeapRetention::asked() { return wasAsked; }

int HeapRetention::timesAsked() { return asks; }

}  // namespace kite
