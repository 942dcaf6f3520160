/*
 * Reads scroll views in four export forms. XML elements become a flatbuffers::ScrollViewOptions
 * table, and that table, JSON dictionaries and binary nodes are applied to a kite::ui::ScrollView.
 * On the XML path PanelOptionsXml reads the panel, handing scroll attributes and children to
 * ScrollOptionsXml and the direction text to directionFromText. It then writes the panel fields
 * followed by inner size, direction and bounce. The JSON and binary paths first run LayoutReader's
 * own reading, then add the scroll fields, with kDefaultInnerSize standing in for an absent inner
 * dimension.
 */
#include "editor-support/ScrollViewReader.h"

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include "base/ObjectFactory.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/PanelOptionsXml.h"
#include "ui/ScrollView.h"

namespace editor {

namespace scroll_view_reader_detail {

// Constructed during static initialization, these register the creator under "ScrollViewReader"
// and the options verifier under "ScrollView".
const kite::ObjectFactory::TInfo scrollViewReaderTypeInfo("ScrollViewReader", &ScrollViewReader::createInstance);
const KsbVerifier::Registration scrollViewOptionsVerify("ScrollView",
                                                        &KsbVerifier::verifyOptions<flatbuffers::ScrollViewOptions>);

using Direction = kite::ui::ScrollView::Direction;

// The older exports' inner size for a dimension they leave out.
constexpr float kDefaultInnerSize = 200.0f;

// The editor's texts; any other spelling is no direction.
int directionFromText(const std::string& text) {
  // The number is stored as the table's direction field and later cast straight to
  // ScrollView::Direction in setPropsWithFlatBuffers; "Vertical_Horizontal" gives 3.
  if (text == "Vertical") return 1;
  if (text == "Horizontal") return 2;
  if (text == "Vertical_Horizontal") return 3;
  // Matching is exact and case-sensitive, so "vertical" or an empty attribute gives 0.
  return 0;
}

}  // namespace scroll_view_reader_detail

// createInstance hands this same shared object to the object factory.
ScrollViewReader* ScrollViewReader::getInstance() { return readerInstance<ScrollViewReader>(); }

kite::Ref* ScrollViewReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> ScrollViewReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // Built before ScrollViewOptionsBuilder opens, because a FlatBufferBuilder cannot create other
  // objects while a table is under construction.
  const auto widgetOptions = createCommonOptionsWithFlatBuffers(objectData, builder);
  PanelOptionsXml panel;
  ScrollOptionsXml scroll;
  // Stays 0 when the element has no ScrollDirectionType attribute or spells it in an unknown way.
  int direction = 0;
  panel.read(
      objectData, *builder, [this](const std::string& type) { return getResourceType(type); },
      [&](const std::string& name, const char* value) {
        // ScrollOptionsXml gets first pick of each attribute; only one it declines is checked for
        // ScrollDirectionType.
        if (scroll.readAttribute(name, value)) return;
        if (name == "ScrollDirectionType") direction = scroll_view_reader_detail::directionFromText(value);
      },
      [&](const tinyxml2::XMLElement* child) { scroll.readChild(child); });
  // Written before the table builder opens, for the same nesting reason as widgetOptions.
  const auto imageData = panel.image.write(*builder);
  flatbuffers::ScrollViewOptionsBuilder table(*builder);
  panel.addPanelFields(table, widgetOptions, imageData);
  // innerSize is an inline struct, so its address is passed rather than an offset.
  table.add_innerSize(&scroll.innerSize);
  table.add_direction(direction);
  table.add_bounceEnable(scroll.bounceEnable);
  // The typed offset is rewrapped as a generic table offset for the reader protocol.
  return flatbuffers::Offset<flatbuffers::Table>(table.Finish().o);
}

void ScrollViewReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* scrollViewOptions) {
  using scroll_view_reader_detail::Direction;
  auto* scrollView = dynamic_cast<kite::ui::ScrollView*>(node);
  // A node of another type or a missing table leaves the node untouched.
  if (scrollView == nullptr || scrollViewOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::ScrollViewOptions>(scrollViewOptions);
  // Fields 0 to 11 are the panel's.
  const auto* panel = ksb::as<flatbuffers::PanelOptions>(scrollViewOptions);
  // The same table is read through two views: as PanelOptions for background and common props, as
  // ScrollViewOptions for the scroll fields.
  setBackGroundPropsWithFlatBuffers(scrollView, panel);
  // An absent innerSize keeps the scroll view's current inner container size instead of applying a
  // default.
  if (const flatbuffers::SizeData* innerSize = options->innerSize()) {
    scrollView->setInnerContainerSize(kite::Size(innerSize->width(), innerSize->height()));
  }
  // No range check: the stored int, including 0 when the XML had no direction, is cast directly to
  // Direction.
  scrollView->setDirection(static_cast<Direction>(options->direction()));
  scrollView->setBounceEnabled(options->bounceEnable());
  setCommonPropsAndSizeWithFlatBuffers(scrollView, panel);
}

kite::Node* ScrollViewReader::createNodeWithFlatBuffers(const flatbuffers::Table* scrollViewOptions) {
  kite::ui::ScrollView* scrollView = kite::ui::ScrollView::create();
  // A failed create returns null without reading the table.
  if (scrollView != nullptr) setPropsWithFlatBuffers(scrollView, scrollViewOptions);
  return scrollView;
}

void ScrollViewReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  using scroll_view_reader_detail::Direction;
  using scroll_view_reader_detail::kDefaultInnerSize;
  // Layout fields are applied first; the scroll-view cast below only gates the extra fields.
  LayoutReader::setPropsFromJsonDictionary(widget, options);
  auto* scrollView = dynamic_cast<kite::ui::ScrollView*>(widget);
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  // A missing helper or a non-scroll widget leaves only the layout fields applied.
  if (scrollView == nullptr || dict == nullptr) return;
  // Example: innerWidth 480 with no innerHeight gives a 480 x 200 inner container.
  scrollView->setInnerContainerSize(kite::Size(dict->getFloatValueJson(options, "innerWidth", kDefaultInnerSize),
                                               dict->getFloatValueJson(options, "innerHeight", kDefaultInnerSize)));
  // A fractional direction truncates toward zero.
  scrollView->setDirection(static_cast<Direction>(dict->getIntValueJson(options, "direction", 1)));
  scrollView->setBounceEnabled(dict->getBooleanValueJson(options, "bounceEnable"));
  setColorPropsFromJsonDictionary(widget, options);
}

void ScrollViewReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  using scroll_view_reader_detail::Direction;
  using scroll_view_reader_detail::kDefaultInnerSize;
  LayoutReader::setPropsFromBinary(widget, loader, options);
  auto* scrollView = dynamic_cast<kite::ui::ScrollView*>(widget);
  if (scrollView == nullptr) return;
  // Width and height collect into one size applied after the loop, so the keys may come in any
  // order; only innerHeight 300 gives 200 x 300.
  kite::Size innerSize(kDefaultInnerSize, kDefaultInnerSize);
  forEachBinaryChild(loader, options, [&](KiteBinaryNode*, const std::string& key, const char* value) {
    const std::string text = value;
    if (key == "innerWidth") innerSize.width = textToFloat(text);
    else if (key == "innerHeight") innerSize.height = textToFloat(text);
    else if (key == "direction") scrollView->setDirection(static_cast<Direction>(textToInt(text)));
    else if (key == "bounceEnable") scrollView->setBounceEnabled(textToBool(text));
  });
  // Always set, so a node with neither key still gets 200 x 200.
  scrollView->setInnerContainerSize(innerSize);
}

}  // namespace editor
