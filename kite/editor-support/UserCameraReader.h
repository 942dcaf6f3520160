#pragma once
// editor::UserCameraReader: the reader of cameras placed in a 3D scene
// (class "UserCamera"): a perspective camera with its flag and, when
// enabled, a sky box child named "_innerSkyBox". The 3D node part goes
// through editor::Node3DReader.
#include <string>

#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"
#include "math/Vec2.h"

namespace tinyxml2 {
class XMLAttribute;
}

namespace editor {

class UserCameraReader : public kite::Ref, public NodeReaderProtocol {
 public:
  static const char* const kSkyBoxName;

  // The singleton, made on first use and never destroyed.
  static UserCameraReader* getInstance();
  // The object factory's creator, registered as "UserCameraReader".
  static kite::Ref* createInstance();

  ~UserCameraReader() override = default;

  // A flatbuffers::UserCameraOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // The flag, the sky box when enabled, then the 3D node part; `node` must
  // be a camera.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* cameraOptions) override;
  // A perspective camera with the window's aspect ratio and the table
  // applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* cameraOptions) override;

  // "X" and "Y" by atof (0 when missing) of an element's attribute list.
  kite::Vec2 getVec2Attribute(const tinyxml2::XMLAttribute* attributes) const;
  // The resource type of an editor "Type" text (the serializer's rule).
  int getResourceType(const std::string& key);

 protected:
  UserCameraReader() = default;
};

}  // namespace editor
