#include "editor-support/JsonLayoutCensus.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstring>
#include <vector>

namespace kite {

namespace {

// What an open container is to the node tree.
enum class JsonRole : unsigned char { Root, Node, Children, Other };

struct JsonContainer {
  JsonRole role;
  bool isObject;
  // The key last read in this object names the node tree or its children.
  bool keyIsNodeTree = false;
  bool keyIsChildren = false;
};

class JsonLayoutCounter : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JsonLayoutCounter> {
 public:
  JsonLayoutCounter(JsonLayoutCensus& census, size_t maxValues, size_t maxNodes)
      : _census(census), _maxValues(maxValues), _maxNodes(maxNodes) {}

  // Scalars: one value each.
  bool Default() { return countValue(); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    JsonContainer& object = _open.back();
    object.keyIsNodeTree = object.role == JsonRole::Root && matches(text, length, "nodeTree");
    object.keyIsChildren = object.role == JsonRole::Node && matches(text, length, "children");
    return true;
  }
  bool StartObject() {
    JsonRole role = JsonRole::Other;
    if (_open.empty()) {
      role = JsonRole::Root;
    } else if (_open.back().role == JsonRole::Children || _open.back().keyIsNodeTree) {
      role = JsonRole::Node;
    }
    if (role == JsonRole::Node && ++_census.nodes > _maxNodes) return false;
    _open.push_back({role, true});
    return countValue();
  }
  bool StartArray() {
    const bool children = !_open.empty() && _open.back().keyIsChildren;
    _open.push_back({children ? JsonRole::Children : JsonRole::Other, false});
    return countValue();
  }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool EndArray(rapidjson::SizeType) { return close(); }

 private:
  static bool matches(const char* text, rapidjson::SizeType length, const char* name) {
    return length == std::strlen(name) && std::memcmp(text, name, length) == 0;
  }
  bool countValue() { return ++_census.values <= _maxValues; }
  bool close() {
    _open.pop_back();
    // A value of an object's key is read: the next one names its own.
    if (!_open.empty()) _open.back().keyIsNodeTree = _open.back().keyIsChildren = false;
    return true;
  }

  JsonLayoutCensus& _census;
  const size_t _maxValues;
  const size_t _maxNodes;
  std::vector<JsonContainer> _open;
};

}  // namespace

JsonLayoutCensus countJsonLayout(const std::string& content, size_t maxValues, size_t maxNodes) {
  JsonLayoutCensus census;
  JsonLayoutCounter counter(census, maxValues, maxNodes);
  rapidjson::MemoryStream stream(content.data(), content.size());
  rapidjson::Reader reader;
  reader.Parse<rapidjson::kParseIterativeFlag>(stream, counter);
  return census;
}

}  // namespace kite
