#pragma once
// editor::ComponentSerializeData: what a loader of the older scene format
// hands to kite::Component::serialize: the component's JSON value, or else
// its node in a binary export together with that export's loader.
#include <rapidjson/fwd.h>

namespace editor {

class KiteLoader;
struct KiteBinaryNode;

struct ComponentSerializeData {
  // Used when not null.
  const rapidjson::Value* json = nullptr;
  KiteBinaryNode* binaryNode = nullptr;
  KiteLoader* loader = nullptr;
};

}  // namespace editor
