/*
 * Looks up a group's properties and objects by name, giving an empty value or map when nothing
 * matches.
 */
#include "2d/TMXObjectGroup.h"

namespace kite {

Value TMXObjectGroup::getProperty(const std::string& propertyName) const {
  const auto found = _properties.find(propertyName);
  return found != _properties.end() ? found->second : Value();
}

ValueMap TMXObjectGroup::getObject(const std::string& objectName) const {
  for (const Value& object : _objects) {
    // Entries that are not maps are skipped; the first match wins.
    if (object.getType() != Value::Type::MAP) continue;
    const ValueMap& map = object.asValueMap();
    const auto name = map.find("name");
    if (name != map.end() && name->second.asString() == objectName) return map;
  }
  return ValueMap();
}

}  // namespace kite
