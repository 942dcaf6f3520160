/*
 * Reads character-map texts from four export forms. The XML path writes a TextAtlasOptions table
 * with the text, the map file, the start character and the cell size. The flatbuffers path reads
 * such a table back, sets the map only from an existing local file, and then applies the shared
 * widget options. The JSON and binary forms go through DictionaryHelper and KiteLoader
 * respectively and fill the same TextAtlas::setProperty call. Each path applies its shared widget
 * part through the WidgetReader helpers.
 */
#include "editor-support/TextAtlasReader.h"

#include <tinyxml2.h>

#include <cstdlib>

#include "base/ObjectFactory.h"
#include "base/ktUtils.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/ResourceDataXml.h"
#include "ui/TextAtlas.h"

namespace editor {

namespace text_atlas_reader_detail {

// Built at static initialisation, these give the object factory the "TextAtlasReader" creator and
// give the verifier its check for "TextAtlas" tables.
const kite::ObjectFactory::TInfo textAtlasReaderTypeInfo("TextAtlasReader", &TextAtlasReader::createInstance);
const KsbVerifier::Registration textAtlasOptionsVerify("TextAtlas",
                                                       &KsbVerifier::verifyOptions<flatbuffers::TextAtlasOptions>);

// The cell size the older exports assume when they store none.
constexpr int kDefaultItemWidth = 24;
constexpr int kDefaultItemHeight = 32;

}  // namespace text_atlas_reader_detail

// Returns the readerInstance<TextAtlasReader> instance, which the header's friend declaration
// allows to call the protected constructor.
TextAtlasReader* TextAtlasReader::getInstance() { return readerInstance<TextAtlasReader>(); }

kite::Ref* TextAtlasReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> TextAtlasReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  const auto widgetOptions = createCommonOptionsWithFlatBuffers(objectData, builder);

