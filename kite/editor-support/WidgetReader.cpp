/*
 * Registers WidgetReader with the object factory as "WidgetReader", and a .ksb options check for
 * "Widget", during static initialisation. It also implements the reader's XML conversion and .ksb
 * apply. XML goes through CommonOptionsXml into a WidgetOptions table, and the apply writes that
 * table back onto a widget in a fixed order that ends with the layout component. The static
 * helpers that widget readers call go through the base singleton, so the shared part they get is
 * WidgetReader's own code and not a derived override.
 */
#include "editor-support/WidgetReader.h"

#include <cstdlib>

#include "base/ObjectFactory.h"
#include "base/ktUtils.h"
#include "editor-support/CommonOptionsXml.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"

namespace editor {

namespace widget_reader_detail {

const kite::ObjectFactory::TInfo widgetReaderTypeInfo("WidgetReader", &WidgetReader::createInstance);
const KsbVerifier::Registration widgetOptionsVerify("Widget",
                                                    &KsbVerifier::verifyOptions<flatbuffers::WidgetOptions>);

}  // namespace widget_reader_detail

WidgetReader* WidgetReader::getInstance() { return readerInstance<WidgetReader>(); }

kite::Ref* WidgetReader::createInstance() { return getInstance(); }

// textToBool calls textToInt through this object when it runs, so a replaced textToInt changes it
// too: "1" gives true, while "true" (atoi 0) and "2" give false.
WidgetReader::WidgetReader()
    : textToInt([](const std::string& text) { return std::atoi(text.c_str()); }),
      textToBool([this](const std::string& text) { return textToInt(text) == 1; }),
      textToFloat([](const std::string& text) { return static_cast<float>(kite::utils::atof(text.c_str())); }) {}

flatbuffers::Offset<flatbuffers::Table> WidgetReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  CommonOptionsXml options;
  options.read(objectData);
  return flatbuffers::Offset<flatbuffers::Table>(options.write(*builder, true).o);
}

void WidgetReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* widgetOptions) {
  auto* widget = dynamic_cast<kite::ui::Widget*>(node);
  if (widget == nullptr || widgetOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::WidgetOptions>(widgetOptions);
  // When ksb::drawCopiedTexts refuses the four texts, nothing is applied and the widget is left as
  // it was.
  if (!ksb::drawCopiedTexts(
          {options->name(), options->customProperty(), options->callBackType(), options->callBackName()})) {
    return;
  }

  widget->setCascadeColorEnabled(true);
  widget->setCascadeOpacityEnabled(true);
  // Reset first, so a table without anchorPoint leaves the anchor at zero rather than at the
  // widget's default.
  widget->setAnchorPoint(kite::Vec2::ZERO);

  // Unify size makes the stored ignore-size setting reach the size state;
  // loaded widgets then keep their custom size.
  widget->setUnifySizeEnabled(true);
  widget->ignoreContentAdaptWithSize(options->ignoreSize());
  widget->setUnifySizeEnabled(false);
  widget->setLayoutComponentEnabled(true);
  widget->ignoreContentAdaptWithSize(false);
  if (const flatbuffers::SizeData* size = options->size()) {
    widget->setContentSize(kite::Size(size->width(), size->height()));
  }

  widget->setTag(options->tag());
  widget->setActionTag(options->actionTag());
  NodeReader::attachExtensionData(widget, options);
  widget->setTouchEnabled(options->touchEnabled());
  widget->setName(ksb::str(options->name()));

  if (const flatbuffers::Position* position = options->position()) {
    widget->setPosition(kite::Vec2(position->x(), position->y()));
  }
  if (const flatbuffers::Scale* scale = options->scale()) {
    widget->setScaleX(scale->x());
    widget->setScaleY(scale->y());
  }
  if (const flatbuffers::RotationSkew* skew = options->rotationSkew()) {
    widget->setRotationSkewX(skew->x());
    widget->setRotationSkewY(skew->y());
  }
  widget->setVisible(options->visible());
  widget->setLocalZOrder(options->zOrder());
  // The colour's own alpha byte is not the opacity.
  if (const flatbuffers::Color* color = options->color()) {
    widget->setColor(kite::Color3B(color->r(), color->g(), color->b()));
  }
  // Opacity comes from the table's alpha field alone.
  widget->setOpacity(options->alpha());
  if (const flatbuffers::AnchorPoint* anchor = options->anchorPoint()) {
    widget->setAnchorPoint(kite::Vec2(anchor->x(), anchor->y()));
  }
  widget->setFlippedX(options->flipX());
  widget->setFlippedY(options->flipY());

  // The loader binds these to its callback handler once the reader is done.
  widget->setCallbackType(ksb::str(options->callBackType()));
  widget->setCallbackName(ksb::str(options->callBackName()));

  // The layout component is applied after every other property.
  applyLayoutComponent(widget, options);
}

flatbuffers::Offset<flatbuffers::WidgetOptions> WidgetReader::createCommonOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // Always the base reader, so a derived reader calling this gets the plain widget conversion;
  // without the singleton the offset is empty.
  WidgetReader* base = getInstance();
  if (base == nullptr) return flatbuffers::Offset<flatbuffers::WidgetOptions>();
  return flatbuffers::Offset<flatbuffers::WidgetOptions>(base->createOptionsWithFlatBuffers(objectData, builder).o);
}

void WidgetReader::setCommonPropsWithFlatBuffers(kite::ui::Widget* widget, const flatbuffers::WidgetOptions* options) {
  WidgetReader* base = getInstance();
  // An absent table or singleton applies nothing.
  if (base != nullptr && options != nullptr) base->setPropsWithFlatBuffers(widget, ksb::asTable(options));
}

void WidgetReader::applyLayoutComponent(kite::Node* widget, const flatbuffers::WidgetOptions* options) {
  NodeReader* nodeReader = NodeReader::getInstance();
  // Without a NodeReader the layout-component step is skipped.
  if (nodeReader != nullptr) nodeReader->setLayoutComponentPropsWithFlatBuffers(widget, ksb::asTable(options));
}

kite::Node* WidgetReader::createNodeWithFlatBuffers(const flatbuffers::Table* widgetOptions) {
  kite::ui::Widget* widget = kite::ui::Widget::create();
  // A failed create returns null with nothing applied.
  if (widget != nullptr) setPropsWithFlatBuffers(widget, widgetOptions);
  return widget;
}

}  // namespace editor
