#pragma once
// One object group of a TMX map: named objects (each a ValueMap of its
// attributes and properties) and the group's own properties.
#include <string>

#include "base/Ref.h"
#include "base/Value.h"
#include "math/Vec2.h"

namespace kite {

class TMXObjectGroup : public Ref {
 public:
  TMXObjectGroup() = default;

  const std::string& getGroupName() const { return _groupName; }
  void setGroupName(const std::string& name) { _groupName = name; }
  // In pixels.
  const Vec2& getPositionOffset() const { return _positionOffset; }
  void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }
  ValueMap& getProperties() { return _properties; }
  const ValueMap& getProperties() const { return _properties; }
  ValueVector& getObjects() { return _objects; }
  const ValueVector& getObjects() const { return _objects; }

  // The group property of that name, or an empty value.
  Value getProperty(const std::string& propertyName) const;
  // The first object whose "name" is the text, or an empty map.
  ValueMap getObject(const std::string& objectName) const;

 private:
  TMXObjectGroup(const TMXObjectGroup&) = delete;
  TMXObjectGroup& operator=(const TMXObjectGroup&) = delete;

  std::string _groupName;
  Vec2 _positionOffset;
  ValueMap _properties;
  ValueVector _objects;
};

}  // namespace kite