  // The XML defaults differ from the other forms: a missing LabelText gives "0123456789", and a
  // missing CharWidth or CharHeight gives 0, not the 24 by 32 cell used for JSON and binary.
  std::string stringValue = "0123456789";
  std::string startCharMap;
  int itemWidth = 0;
  int itemHeight = 0;
  ResourceDataXml image;
  if (objectData != nullptr) {
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
      const std::string name = attribute->Name();
      // A repeated attribute overwrites the earlier one, so the last occurrence wins.
      if (name == "LabelText") stringValue = attribute->Value();
      else if (name == "CharWidth") itemWidth = std::atoi(attribute->Value());
      else if (name == "CharHeight") itemHeight = std::atoi(attribute->Value());
      else if (name == "StartChar") startCharMap = attribute->Value();
    }
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
      // The character map is always a file: "Type" is not read.
      if (std::string(child->Name()) == "LabelAtlasFileImage_CNB") image.read(child, [](const std::string&) { return 0; });
    }
  }

  // All strings and the resource table are built before CreateTextAtlasOptions starts, because a
  // flatbuffers builder cannot create them while a table is open.
  const auto charMapFileData = image.write(*builder);
  const auto stringValueText = builder->CreateString(stringValue);
  const auto startCharMapText = builder->CreateString(startCharMap);
  const auto options = flatbuffers::CreateTextAtlasOptions(*builder, widgetOptions, charMapFileData, stringValueText,
                                                           startCharMapText, itemWidth, itemHeight);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void TextAtlasReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* textAtlasOptions) {
  auto* text = dynamic_cast<kite::ui::TextAtlas*>(node);
  if (text == nullptr || textAtlasOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::TextAtlasOptions>(textAtlasOptions);

  // A character map stored as a sprite-sheet frame is not supported.
  const flatbuffers::ResourceData* image = options->charMapFileData();
  // resourceType 0 is the local-file case, and the texts must also pass ksb::drawCopiedTexts. A
  // failed check or a missing file leaves the map unset, while the common widget options are still
  // applied.
  if (image != nullptr && image->resourceType() == 0 &&
      ksb::drawCopiedTexts({image->path(), options->stringValue(), options->startCharMap()})) {
    const std::string path = ksb::str(image->path());
    if (kite::FileUtils::getInstance()->isFileExist(path)) {
      text->setProperty(ksb::str(options->stringValue()), path, options->itemWidth(), options->itemHeight(),
                        ksb::str(options->startCharMap()));
    }
  }
  setCommonPropsWithFlatBuffers(text, options->widgetOptions());
  // Runs after setCommonPropsWithFlatBuffers, so this setting is the one left in place whatever
  // the common options held.
  text->ignoreContentAdaptWithSize(true);
}

kite::Node* TextAtlasReader::createNodeWithFlatBuffers(const flatbuffers::Table* textAtlasOptions) {
  kite::ui::TextAtlas* text = kite::ui::TextAtlas::create();
  if (text != nullptr) setPropsWithFlatBuffers(text, textAtlasOptions);
  return text;
}

void TextAtlasReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  using namespace text_atlas_reader_detail;
  // The shared widget part is read first; the character map and colour parts follow only when the
  // widget really is a TextAtlas.
  WidgetReader::setPropsFromJsonDictionary(widget, options);
  auto* text = dynamic_cast<kite::ui::TextAtlas*>(widget);
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (text == nullptr || dict == nullptr) return;

  const rapidjson::Value& image = dict->getSubDictionaryJson(options, "charMapFileData");
  const char* path = dict->getStringValueJson(image, "path");
  // Without its "path" there is no character map to set.
  if (dict->getIntValueJson(image, "resourceType") == 0 && path != nullptr) {
    // The path in the JSON is relative and is joined to guiFilePath(); absent keys fall back to
    // "12345678", the 24 by 32 cell and an empty start character.
    text->setProperty(dict->getStringValueJson(options, "stringValue", "12345678"), guiFilePath() + path,
                      dict->getIntValueJson(options, "itemWidth", kDefaultItemWidth),
                      dict->getIntValueJson(options, "itemHeight", kDefaultItemHeight),
                      dict->getStringValueJson(options, "startCharMap", ""));
  }
  setColorPropsFromJsonDictionary(widget, options);
}

void TextAtlasReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  using namespace text_atlas_reader_detail;
  auto* text = dynamic_cast<kite::ui::TextAtlas*>(widget);
  if (text == nullptr) return;

  // beginBasicProperties and endBasicProperties bracket the child scan; keys handled by
  // setBasicPropertyFromBinary return early and never reach the character-map keys below.
  beginBasicProperties(text);
  std::string stringValue;
  std::string charMapFile;
  std::string startCharMap;
  float itemWidth = kDefaultItemWidth;
  float itemHeight = kDefaultItemHeight;
  int resourceType = 0;
  forEachBinaryChild(loader, options, [&](KiteBinaryNode* child, const std::string& key, const char* value) {
    if (setBasicPropertyFromBinary(text, loader, child, key, value, CommonKeys::EXTENDED)) return;
    if (key == "stringValue") {
      stringValue = value;
    } else if (key == "charMapFileData") {
      const auto type = getResourceTypeFromBinary(loader, child);
      resourceType = static_cast<int>(type);
      // If several charMapFileData children appear, the last one's type and path are used.
      charMapFile = getResourcePathFromBinary(loader, child, type);
    } else if (key == "itemWidth") {
      itemWidth = textToFloat(value);
    } else if (key == "itemHeight") {
      itemHeight = textToFloat(value);
    } else if (key == "startCharMap") {
      startCharMap = value;
    }
  });
  if (resourceType == 0) {
    text->setProperty(stringValue, charMapFile, kite::utils::toIntSaturated(itemWidth),
                      kite::utils::toIntSaturated(itemHeight), startCharMap);
  }
  endBasicProperties(text);
}

}  // namespace editor
