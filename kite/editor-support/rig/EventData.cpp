/*
 * Creates named event definitions holding their own copy of the name. Disposing frees the name,
 * the default string and the record, and accepts none.
 */
#include "editor-support/rig/EventData.h"

#include "editor-support/rig/Allocation.h"

namespace rig {

EventData* EventData::create(const char* name) {
  auto* self = allocateArray<EventData>(1);
  self->name = copyText(name);
  return self;
}

void EventData::dispose(EventData* self) {
  if (!self) return;
  deallocate(self->name);
  deallocate(self->stringValue);
  deallocate(self);
}

}  // namespace rig
