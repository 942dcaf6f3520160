/*
 * Converts list views between the editor's XML and a .ksb ListViewOptions table, applies that
 * table to a ui::ListView, and reads the older JSON and binary exports. On .ksb load, the two
 * panel halves from LayoutReader wrap the scroll and list fields. The same table is also read as
 * PanelOptions for its first twelve fields. The JSON and binary paths let ScrollViewReader fill
 * the scroll part first, then override the direction, gravity and item margin. Static objects
 * register the reader with the object factory and its table verifier under "ListView".
 */
#include "editor-support/ListViewReader.h"

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <cstdlib>

#include "base/ObjectFactory.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/PanelOptionsXml.h"
#include "ui/ListView.h"

namespace editor {

namespace list_view_reader_detail {

const kite::ObjectFactory::TInfo listViewReaderTypeInfo("ListViewReader", &ListViewReader::createInstance);
// The verifier checks the whole ListViewOptions table, which covers the panel view of the same
// table taken during the apply.
const KsbVerifier::Registration listViewOptionsVerify("ListView",
                                                      &KsbVerifier::verifyOptions<flatbuffers::ListViewOptions>);

using Direction = kite::ui::ScrollView::Direction;
using Gravity = kite::ui::ListView::Gravity;

// Direction and gravity from the editor's texts (absent texts read ""). An
// empty direction text is a horizontal list aligned by `verticalType`;
// "Vertical" a vertical list aligned by `horizontalType`. A text that
// matches nothing leaves what it would set.
void applyDirectionTexts(kite::ui::ListView* listView, const flatbuffers::ListViewOptions* options) {
  // For a horizontal list, "Align_Bottom" gives BOTTOM, "Align_VerticalCenter" gives
  // CENTER_VERTICAL, an empty text gives TOP, and any other text leaves the gravity unchanged.
  const auto setGravity = [listView](const flatbuffers::String* text, const char* second, Gravity secondGravity,
                                     const char* third, Gravity thirdGravity, Gravity emptyGravity) {
    if (ksb::isEmpty(text)) listView->setGravity(emptyGravity);
    else if (ksb::equals(text, second)) listView->setGravity(secondGravity);
    else if (ksb::equals(text, third)) listView->setGravity(thirdGravity);
  };
  if (ksb::isEmpty(options->directionType())) {
    listView->setDirection(Direction::HORIZONTAL);
    setGravity(options->verticalType(), "Align_Bottom", Gravity::BOTTOM, "Align_VerticalCenter",
               Gravity::CENTER_VERTICAL, Gravity::TOP);
  } else if (ksb::equals(options->directionType(), "Vertical")) {
    listView->setDirection(Direction::VERTICAL);
    setGravity(options->horizontalType(), "Align_Right", Gravity::RIGHT, "Align_HorizontalCenter",
               Gravity::CENTER_HORIZONTAL, Gravity::LEFT);
  }
}

}  // namespace list_view_reader_detail

ListViewReader* ListViewReader::getInstance() { return readerInstance<ListViewReader>(); }

kite::Ref* ListViewReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> ListViewReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // Built before any string or the table builder, because no object may be created while a table
  // is being built.
  const auto widgetOptions = createCommonOptionsWithFlatBuffers(objectData, builder);
  PanelOptionsXml panel;
  ScrollOptionsXml scroll;
  int itemMargin = 0;
  std::string directionType;
  std::string horizontalType;
  std::string verticalType;
  // Scroll attributes are offered to ScrollOptionsXml first; only the attributes it declines reach
  // the list's own keys. Child elements go to the scroll reader.
  panel.read(
      objectData, *builder, [this](const std::string& type) { return getResourceType(type); },
      [&](const std::string& name, const char* value) {
        if (scroll.readAttribute(name, value)) return;
        if (name == "DirectionType") directionType = value;
        else if (name == "HorizontalType") horizontalType = value;
        else if (name == "VerticalType") verticalType = value;
        else if (name == "ItemMargin") itemMargin = std::atoi(value);
      },
      [&](const tinyxml2::XMLElement* child) { scroll.readChild(child); });
  const auto imageData = panel.image.write(*builder);
  // All three strings are created even when empty, and before the builder opens. An empty text is
  // later read as horizontal with the default gravity.
  const auto directionTypeText = builder->CreateString(directionType);
  const auto horizontalTypeText = builder->CreateString(horizontalType);
  const auto verticalTypeText = builder->CreateString(verticalType);
  flatbuffers::ListViewOptionsBuilder table(*builder);
  panel.addPanelFields(table, widgetOptions, imageData);
  // The struct is copied into the table inline, so the local scroll object only needs to live
  // until this call.
  table.add_innerSize(&scroll.innerSize);
  // The direction travels as text.
  table.add_direction(0);
  table.add_bounceEnable(scroll.bounceEnable);
  table.add_itemMargin(itemMargin);
  table.add_directionType(directionTypeText);
  table.add_horizontalType(horizontalTypeText);
  table.add_verticalType(verticalTypeText);
  return flatbuffers::Offset<flatbuffers::Table>(table.Finish().o);
}

void ListViewReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* listViewOptions) {
  auto* listView = dynamic_cast<kite::ui::ListView*>(node);
  if (listView == nullptr || listViewOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::ListViewOptions>(listViewOptions);
  // Fields 0 to 11 are the panel's.
  const auto* panel = ksb::as<flatbuffers::PanelOptions>(listViewOptions);
  // The background half runs first so the scale-9 flag is set before
  // setCommonPropsAndSizeWithFlatBuffers reads it. The scroll and list fields come in between, and
  // the content size is set last.
  setBackGroundPropsWithFlatBuffers(listView, panel);
  if (const flatbuffers::SizeData* innerSize = options->innerSize()) {
    listView->setInnerContainerSize(kite::Size(innerSize->width(), innerSize->height()));
  }
  listView->setBounceEnabled(options->bounceEnable());
  list_view_reader_detail::applyDirectionTexts(listView, options);
  // The table holds an integer margin, converted here to float.
  listView->setItemsMargin(static_cast<float>(options->itemMargin()));
  setCommonPropsAndSizeWithFlatBuffers(listView, panel);
}

kite::Node* ListViewReader::createNodeWithFlatBuffers(const flatbuffers::Table* listViewOptions) {
  kite::ui::ListView* listView = kite::ui::ListView::create();
  // If create fails, null is returned and nothing is applied.
  if (listView != nullptr) setPropsWithFlatBuffers(listView, listViewOptions);
  return listView;
}

void ListViewReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  using list_view_reader_detail::Direction;
  using list_view_reader_detail::Gravity;
  // The scroll reader has already set direction and other scroll properties; the keys below
  // override them.
  ScrollViewReader::setPropsFromJsonDictionary(widget, options);
  auto* listView = dynamic_cast<kite::ui::ListView*>(widget);
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (listView == nullptr || dict == nullptr) return;
  // Read again: a list without the key is horizontal, unlike a scroll view.
  listView->setDirection(static_cast<Direction>(dict->getIntValueJson(options, "direction", 2)));
  // A list without a gravity key gets gravity 3.
  listView->setGravity(static_cast<Gravity>(dict->getIntValueJson(options, "gravity", 3)));
  listView->setItemsMargin(dict->getFloatValueJson(options, "itemMargin"));
}

void ListViewReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  using list_view_reader_detail::Direction;
  using list_view_reader_detail::Gravity;
  // Only three keys are handled here. If one is missing, the value the scroll reader set stays in
  // place.
  ScrollViewReader::setPropsFromBinary(widget, loader, options);
  auto* listView = dynamic_cast<kite::ui::ListView*>(widget);
  if (listView == nullptr) return;
  forEachBinaryChild(loader, options, [&](KiteBinaryNode*, const std::string& key, const char* value) {
    const std::string text = value;
    // The direction and gravity integers are cast straight to the enums, with no range check.
    if (key == "direction") listView->setDirection(static_cast<Direction>(textToInt(text)));
    else if (key == "gravity") listView->setGravity(static_cast<Gravity>(textToInt(text)));
    else if (key == "itemMargin") listView->setItemsMargin(textToFloat(text));
  });
}

}  // namespace editor
