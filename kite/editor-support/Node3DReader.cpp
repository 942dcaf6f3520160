/*
 * Converts a 3D node between the editor's XML and a Node3DOptions table, and applies such a table
 * to a plain node. createOptionsWithFlatBuffers first writes the common node options through
 * createNodeOptionsWithFlatBuffers, which takes the 2D position and scale from the x and y of
 * "Position3D" and "Scale3D". It then writes the full 3D position, rotation and scale vectors and
 * the camera flag mode. setPropsWithFlatBuffers sets the 3D transform and the camera mask, then
 * hands the nested common options to NodeReader. createFileDataWithFlatBuffers is a standalone
 * helper that other 3D readers use for their "FileData" child.
 */
#include "editor-support/Node3DReader.h"

#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "editor-support/CommonOptionsXml.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"

namespace editor {

namespace node3d_reader_detail {

// Built during static initialization, so the object factory can resolve "Node3DReader" to the
// singleton.
const kite::ObjectFactory::TInfo node3DReaderTypeInfo("Node3DReader", &Node3DReader::createInstance);
// Pairs "Node3D" tables with the Node3DOptions instantiation of the verifier.
const KsbVerifier::Registration node3DOptionsVerify("Node3D", &KsbVerifier::verifyOptions<flatbuffers::Node3DOptions>);

}  // namespace node3d_reader_detail

// A function-local static, made once on the first call and never deleted.
Node3DReader* Node3DReader::getInstance() {
  static Node3DReader* instance = new Node3DReader();
  return instance;
}

kite::Ref* Node3DReader::createInstance() { return getInstance(); }

kite::Vec3 Node3DReader::getVec3Attribute(const tinyxml2::XMLElement* element) const {
  kite::Vec3 result;
  if (element == nullptr) return result;
  for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
       attribute = attribute->Next()) {
    const std::string name = attribute->Name();
    // Each attribute goes through atof, so text that is not a number gives 0.
    const float value = static_cast<float>(std::atof(attribute->Value()));
    if (name == "X") result.x = value;
    else if (name == "Y") result.y = value;
    else if (name == "Z") result.z = value;
  }
  return result;
}

flatbuffers::Offset<flatbuffers::WidgetOptions> Node3DReader::createNodeOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // Starts from the common defaults: anchor (0, 0), size (0, 0), no flips.
  CommonOptionsXml common;
  if (objectData != nullptr) {
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
      const std::string name = attribute->Name();
      const char* value = attribute->Value();
      // "ActionTag" goes through atol and then int. "VisibleForFrame" follows the editor's
      // true-text rule. Other attribute names are ignored.
      if (name == "Name") common.name = value;
      else if (name == "ActionTag") common.actionTag = static_cast<int>(std::atol(value));
      else if (name == "VisibleForFrame") common.visible = isEditorTrue(value);
      else if (name == "Alpha") common.alpha = static_cast<uint8_t>(std::atoi(value));
      else if (name == "Tag") common.tag = std::atoi(value);
      else if (name == "UserData") common.customProperty = value;
      else if (name == "FrameEvent") common.frameEvent = value;
    }
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
      const std::string name = child->Name();
      // Only X and Y are read here. Z goes into the Node3DOptions vectors.
      if (name == "Position3D") {
        readFloatAttribute(child, "X", &common.positionX);
        readFloatAttribute(child, "Y", &common.positionY);
      } else if (name == "Scale3D") {
        readFloatAttribute(child, "X", &common.scaleX);
        readFloatAttribute(child, "Y", &common.scaleY);
      } else if (name == "CColor") {
        readByteAttribute(child, "A", &common.colorA);
        readByteAttribute(child, "R", &common.colorR);
        readByteAttribute(child, "G", &common.colorG);
        readByteAttribute(child, "B", &common.colorB);
      }
    }
  }
  // Written with the same flag NodeReader passes for plain nodes.
  return common.write(*builder, false);
}

