#include "editor-support/JsonLayoutCensus.h"

#include <cstring>
#include <vector>

#include "platform/DocumentCensus.h"

namespace kite {

namespace json_layout_census_detail {

// What an open container is to the node tree.
enum class JsonRole : unsigned char { Root, Node, Children, Other };

struct JsonContainer {
  JsonRole role;
  // The key last read in this object names the node tree or its children.
  bool keyIsNodeTree = false;
  bool keyIsChildren = false;
};

// Follows the text's containers to count the nodes of its tree; the values
// are the document census's own count.
class JsonLayoutShape : public DocumentCensus::JsonShape {
 public:
  JsonLayoutShape(JsonLayoutCensus& census, size_t maxNodes) : _census(census), _maxNodes(maxNodes) {}

  bool open(bool isObject) override {
    JsonRole role = JsonRole::Other;
    if (!isObject) {
      if (!_open.empty() && _open.back().keyIsChildren) role = JsonRole::Children;
    } else if (_open.empty()) {
      role = JsonRole::Root;
    } else if (_open.back().role == JsonRole::Children || _open.back().keyIsNodeTree) {
      role = JsonRole::Node;
    }
    if (role == JsonRole::Node && ++_census.nodes > _maxNodes) return false;
    _open.push_back({role});
    return true;
  }
  void key(const char* text, size_t length) override {
    JsonContainer& object = _open.back();
    object.keyIsNodeTree = object.role == JsonRole::Root && matches(text, length, "nodeTree");
    object.keyIsChildren = object.role == JsonRole::Node && matches(text, length, "children");
  }
  void close() override {
    _open.pop_back();
    // A value of an object's key is read: the next one names its own.
    if (!_open.empty()) _open.back().keyIsNodeTree = _open.back().keyIsChildren = false;
  }

 private:
  static bool matches(const char* text, size_t length, const char* name) {
    return length == std::strlen(name) && std::memcmp(text, name, length) == 0;
  }

  JsonLayoutCensus& _census;
  const size_t _maxNodes;
  std::vector<JsonContainer> _open;
};

}  // namespace json_layout_census_detail

JsonLayoutCensus countJsonLayout(const std::string& content, size_t maxValues, size_t maxNodes) {
  JsonLayoutCensus census;
  json_layout_census_detail::JsonLayoutShape shape(census, maxNodes);
  census.values = static_cast<size_t>(DocumentCensus::countJson(content.data(), content.size(), maxValues, &shape));
  return census;
}

}  // namespace kite
