#include "editor-support/timeline/Timeline.h"

#include <new>

namespace editor {
namespace timeline {

Timeline* Timeline::create() {
  auto* timeline = new (std::nothrow) Timeline();
  if (timeline != nullptr) timeline->autorelease();
  return timeline;
}

}  // namespace timeline
}  // namespace editor
