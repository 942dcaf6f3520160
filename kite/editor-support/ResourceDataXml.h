#pragma once
// An image or font reference of the editor's XML ("Path", "Type", "Plist"
// attributes of a resource element) on its way into a
// flatbuffers::ResourceData table. The widget readers' conversions share it.
#include <functional>
#include <string>

#include "editor-support/ksb_generated.h"

namespace tinyxml2 {
class XMLElement;
}

namespace editor {

struct ResourceDataXml {
  std::string path;
  std::string plistFile;
  int resourceType = 0;
  // The "Plist" of the element read last ("" without one): a repeated
  // element keeps the earlier sheet in the table but lists only its own.
  std::string textureName;

  // Reads the element's attributes in order; the "Type" text becomes a
  // resource type through the reader's getResourceType. Without a "Type"
  // the type stays 0.
  void read(const tinyxml2::XMLElement* element, const std::function<int(const std::string&)>& resourceTypeOf);

  // Appends textureName to the serializer's sprite-sheet list, as a string
  // of this builder, when the resource is a sprite frame (type 1).
  void addSpriteSheet(flatbuffers::FlatBufferBuilder& builder) const;

  // The path string, the plist string, then the table (type 0 left out).
  flatbuffers::Offset<flatbuffers::ResourceData> write(flatbuffers::FlatBufferBuilder& builder) const;
};

}  // namespace editor
