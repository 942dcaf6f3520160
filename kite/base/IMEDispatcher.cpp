#include "base/IMEDispatcher.h"

namespace kite {

IMEDispatcher* IMEDispatcher::sharedDispatcher() {
  static IMEDispatcher instance;
  return &instance;
}

// Delegates and their attachment arrive with text fields; until then typed
// text has nowhere to go.
void IMEDispatcher::dispatchInsertText(const char* /*text*/, size_t /*len*/) {}

void IMEDispatcher::dispatchDeleteBackward() {}

}  // namespace kite
