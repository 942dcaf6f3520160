#pragma once
// A named event; its values are the defaults of every event fired under it.

namespace rig {

struct EventData {
  char* name;
  int intValue;
  float floatValue;
  char* stringValue;

  static EventData* create(const char* name);
  static void dispose(EventData* self);
};

}  // namespace rig
