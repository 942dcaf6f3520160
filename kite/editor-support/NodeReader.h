#pragma once
// editor::NodeReader: the reader of plain nodes (class "Node", whose options
// table is flatbuffers::WidgetOptions itself) and of the common node options
// that every other node reader hands over to it. It converts the editor's
// XML description of a node into that table, and applies such a table to a
// node: name, transform, visibility, z order, size, opacity, colour, tag, the
// extension component with the action tag and custom property, and the
// layout-component settings.
#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"
#include "editor-support/ReaderSingleton.h"

namespace flatbuffers {
struct WidgetOptions;
}

namespace editor {

class NodeReader : public kite::Ref, public NodeReaderProtocol {
 public:
  // The singleton, or null when it cannot be allocated.
  static NodeReader* getInstance();
  // The object factory's creator, registered as "NodeReader".
  static kite::Ref* createInstance();

  ~NodeReader() override = default;

  // A flatbuffers::WidgetOptions table from a node element's attributes and
  // child elements.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::WidgetOptions table, then its layout component.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* nodeOptions) override;
  // A new plain node with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* nodeOptions) override;

  // The layout-component step alone: nothing without a layoutComponent
  // table, else the node's component (made when missing) gets every value
  // in an order that respects how the setters interact.
  void setLayoutComponentPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* nodeOptions);

  // Gives the node a new extension component with the table's custom
  // property and action tag, in place of one it already has.
  static void attachExtensionData(kite::Node* node, const flatbuffers::WidgetOptions* options);

  // For the readers of class tables that begin with the common options:
  // applies field 0 of `classOptions` through the singleton.
  static void setCommonPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* classOptions);

 protected:
  NodeReader() = default;

  friend NodeReader* readerInstance<NodeReader>();
};

}  // namespace editor
