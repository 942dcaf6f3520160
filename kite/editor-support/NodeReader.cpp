#include "editor-support/NodeReader.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "editor-support/ComExtensionData.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbLayoutOptions.h"
#include "editor-support/KsbVerifier.h"
#include "ui/LayoutComponent.h"

namespace editor {

namespace node_reader_detail {

const kite::ObjectFactory::TInfo nodeReaderTypeInfo("NodeReader", &NodeReader::createInstance);
const KsbVerifier::Registration nodeOptionsVerify("Node", &KsbVerifier::verifyOptions<flatbuffers::WidgetOptions>);

// Built once: looking the component up by a 16-character literal would
// allocate a string per node.
const std::string& extensionComponentName() {
  static const std::string name = ComExtensionData::kComponentName;
  return name;
}

bool isTrueText(const char* text) { return std::strcmp(text, "True") == 0; }

// Any other attribute name is left alone.
void readLayoutAttribute(const std::string& name, const char* value, KsbLayoutOptions* layout) {
  if (name == "PositionPercentXEnabled") layout->positionPercentXEnabled = isTrueText(value);
  else if (name == "PositionPercentYEnabled") layout->positionPercentYEnabled = isTrueText(value);
  else if (name == "PercentWidthEnabled") layout->percentWidthEnabled = isTrueText(value);
  else if (name == "PercentHeightEnabled") layout->percentHeightEnabled = isTrueText(value);
  else if (name == "StretchWidthEnable") layout->stretchWidthEnable = isTrueText(value);
  else if (name == "StretchHeightEnable") layout->stretchHeightEnable = isTrueText(value);
  else if (name == "HorizontalEdge") layout->horizontalEdge = value;
  else if (name == "VerticalEdge") layout->verticalEdge = value;
  else if (name == "LeftMargin") layout->leftMargin = static_cast<float>(std::atof(value));
  else if (name == "RightMargin") layout->rightMargin = static_cast<float>(std::atof(value));
  else if (name == "TopMargin") layout->topMargin = static_cast<float>(std::atof(value));
  else if (name == "BottomMargin") layout->bottomMargin = static_cast<float>(std::atof(value));
}

// Sets `target` from the attribute when the element has it.
void readFloatAttribute(const tinyxml2::XMLElement* element, const char* name, float* target) {
  if (const char* value = element->Attribute(name)) *target = static_cast<float>(std::atof(value));
}

void readByteAttribute(const tinyxml2::XMLElement* element, const char* name, uint8_t* target) {
  if (const char* value = element->Attribute(name)) *target = static_cast<uint8_t>(std::atoi(value));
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
  using node_reader_detail::isTrueText;
  std::string name;
  std::string frameEvent;
  std::string customProperty;
  int actionTag = 0;
  float skewX = 0.0f;
  float skewY = 0.0f;
  int zOrder = 0;
  bool visible = true;
  uint8_t alpha = 255;
  int tag = 0;
  bool flipX = false;
  bool flipY = false;
  bool touchEnabled = false;
  float positionX = 0.0f, positionY = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float anchorX = 0.0f, anchorY = 0.0f;
  uint8_t colorA = 255, colorR = 255, colorG = 255, colorB = 255;
  float width = 0.0f, height = 0.0f;
  KsbLayoutOptions layout;

  const tinyxml2::XMLAttribute* attribute = objectData != nullptr ? objectData->FirstAttribute() : nullptr;
  for (; attribute != nullptr; attribute = attribute->Next()) {
    const std::string attributeName = attribute->Name();
    const char* value = attribute->Value();
    if (attributeName == "Name") name = value;
    else if (attributeName == "ActionTag") actionTag = static_cast<int>(std::atol(value));
    else if (attributeName == "RotationSkewX") skewX = static_cast<float>(std::atof(value));
    else if (attributeName == "RotationSkewY") skewY = static_cast<float>(std::atof(value));
    else if (attributeName == "FlipX") flipX = isTrueText(value);
    else if (attributeName == "FlipY") flipY = isTrueText(value);
    else if (attributeName == "ZOrder") zOrder = std::atoi(value);
    else if (attributeName == "VisibleForFrame") visible = isTrueText(value);
    else if (attributeName == "Alpha") alpha = static_cast<uint8_t>(std::atoi(value));
    else if (attributeName == "Tag") tag = std::atoi(value);
    else if (attributeName == "TouchEnable") touchEnabled = isTrueText(value);
    else if (attributeName == "UserData") customProperty = value;
    else if (attributeName == "FrameEvent") frameEvent = value;
    // Layout attributes; the rest ("Rotation", "Visible", ...) is ignored.
    else node_reader_detail::readLayoutAttribute(attributeName, value, &layout);
  }

  const tinyxml2::XMLElement* child = objectData != nullptr ? objectData->FirstChildElement() : nullptr;
  for (; child != nullptr; child = child->NextSiblingElement()) {
    using node_reader_detail::readByteAttribute;
    using node_reader_detail::readFloatAttribute;
    const std::string childName = child->Name();
    if (childName == "Position") {
      readFloatAttribute(child, "X", &positionX);
      readFloatAttribute(child, "Y", &positionY);
    } else if (childName == "Scale") {
      readFloatAttribute(child, "ScaleX", &scaleX);
      readFloatAttribute(child, "ScaleY", &scaleY);
    } else if (childName == "AnchorPoint") {
      // The editor writes the anchor with the scale's attribute names.
      readFloatAttribute(child, "ScaleX", &anchorX);
      readFloatAttribute(child, "ScaleY", &anchorY);
    } else if (childName == "CColor") {
      readByteAttribute(child, "A", &colorA);
      readByteAttribute(child, "R", &colorR);
      readByteAttribute(child, "G", &colorG);
      readByteAttribute(child, "B", &colorB);
    } else if (childName == "Size") {
      readFloatAttribute(child, "X", &width);
      readFloatAttribute(child, "Y", &height);
    } else if (childName == "PrePosition") {
      readFloatAttribute(child, "X", &layout.positionPercentX);
      readFloatAttribute(child, "Y", &layout.positionPercentY);
    } else if (childName == "PreSize") {
      readFloatAttribute(child, "X", &layout.percentWidth);
      readFloatAttribute(child, "Y", &layout.percentHeight);
    }
  }

  const auto layoutTable = layout.write(*builder);
  const auto nameString = builder->CreateString(name);
  const auto frameEventString = builder->CreateString(frameEvent);
  const auto customPropertyString = builder->CreateString(customProperty);
  const flatbuffers::RotationSkew rotationSkew(skewX, skewY);
  const flatbuffers::Position position(positionX, positionY);
  const flatbuffers::Scale scale(scaleX, scaleY);
  const flatbuffers::AnchorPoint anchorPoint(anchorX, anchorY);
  const flatbuffers::Color color(colorA, colorR, colorG, colorB);
  const flatbuffers::SizeData size(width, height);
  const auto options = flatbuffers::CreateWidgetOptions(
      *builder, nameString, actionTag, &rotationSkew, zOrder, visible, alpha, tag, &position, &scale, &anchorPoint,
      &color, &size, flipX, flipY, false, touchEnabled, frameEventString, customPropertyString, 0, 0, layoutTable);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void NodeReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* nodeOptions) {
  if (node == nullptr || nodeOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::WidgetOptions>(nodeOptions);

  node->setName(ksb::str(options->name()));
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
    if (anchor->x() != 0.5f || anchor->y() != 0.5f) node->setAnchorPoint(kite::Vec2(anchor->x(), anchor->y()));
  }
  if (options->zOrder() != 0) node->setLocalZOrder(options->zOrder());
  if (!options->visible()) node->setVisible(false);
  if (const flatbuffers::SizeData* size = options->size()) {
    node->setContentSize(kite::Size(size->width(), size->height()));
  }
  if (options->alpha() != 255) node->setOpacity(options->alpha());
  // The colour's own alpha byte is not the node's opacity.
  if (const flatbuffers::Color* color = options->color()) {
    node->setColor(kite::Color3B(color->r(), color->g(), color->b()));
  }
  node->setTag(options->tag());

  if (ComExtensionData* extension = ComExtensionData::create()) {
    extension->setCustomProperty(ksb::str(options->customProperty()));
    extension->setActionTag(options->actionTag());
    const std::string& componentName = node_reader_detail::extensionComponentName();
    if (node->getComponent(componentName) != nullptr) node->removeComponent(componentName);
    node->addComponent(extension);
  }

  node->setCascadeColorEnabled(true);
  node->setCascadeOpacityEnabled(true);
  setLayoutComponentPropsWithFlatBuffers(node, nodeOptions);
}

void NodeReader::setLayoutComponentPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* nodeOptions) {
  if (node == nullptr || nodeOptions == nullptr) return;
  const flatbuffers::LayoutComponentTable* layout = ksb::as<flatbuffers::WidgetOptions>(nodeOptions)->layoutComponent();
  if (layout == nullptr) return;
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
  if (reader != nullptr) reader->setPropsWithFlatBuffers(node, ksb::asTable(ksb::commonOptions(classOptions)));
}

kite::Node* NodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* nodeOptions) {
  kite::Node* node = kite::Node::create();
  if (node != nullptr) setPropsWithFlatBuffers(node, nodeOptions);
  return node;
}

}  // namespace editor
