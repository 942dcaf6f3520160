/*
 * Converts a panel between the editor's XML and a .ksb PanelOptions table, and applies that table
 * to a ui::Layout. createOptionsWithFlatBuffers builds the common widget options and the image
 * resource before it opens the PanelOptions builder, because FlatBuffers lets no other object be
 * created while a table is being built. On load, setPropsWithFlatBuffers runs the background half
 * and then the common-props-and-size half. The scroll, list and page view readers call the same
 * two halves around their own fields. Static objects register the reader with the object factory
 * and its table verifier under "Layout".
 */
#include "editor-support/LayoutReader.h"

#include <tinyxml2.h>

#include "base/ObjectFactory.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/PanelOptionsXml.h"
#include "ui/Layout.h"

namespace editor {

namespace layout_reader_detail {

// Runs during static initialisation, so the factory can build the reader by name before any load
// asks for it.
const kite::ObjectFactory::TInfo layoutReaderTypeInfo("LayoutReader", &LayoutReader::createInstance);
// The loader maps the older "Panel" to "Layout" before looking this up.
const KsbVerifier::Registration panelOptionsVerify("Layout", &KsbVerifier::verifyOptions<flatbuffers::PanelOptions>);

// Returns `current` when the table omits the colour struct, so an absent field keeps the layout's
// existing colour.
kite::Color3B colorOf(const flatbuffers::Color* color, const kite::Color3B& current) {
  return color != nullptr ? kite::Color3B(color->r(), color->g(), color->b()) : current;
}

}  // namespace layout_reader_detail

LayoutReader* LayoutReader::getInstance() { return readerInstance<LayoutReader>(); }

kite::Ref* LayoutReader::createInstance() { return getInstance(); }

int LayoutReader::getResourceType(const std::string& key) {
  return FlatBuffersSerialize::getInstance()->getResourceType(key);
}

flatbuffers::Offset<flatbuffers::Table> LayoutReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // Finished before the PanelOptions builder opens, like the image data below; the table stores
  // only their offsets.
  const auto widgetOptions = createCommonOptionsWithFlatBuffers(objectData, builder);
  PanelOptionsXml panel;
  // The lambda goes through the virtual getResourceType, so an override in a subclass reader also
  // applies to panels it converts.
  panel.read(objectData, *builder, [this](const std::string& type) { return getResourceType(type); });
  const auto imageData = panel.image.write(*builder);
  flatbuffers::PanelOptionsBuilder table(*builder);
  panel.addPanelFields(table, widgetOptions, imageData);
  // Returns the typed offset as a plain Table offset, the type every reader's
  // createOptionsWithFlatBuffers returns.
  return flatbuffers::Offset<flatbuffers::Table>(table.Finish().o);
}

void LayoutReader::setBackGroundPropsWithFlatBuffers(kite::ui::Layout* layout,
                                                     const flatbuffers::PanelOptions* options) {
  using layout_reader_detail::colorOf;
  layout->setClippingEnabled(options->clipAble());
  layout->setBackGroundImageScale9Enabled(options->backGroundScale9Enable());
  // An absent colour keeps the panel's own.
  const kite::Color3B solid = colorOf(options->bgColor(), layout->getBackGroundColor());
  const kite::Color3B start = colorOf(options->bgStartColor(), layout->getBackGroundStartColor());
  const kite::Color3B end = colorOf(options->bgEndColor(), layout->getBackGroundEndColor());
  // Only a present vector is applied; an absent one keeps the layout's current vector.
  if (const flatbuffers::ColorVector* vector = options->colorVector()) {
    layout->setBackGroundColorVector(kite::Vec2(vector->x(), vector->y()));
  }
  // Both the gradient pair and the solid colour are set whatever the type, so each colour is
  // already in place whichever type is active.
  layout->setBackGroundColorType(static_cast<kite::ui::Layout::BackGroundColorType>(options->colorType()));
  layout->setBackGroundColor(start, end);
  layout->setBackGroundColor(solid);
  layout->setBackGroundColorOpacity(options->bgColorOpacity());

  const flatbuffers::ResourceData* image = options->backGroundImageData();
  // An entry with an empty path is skipped, so the layout keeps whatever background image it
  // already had.
  if (image != nullptr && !ksb::isEmpty(image->path())) {
    // The lambda is the setter that receives the resolved path and texture type.
    loadImageIfPresent(image, [layout](const std::string& path, kite::ui::Widget::TextureResType type) {
      layout->setBackGroundImage(path, type);
    });
  }

  // The common colour and opacity are applied here, in the first half, ahead of the common
  // properties in the second.
  if (const flatbuffers::WidgetOptions* widgetOptions = options->widgetOptions()) {
    if (const flatbuffers::Color* color = widgetOptions->color()) {
      layout->setColor(kite::Color3B(color->r(), color->g(), color->b()));
    }
    layout->setOpacity(widgetOptions->alpha());
  }
}

void LayoutReader::setCommonPropsAndSizeWithFlatBuffers(kite::ui::Layout* layout,
                                                        const flatbuffers::PanelOptions* options) {
  const flatbuffers::WidgetOptions* widgetOptions = options->widgetOptions();
  setCommonPropsWithFlatBuffers(layout, widgetOptions);
  // This reads the scale-9 flag that the background half set, so that half must run first. With
  // scale-9 on, the size comes from scale9Size; with it off, the common size applies only when the
  // layout does not ignore content adaption.
  if (layout->isBackGroundImageScale9Enabled()) {
    if (const flatbuffers::CapInsets* insets = options->capInsets()) {
      layout->setBackGroundImageCapInsets(kite::Rect(insets->x(), insets->y(), insets->width(), insets->height()));
    }
    if (const flatbuffers::SizeData* size = options->scale9Size()) {
      layout->setContentSize(kite::Size(size->width(), size->height()));
    }
  } else if (!layout->isIgnoreContentAdaptWithSize()) {
    // Without a common options table, no size is applied.
    if (const flatbuffers::SizeData* size = widgetOptions != nullptr ? widgetOptions->size() : nullptr) {
      layout->setContentSize(kite::Size(size->width(), size->height()));
    }
  }
}

void LayoutReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* panelOptions) {
  // A node that is not a Layout, or a missing table, leaves the node unchanged.
  auto* layout = dynamic_cast<kite::ui::Layout*>(node);
  if (layout == nullptr || panelOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::PanelOptions>(panelOptions);
  setBackGroundPropsWithFlatBuffers(layout, options);
  setCommonPropsAndSizeWithFlatBuffers(layout, options);
}

kite::Node* LayoutReader::createNodeWithFlatBuffers(const flatbuffers::Table* panelOptions) {
  kite::ui::Layout* layout = kite::ui::Layout::create();
  // If create fails, null is returned and nothing is applied.
  if (layout != nullptr) setPropsWithFlatBuffers(layout, panelOptions);
  return layout;
}

}  // namespace editor
