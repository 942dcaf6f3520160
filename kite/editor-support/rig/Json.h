#pragma once
// The rig runtime's own small JSON parser: a NUL-terminated text becomes a
// tree of nodes; member lookups ignore ASCII letter case.
//
// A failed parse returns none and leaves Json::getError() pointing at the
// byte where the failure was found. The error position is one process-wide
// variable, so parses must not run concurrently.

namespace rig {

enum JsonType : int {
  JsonFalse = 0,
  JsonTrue = 1,
  JsonNull = 2,
  JsonNumber = 3,
  JsonString = 4,
  JsonArray = 5,
  JsonObject = 6,
};

struct Json {
  // Following sibling inside the same array or object (not owned by it:
  // disposing a node disposes every sibling after it).
  Json* next;
  // First element or member of an array or object.
  Json* child;
  int type;  // JsonType
  // Elements or members of an array or object; 0 otherwise.
  int size;
  char* valueString;
  // Number truncated towards zero (saturated at the int range); 1 for true.
  int valueInt;
  float valueFloat;
  // Member key inside an object; none otherwise.
  char* name;

  // The root node, or none when text is none or malformed.
  static Json* create(const char* text);
  // Releases the node, every following sibling and all their children.
  static void dispose(Json* node);
  // Where the last parse failed; none after a successful one.
  static const char* getError();

  static Json* getItem(Json* object, const char* name);
  // The member's valueString (none unless it is a string), or defaultValue
  // when there is no such member.
  static const char* getString(Json* object, const char* name, const char* defaultValue);
  static float getFloat(Json* object, const char* name, float defaultValue);
  static int getInt(Json* object, const char* name, int defaultValue);
};

}  // namespace rig
