#include "editor-support/rig/Animation.h"

#include "editor-support/rig/Allocation.h"

namespace rig {

void Timeline::dispose(Timeline* timeline) {
  if (timeline) timeline->vtable->dispose(timeline);
}

Animation* Animation::create(const char* name, int timelineCapacity) {
  auto* self = allocateArray<Animation>(1);
  self->name = copyText(name);
  self->timelines = allocateArray<Timeline*>(timelineCapacity);
  return self;
}

void Animation::dispose(Animation* self) {
  if (!self) return;
  for (int i = 0; i < self->timelinesCount; ++i) Timeline::dispose(self->timelines[i]);
  deallocate(self->timelines);
  deallocate(self->name);
  deallocate(self);
}

}  // namespace rig
