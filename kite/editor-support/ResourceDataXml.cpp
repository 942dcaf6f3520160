/*
 * Collects a resource element's attributes, lists sprite-frame sheets with the serializer, and
 * writes the collected values as a ResourceData table.
 */
#include "editor-support/ResourceDataXml.h"

#include <tinyxml2.h>

#include "editor-support/FlatBuffersSerialize.h"

namespace editor {

void ResourceDataXml::read(const tinyxml2::XMLElement* element,
                           const std::function<int(const std::string&)>& resourceTypeOf) {
  // Only textureName is reset: path, plistFile and resourceType keep their earlier values when
  // this element lacks their attribute, so a second read merges into the first.
  textureName.clear();
  if (element == nullptr) return;
  for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
       attribute = attribute->Next()) {
    const std::string name = attribute->Name();
    if (name == "Path") path = attribute->Value();
    else if (name == "Type") resourceType = resourceTypeOf(attribute->Value());
    else if (name == "Plist") plistFile = textureName = attribute->Value();
  }
}

void ResourceDataXml::addSpriteSheet(flatbuffers::FlatBufferBuilder& builder) const {
  if (resourceType != 1) return;
  FlatBuffersSerialize::getInstance()->_spriteSheetNames.push_back(builder.CreateString(textureName));
}

flatbuffers::Offset<flatbuffers::ResourceData> ResourceDataXml::write(flatbuffers::FlatBufferBuilder& builder) const {
  // Both strings are created before CreateResourceData opens its table.
  const auto pathString = builder.CreateString(path);
  const auto plistString = builder.CreateString(plistFile);
  return flatbuffers::CreateResourceData(builder, pathString, plistString, resourceType);
}

}  // namespace editor
