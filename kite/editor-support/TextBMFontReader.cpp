/*
 * Reads bitmap-font texts from four export forms. The XML path stores the text and the .fnt file
 * in a TextBMFontOptions table. The flatbuffers path reads that table back and tries the font in
 * the font atlas cache through fontAtlasBuilds before giving it to the widget. Each atlas tried
 * this way is recorded in a process-wide set that keepsFontAtlas queries. The JSON and binary
 * forms set the font and text directly, each bracketed by the shared WidgetReader steps.
 */
#include "editor-support/TextBMFontReader.h"

#include <tinyxml2.h>

#include <unordered_set>

#include "2d/FontAtlasCache.h"
#include "base/ObjectFactory.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/ResourceDataXml.h"
#include "ui/TextBMFont.h"

namespace editor {

namespace text_bmfont_reader_detail {

// Built at static initialisation, these give the object factory the "TextBMFontReader" creator and
// give the verifier its check for "TextBMFont" tables.
const kite::ObjectFactory::TInfo textBMFontReaderTypeInfo("TextBMFontReader", &TextBMFontReader::createInstance);
const KsbVerifier::Registration textBMFontOptionsVerify("TextBMFont",
                                                        &KsbVerifier::verifyOptions<flatbuffers::TextBMFontOptions>);

// The atlases the reader holds one reference to. Never destroyed: the
// references stay reachable to the end.
std::unordered_set<const kite::FontAtlas*>& keptAtlases() {
  // A function-local static pointer: the set is made on the first call, and its heap allocation is
  // never freed, so it outlives any static destructors.
  static auto* atlases = new std::unordered_set<const kite::FontAtlas*>();
  return *atlases;
}

// Asks the font atlas cache for the font's atlas and keeps one reference
// to each atlas so tried, so a tried font stays cached for the process.
bool fontAtlasBuilds(const std::string& path) {
  kite::FontAtlas* atlas = kite::FontAtlasCache::getFontAtlasFNT(path, kite::Vec2::ZERO);
  if (atlas == nullptr) return false;
  // One kept reference per atlas is enough to keep it cached.
  if (!keptAtlases().insert(atlas).second) kite::FontAtlasCache::releaseFontAtlas(atlas);
  return true;
}

}  // namespace text_bmfont_reader_detail

TextBMFontReader* TextBMFontReader::getInstance() { return readerInstance<TextBMFontReader>(); }

kite::Ref* TextBMFontReader::createInstance() { return getInstance(); }

bool TextBMFontReader::keepsFontAtlas(const kite::FontAtlas* atlas) {
  // Only a lookup in the kept set; it takes no reference and changes nothing.
  return text_bmfont_reader_detail::keptAtlases().count(atlas) != 0;
}

flatbuffers::Offset<flatbuffers::Table> TextBMFontReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  const auto widgetOptions = createCommonOptionsWithFlatBuffers(objectData, builder);

  std::string text = "Fnt Text Label";
  ResourceDataXml font;
  if (objectData != nullptr) {
    // Attribute returns null when LabelText is absent, which leaves the default text in place.
    if (const char* labelText = objectData->Attribute("LabelText")) text = labelText;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
      // The font is always a file: "Type" is not read.
      if (std::string(child->Name()) == "LabelBMFontFile_CNB") font.read(child, [](const std::string&) { return 0; });
    }
  }

  const auto fileNameData = font.write(*builder);
  const auto textString = builder->CreateString(text);
  const auto options = flatbuffers::CreateTextBMFontOptions(*builder, widgetOptions, fileNameData, textString);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void TextBMFontReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* textBMFontOptions) {
  auto* text = dynamic_cast<kite::ui::TextBMFont*>(node);
  if (text == nullptr || textBMFontOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::TextBMFontOptions>(textBMFontOptions);

  const flatbuffers::ResourceData* font = options->fileNameData();
  // When the check on the texts fails, the method returns before anything is applied, including
  // the common widget options.
  if (!ksb::drawCopiedTexts({options->text(), font != nullptr ? font->path() : nullptr})) return;
  if (font != nullptr && font->resourceType() == 0) {
    const std::string path = ksb::str(font->path());
    // The file must exist and its atlas must build in the cache, so setFntFile is never called
    // with a font the cache could not load.
    if (kite::FileUtils::getInstance()->isFileExist(path) && text_bmfont_reader_detail::fontAtlasBuilds(path)) {
      text->setFntFile(path);
    }
  }
  // Kept even without a font: it shows once a font is set.
  text->setString(ksb::str(options->text()));
  setCommonPropsWithFlatBuffers(text, options->widgetOptions());
  text->ignoreContentAdaptWithSize(true);
}

kite::Node* TextBMFontReader::createNodeWithFlatBuffers(const flatbuffers::Table* textBMFontOptions) {
  kite::ui::TextBMFont* text = kite::ui::TextBMFont::create();
  if (text != nullptr) setPropsWithFlatBuffers(text, textBMFontOptions);
  return text;
}

void TextBMFontReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  WidgetReader::setPropsFromJsonDictionary(widget, options);
  auto* text = dynamic_cast<kite::ui::TextBMFont*>(widget);
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (text == nullptr || dict == nullptr) return;

  const rapidjson::Value& font = dict->getSubDictionaryJson(options, "fileNameData");
  const char* path = dict->getStringValueJson(font, "path");
  // JSON paths are relative and joined to guiFilePath(); a missing "text" key gives "Text Label".
  if (dict->getIntValueJson(font, "resourceType") == 0 && path != nullptr) text->setFntFile(guiFilePath() + path);
  text->setString(dict->getStringValueJson(options, "text", "Text Label"));
  setColorPropsFromJsonDictionary(widget, options);
}

void TextBMFontReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  auto* text = dynamic_cast<kite::ui::TextBMFont*>(widget);
  if (text == nullptr) return;

  beginBasicProperties(text);
  // Each key is applied as soon as it is read, so the font and the text are set in the order they
  // appear; common keys are taken by setBasicPropertyFromBinary first.
  forEachBinaryChild(loader, options, [&](KiteBinaryNode* child, const std::string& key, const char* value) {
    if (setBasicPropertyFromBinary(text, loader, child, key, value, CommonKeys::EXTENDED)) return;
    if (key == "fileNameData") {
      const auto type = getResourceTypeFromBinary(loader, child);
      // Non-local font resources are ignored.
      if (type == kite::ui::Widget::TextureResType::LOCAL) text->setFntFile(getResourcePathFromBinary(loader, child, type));
    } else if (key == "text") {
      text->setString(value);
    }
  });
  endBasicProperties(text);
}

}  // namespace editor
