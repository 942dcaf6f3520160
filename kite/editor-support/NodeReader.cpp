/*
 * Converts a plain node between the editor's XML and a WidgetOptions table, and applies that table
 * to any node. Every other reader uses it for the common part. Applying a table sets the name and
 * the transform, and changes most other fields only when they differ from their defaults. The tag
 * is always set. It then replaces the node's extension component, turns on colour and opacity
 * cascading, and finally applies the layout-component settings.
 */
#include "editor-support/NodeReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <string>

#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "editor-support/ComExtensionData.h"
#include "editor-support/CommonOptionsXml.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "ui/LayoutComponent.h"

namespace editor {

namespace node_reader_detail {

// Registered during static initialization so the factory can resolve "NodeReader".
const kite::ObjectFactory::TInfo nodeReaderTypeInfo("NodeReader", &NodeReader::createInstance);
// "Node" tables are verified as WidgetOptions, because that is their options table.
const KsbVerifier::Registration nodeOptionsVerify("Node", &KsbVerifier::verifyOptions<flatbuffers::WidgetOptions>);

// Built once: looking the component up by a 16-character literal would
// allocate a string per node.
const std::string& extensionComponentName() {
  // A function-local static, built on the first call and shared by every later lookup.
  static const std::string name = ComExtensionData::kComponentName;
  return name;
}

// Edge texts compare exactly: any other text, letter case included, is none.
kite::ui::LayoutComponent::HorizontalEdge horizontalEdgeOf(const char* text) {
  using Edge = kite::ui::LayoutComponent::HorizontalEdge;
  if (std::strcmp(text, "LeftEdge") == 0) return Edge::LEFT;
  if (std::strcmp(text, "RightEdge") == 0) return Edge::RIGHT;
  if (std::strcmp(text, "BothEdge") == 0) return Edge::BOTH;
  return Edge::NONE;
}

kite::ui::LayoutComponent::VerticalEdge verticalEdgeOf(const char* text) {
  using Edge = kite::ui::LayoutComponent::VerticalEdge;
  if (std::strcmp(text, "TopEdge") == 0) return Edge::TOP;
  if (std::strcmp(text, "BottomEdge") == 0) return Edge::BOTTOM;
  if (std::strcmp(text, "BothEdge") == 0) return Edge::BOTH;
  return Edge::NONE;
}

}  // namespace node_reader_detail

NodeReader* NodeReader::getInstance() { return readerInstance<NodeReader>(); }

kite::Ref* NodeReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> NodeReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // CommonOptionsXml does the element parsing; this reader only wraps its result as a table.
  CommonOptionsXml options;
  options.read(objectData);
  return flatbuffers::Offset<flatbuffers::Table>(options.write(*builder, false).o);
}

void NodeReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* nodeOptions) {
  if (node == nullptr || nodeOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::WidgetOptions>(nodeOptions);
  // When this check on the name and custom-property strings fails, the node is left entirely
  // untouched.
  if (!ksb::drawCopiedTexts({options->name(), options->customProperty()})) return;

  node->setName(ksb::str(options->name()));
  // A table without a position leaves the node's position as it is.
  if (const flatbuffers::Position* position = options->position()) {
    node->setPosition(kite::Vec2(position->x(), position->y()));
  }
  // Exact comparisons: a stored 1 or 0 leaves what the node has.
  if (const flatbuffers::Scale* scale = options->scale()) {
    if (scale->x() != 1.0f) node->setScaleX(scale->x());
    if (scale->y() != 1.0f) node->setScaleY(scale->y());
  }
  if (const flatbuffers::RotationSkew* skew = options->rotationSkew()) {
    if (skew->x() != 0.0f) node->setRotationSkewX(skew->x());
    if (skew->y() != 0.0f) node->setRotationSkewY(skew->y());
  }
  if (const flatbuffers::AnchorPoint* anchor = options->anchorPoint()) {
    // The anchor is set only when it differs from (0.5, 0.5). For example, (0.5, 0) sets both
    // values.
    if (anchor->x() != 0.5f || anchor->y() != 0.5f) node->setAnchorPoint(kite::Vec2(anchor->x(), anchor->y()));
  }
  if (options->zOrder() != 0) node->setLocalZOrder(options->zOrder());
  // This step can only hide the node. A stored true never shows a node that is already hidden.
  if (!options->visible()) node->setVisible(false);
  if (const flatbuffers::SizeData* size = options->size()) {
    node->setContentSize(kite::Size(size->width(), size->height()));
  }
  // Opacity 255 is skipped, so the node keeps what it has.
  if (options->alpha() != 255) node->setOpacity(options->alpha());
  // The colour's own alpha byte is not the node's opacity.
  if (const flatbuffers::Color* color = options->color()) {
    node->setColor(kite::Color3B(color->r(), color->g(), color->b()));
  }
  // Unlike the fields above, the tag is always written, 0 included.
  node->setTag(options->tag());

  attachExtensionData(node, options);

  // Cascading is always switched on, whatever the table holds.
  node->setCascadeColorEnabled(true);
  node->setCascadeOpacityEnabled(true);
  // Runs last, after the content size has been set.
  setLayoutComponentPropsWithFlatBuffers(node, nodeOptions);
}

void NodeReader::attachExtensionData(kite::Node* node, const flatbuffers::WidgetOptions* options) {
  // If creation fails, the node gets no extension component and keeps any it had.
  ComExtensionData* extension = ComExtensionData::create();
  if (extension == nullptr) return;
  extension->setCustomProperty(ksb::str(options->customProperty()));
  extension->setActionTag(options->actionTag());
  const std::string& componentName = node_reader_detail::extensionComponentName();
  // Any existing component of that name is removed first, so the node ends with only the new one.
  if (node->getComponent(componentName) != nullptr) node->removeComponent(componentName);
  node->addComponent(extension);
}

void NodeReader::setLayoutComponentPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* nodeOptions) {
  if (node == nullptr || nodeOptions == nullptr) return;
  // A table without layout settings leaves the node with no component added.
  const flatbuffers::LayoutComponentTable* layout = ksb::as<flatbuffers::WidgetOptions>(nodeOptions)->layoutComponent();
  if (layout == nullptr) return;
  // Makes the component when the node has none.
  kite::ui::LayoutComponent* component = kite::ui::LayoutComponent::bindLayoutComponent(node);
  if (component == nullptr) return;

  // Turning percent positioning on clears the edge and an edge turns it
  // off; percent size and stretch exclude each other: this order lands on
  // the stored state.
  component->setPositionPercentXEnabled(layout->positionPercentXEnabled());
  component->setPositionPercentYEnabled(layout->positionPercentYEnabled());
  component->setPositionPercentX(layout->positionPercentX());
  component->setPositionPercentY(layout->positionPercentY());
  component->setPercentWidthEnabled(layout->percentWidthEnabled());
  component->setPercentHeightEnabled(layout->percentHeightEnabled());
  component->setPercentWidth(layout->percentWidth());
  component->setPercentHeight(layout->percentHeight());
  component->setStretchWidthEnabled(layout->stretchWidthEnable());
  component->setStretchHeightEnabled(layout->stretchHeightEnable());
  component->setHorizontalEdge(node_reader_detail::horizontalEdgeOf(ksb::text(layout->horizontalEdge())));
  component->setVerticalEdge(node_reader_detail::verticalEdgeOf(ksb::text(layout->verticalEdge())));
  component->setTopMargin(layout->topMargin());
  component->setBottomMargin(layout->bottomMargin());
  component->setLeftMargin(layout->leftMargin());
  component->setRightMargin(layout->rightMargin());
}

void NodeReader::setCommonPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* classOptions) {
  NodeReader* reader = getInstance();
  // A null singleton means nothing is applied. Otherwise field 0 of the class table is handed over
  // as the common options.
  if (reader != nullptr) reader->setPropsWithFlatBuffers(node, ksb::asTable(ksb::commonOptions(classOptions)));
}

kite::Node* NodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* nodeOptions) {
  // If create fails, null is returned with no table applied.
  kite::Node* node = kite::Node::create();
  if (node != nullptr) setPropsWithFlatBuffers(node, nodeOptions);
  return node;
}

}  // namespace editor
