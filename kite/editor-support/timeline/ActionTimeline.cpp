#include "editor-support/timeline/ActionTimeline.h"

#include <new>

namespace editor {
namespace timeline {

ActionTimelineData* ActionTimelineData::create(int actionTag) {
  auto* data = new (std::nothrow) ActionTimelineData();
  if (data != nullptr && data->init(actionTag)) {
    data->autorelease();
    return data;
  }
  delete data;
  return nullptr;
}

bool ActionTimelineData::init(int actionTag) {
  _actionTag = actionTag;
  return true;
}

}  // namespace timeline
}  // namespace editor
