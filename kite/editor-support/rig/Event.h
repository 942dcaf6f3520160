#pragma once
// One key of an event timeline; what listeners receive.

namespace rig {

struct EventData;

struct Event {
  // Not owned.
  EventData* data;
  int intValue;
  float floatValue;
  char* stringValue;

  static Event* create(EventData* data);
  static void dispose(Event* self);
};

}  // namespace rig
