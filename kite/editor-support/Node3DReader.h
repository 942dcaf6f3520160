#pragma once
// editor::Node3DReader: the reader of 3D nodes (class "Node3D") and of the
// 3D node part (position, rotation and scale in 3D, camera mask) that the
// 3D sprite, 3D particle and user camera readers hand over to it. The
// common node part goes through editor::NodeReader.
#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"
#include "math/Vec3.h"

namespace flatbuffers {
struct ResourceData;
struct WidgetOptions;
}  // namespace flatbuffers

namespace editor {

class Node3DReader : public kite::Ref, public NodeReaderProtocol {
 public:
  // The singleton, made on first use and never destroyed.
  static Node3DReader* getInstance();
  // The object factory's creator, registered as "Node3DReader".
  static kite::Ref* createInstance();

  ~Node3DReader() override = default;

  // A flatbuffers::Node3DOptions table from the element; the three vectors
  // are always written, (0, 0, 0) for a missing element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::Node3DOptions table: the 3D transform, the
  // camera mask (to the children too), then the node part.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* node3DOptions) override;
  // A new plain node with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* node3DOptions) override;

  // The common node options of a 3D element: the 2D position and scale are
  // the x and y of "Position3D" and "Scale3D", the anchor is (0, 0).
  flatbuffers::Offset<flatbuffers::WidgetOptions> createNodeOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder);
  // The "X", "Y" and "Z" attributes of the element (0 for an absent one).
  kite::Vec3 getVec3Attribute(const tinyxml2::XMLElement* element) const;

  // The model or script file of the 3D sprite and particle readers: the
  // last "FileData" child's "Path", with resource type 1 for a "Type" of
  // "Normal" and 0 for "Default"; written with an empty sheet name.
  static flatbuffers::Offset<flatbuffers::ResourceData> createFileDataWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder);

 protected:
  Node3DReader() = default;
};

}  // namespace editor