flatbuffers::Offset<flatbuffers::Table> Node3DReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // The node options are written before the 3D table that points at them.
  const auto nodeOptions = createNodeOptionsWithFlatBuffers(objectData, builder);

  int cameraFlagMode = 0;
  kite::Vec3 position;
  kite::Vec3 rotation;
  kite::Vec3 scale;
  if (objectData != nullptr) {
    // A missing "CameraFlagMode" leaves mode 0. atoi turns non-numeric text into 0 as well.
    if (const char* mode = objectData->Attribute("CameraFlagMode")) cameraFlagMode = std::atoi(mode);
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
      const std::string name = child->Name();
      // With repeated children, the last one of each name wins.
      if (name == "Position3D") position = getVec3Attribute(child);
      else if (name == "Rotation3D") rotation = getVec3Attribute(child);
      else if (name == "Scale3D") scale = getVec3Attribute(child);
    }
  }

  // The vectors are structs stored inline in the table and are passed by pointer, so all three are
  // always written.
  const flatbuffers::Vector3 position3D(position.x, position.y, position.z);
  const flatbuffers::Vector3 rotation3D(rotation.x, rotation.y, rotation.z);
  const flatbuffers::Vector3 scale3D(scale.x, scale.y, scale.z);
  const auto options = flatbuffers::CreateNode3DOptions(*builder, nodeOptions, &position3D, &rotation3D, &scale3D,
                                                        cameraFlagMode);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

flatbuffers::Offset<flatbuffers::ResourceData> Node3DReader::createFileDataWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  std::string path;
  int resourceType = 0;
  // Walks only the "FileData" siblings. The last "Path" and the last recognised "Type" are kept,
  // and they may come from different children.
  const tinyxml2::XMLElement* child = objectData != nullptr ? objectData->FirstChildElement("FileData") : nullptr;
  for (; child != nullptr; child = child->NextSiblingElement("FileData")) {
    for (const tinyxml2::XMLAttribute* attribute = child->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
      const std::string name = attribute->Name();
      const std::string value = attribute->Value();
      if (name == "Path") {
        path = value;
      } else if (name == "Type") {
        // Any other text keeps the type as it was.
        if (value == "Normal") resourceType = 1;
        else if (value == "Default") resourceType = 0;
      }
    }
  }
  // Both strings are created before the ResourceData table, as the builder requires. The path is
  // empty when no child gives one.
  const auto pathString = builder->CreateString(path);
  const auto plistString = builder->CreateString("");
  return flatbuffers::CreateResourceData(*builder, pathString, plistString, resourceType);
}

void Node3DReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* node3DOptions) {
  if (node == nullptr || node3DOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::Node3DOptions>(node3DOptions);

  // Each vector is optional in the table. A missing one leaves the node's current value.
  if (const flatbuffers::Vector3* position = options->position3D()) {
    node->setPosition3D(kite::Vec3(position->x(), position->y(), position->z()));
  }
  if (const flatbuffers::Vector3* rotation = options->rotation3D()) {
    node->setRotation3D(kite::Vec3(rotation->x(), rotation->y(), rotation->z()));
  }
  if (const flatbuffers::Vector3* scale = options->scale3D()) {
    // Scale is set one axis at a time.
    node->setScaleX(scale->x());
    node->setScaleY(scale->y());
    node->setScaleZ(scale->z());
  }
  // The mask is 16 bits: 65537 gives 1.
  node->setCameraMask(static_cast<uint16_t>(options->cameraFlagMode()), true);
  // The common node part runs last, so its 2D position and its scale other than 1 are applied
  // after the 3D transform.
  if (const flatbuffers::WidgetOptions* nodeOptions = options->nodeOptions()) {
    NodeReader::getInstance()->setPropsWithFlatBuffers(node, ksb::asTable(nodeOptions));
  }
}

kite::Node* Node3DReader::createNodeWithFlatBuffers(const flatbuffers::Table* node3DOptions) {
  // If create fails, null is returned with no table applied.
  kite::Node* node = kite::Node::create();
  if (node != nullptr) setPropsWithFlatBuffers(node, node3DOptions);
  return node;
}

}  // namespace editor
