// Feeds arbitrary bytes to the rig JSON parser and walks whatever tree it
// returns through every lookup.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "editor-support/rig/Json.h"

namespace rig_json_fuzz {

// Touches every node and exercises the lookups with each member's own name.
void walk(rig::Json* node, int depth) {
  for (rig::Json* item = node->child; item; item = item->next) {
    if (item->valueString) (void)strlen(item->valueString);
    if (item->name) {
      (void)rig::Json::getItem(node, item->name);
      (void)rig::Json::getString(node, item->name, nullptr);
      (void)rig::Json::getFloat(node, item->name, 0);
      (void)rig::Json::getInt(node, item->name, 0);
    }
    if (depth < 64) walk(item, depth + 1);
  }
}

}  // namespace rig_json_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The parser reads a NUL-terminated text; an embedded NUL simply ends it.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  rig::Json* root = rig::Json::create(text.data());
  if (!root) {
    const char* error = rig::Json::getError();
    if (!error || error < text.data() || error > text.data() + size) __builtin_trap();
    return 0;
  }
  if (rig::Json::getError()) __builtin_trap();
  rig_json_fuzz::walk(root, 0);
  rig::Json::dispose(root);
  return 0;
}
