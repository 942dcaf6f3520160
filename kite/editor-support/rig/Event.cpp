/*
 * Creates an event tied to its EventData. Disposing frees the event's string and the event, and
 * accepts none.
 */
#include "editor-support/rig/Event.h"

#include "editor-support/rig/Allocation.h"

namespace rig {

Event* Event::create(EventData* data) {
  auto* self = allocateArray<Event>(1);
  self->data = data;
  return self;
}

void Event::dispose(Event* self) {
  if (!self) return;
  deallocate(self->stringValue);
  deallocate(self);
}

}  // namespace rig
