/*
 * Reads text widgets from the editor's exports along four paths: XML into a TextOptions
 * flatbuffer, that table onto a live ui::Text, a JSON dictionary, and the binary loader's keys.
 * The XML path lets TextEffectsXml claim the outline and shadow attributes and colour children
 * before it handles the rest. The other paths wrap all text changes in beginLabelChanges and
 * endLabelChanges, so the label is rebuilt once. fontNameBesideLayout resolves older exports' font
 * names against the layout file's folder, and the alignment helpers turn editor names into the 0–2
 * codes stored in the table.
 */
#include "editor-support/TextReader.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/ObjectFactory.h"
#include "editor-support/CommonOptionsXml.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/GUIReader.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/ResourceDataXml.h"
#include "editor-support/TextEffectsXml.h"
#include "ui/Text.h"

namespace editor {

namespace text_reader_detail {

// Static registrations: the object factory can build this reader by name, and KsbVerifier checks
// tables stored under "Text" as TextOptions.
const kite::ObjectFactory::TInfo textReaderTypeInfo("TextReader", &TextReader::createInstance);
const KsbVerifier::Registration textOptionsVerify("Text", &KsbVerifier::verifyOptions<flatbuffers::TextOptions>);

using kite::TextHAlignment;
using kite::TextVAlignment;

// The editor's alignment texts; an unknown text leaves `alignment` as it is.
void readHorizontalAlignment(const std::string& text, int* alignment) {
  // Example: "HT_Right" stores 2, and any other text leaves the caller's default of 0 in place.
  if (text == "HT_Left") *alignment = 0;
  else if (text == "HT_Center") *alignment = 1;
  else if (text == "HT_Right") *alignment = 2;
}

void readVerticalAlignment(const std::string& text, int* alignment) {
  if (text == "VT_Top") *alignment = 0;
  else if (text == "VT_Center") *alignment = 1;
  else if (text == "VT_Bottom") *alignment = 2;
}

}  // namespace text_reader_detail

TextReader* TextReader::getInstance() { return readerInstance<TextReader>(); }

kite::Ref* TextReader::createInstance() { return getInstance(); }

std::string TextReader::fontNameBesideLayout(const std::string& name) {
  // No name names no file, not the layout's folder.
  if (name.empty()) return name;
  // Without a GUIReader the prefix is empty, so the name is tested as a path on its own.
  const GUIReader* guiReader = GUIReader::getInstance();
  const std::string besideLayout = (guiReader != nullptr ? guiReader->getFilePath() : std::string()) + name;
  // Example: name "f.ttf" with layout path "ui/" returns "ui/f.ttf" when that file exists, and
  // "f.ttf" otherwise.
  return kite::FileUtils::getInstance()->isFileExist(besideLayout) ? besideLayout : name;
}

flatbuffers::Offset<flatbuffers::Table> TextReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // The common widget table is built first because its offset is an argument of the TextOptions
  // table.
  const auto widgetOptions = createCommonOptionsWithFlatBuffers(objectData, builder);

  std::string fontName;
  std::string text = "Text Label";
  int fontSize = 20;
  int areaWidth = 0, areaHeight = 0;
  int hAlignment = 0, vAlignment = 0;
  bool touchScaleEnabled = false;
  bool isCustomSize = false;
  // Starts at the header defaults: outline size 1, opaque black colours, shadow offset (2, -2) and
  // blur 0.
  TextEffectsXml effects;
  const tinyxml2::XMLAttribute* attribute = objectData != nullptr ? objectData->FirstAttribute() : nullptr;
  for (; attribute != nullptr; attribute = attribute->Next()) {
    const std::string name = attribute->Name();
    const char* value = attribute->Value();
    // Effect attributes are claimed first, so a name TextEffectsXml knows never reaches the list
    // below; unknown names are ignored.
    if (effects.readAttribute(name, value)) continue;
    if (name == "TouchScaleChangeAble") touchScaleEnabled = isEditorTrue(value);
    else if (name == "LabelText") text = value;
    else if (name == "FontSize") fontSize = std::atoi(value);
    else if (name == "FontName") fontName = value;
    else if (name == "AreaWidth") areaWidth = std::atoi(value);
    else if (name == "AreaHeight") areaHeight = std::atoi(value);
    else if (name == "HorizontalAlignmentType") text_reader_detail::readHorizontalAlignment(value, &hAlignment);
    else if (name == "VerticalAlignmentType") text_reader_detail::readVerticalAlignment(value, &vAlignment);
    else if (name == "IsCustomSize") isCustomSize = isEditorTrue(value);
  }

  // The font file is always a plain file: its "Type" plays no part.
  ResourceDataXml font;
  const tinyxml2::XMLElement* child = objectData != nullptr ? objectData->FirstChildElement() : nullptr;
  for (; child != nullptr; child = child->NextSiblingElement()) {
    // Every other child goes to the effects reader, which takes only "OutlineColor" and
    // "ShadowColor" and ignores the rest.
    if (std::strcmp(child->Name(), "FontResource") == 0) font.read(child, [](const std::string&) { return 0; });
    else effects.readChild(child);
  }

  // Sub-objects and strings must be finished before CreateTextOptions begins the table. The
  // colours are structs, passed by pointer and stored inline.
  const auto fontData = font.write(*builder);
  const auto fontNameString = builder->CreateString(fontName);
  const auto textString = builder->CreateString(text);
  const auto options = flatbuffers::CreateTextOptions(
      *builder, widgetOptions, fontData, fontNameString, fontSize, textString, areaWidth, areaHeight, hAlignment,
      vAlignment, touchScaleEnabled, isCustomSize, effects.outlineEnabled, &effects.outlineColor, effects.outlineSize,
      effects.shadowEnabled, &effects.shadowColor, effects.shadowOffsetX, effects.shadowOffsetY,
      effects.shadowBlurRadius);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void TextReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* textOptions) {
  auto* label = dynamic_cast<kite::ui::Text*>(node);
  if (label == nullptr || textOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::TextOptions>(textOptions);

  const flatbuffers::ResourceData* fontResource = options->fontResource();
  // When ksb::drawCopiedTexts rejects the strings, nothing is applied, not even touch scale or the
  // common props.
  if (!ksb::drawCopiedTexts(
          {options->text(), options->fontName(), fontResource != nullptr ? fontResource->path() : nullptr})) {
    return;
  }
  label->setTouchScaleChangeEnabled(options->touchScaleEnable());
  // The whole text, colour and effects included, is set before it is
  // measured.
  label->beginLabelChanges();
  label->setString(ksb::str(options->text()));
  label->setFontSize(options->fontSize());
  label->setFontName(ksb::str(options->fontName()));
  const kite::Size area(static_cast<float>(options->areaWidth()), static_cast<float>(options->areaHeight()));
  // A stored 0×0 box means none, so the label keeps its own text area; a 100×0 box is applied as
  // given.
  if (!area.equals(kite::Size::ZERO)) label->setTextAreaSize(area);
  // The 0–2 codes from the XML path are cast straight to the engine's alignment enums.
  label->setTextHorizontalAlignment(static_cast<text_reader_detail::TextHAlignment>(options->hAlignment()));
  label->setTextVerticalAlignment(static_cast<text_reader_detail::TextVAlignment>(options->vAlignment()));
  // A font file that exists replaces the font name.
  if (const flatbuffers::ResourceData* font = options->fontResource()) {
    const std::string fontPath = ksb::str(font->path());
    if (!fontPath.empty() && kite::FileUtils::getInstance()->isFileExist(fontPath)) label->setFontName(fontPath);
  }
  // An effect needs both its switch and its colour; a switched-on effect with no stored colour is
  // not applied.
  if (options->outlineEnabled() && options->outlineColor() != nullptr) {
    label->enableOutline(colorFromKsb(*options->outlineColor()), options->outlineSize());
  }
  if (options->shadowEnabled() && options->shadowColor() != nullptr) {
    label->enableShadow(colorFromKsb(*options->shadowColor()),
                        kite::Size(options->shadowOffsetX(), options->shadowOffsetY()), options->shadowBlurRadius());
  }
  // The stored colour tints the glyphs, not the node.
  const flatbuffers::WidgetOptions* widgetOptions = options->widgetOptions();
  if (const flatbuffers::Color* color = widgetOptions != nullptr ? widgetOptions->color() : nullptr) {
    label->setTextColor(colorFromKsb(*color));
  }
  label->endLabelChanges();

  // setCommonPropsWithFlatBuffers may change the node colour from the same stored colour. Saving
  // and restoring it keeps that colour on the glyphs only.
  const kite::Color3B nodeColor = label->getColor();
  setCommonPropsWithFlatBuffers(label, widgetOptions);
  label->setColor(nodeColor);

  label->setUnifySizeEnabled(false);
  // Example: isCustomSize false turns adaptation on, so the label sizes itself to its text and the
  // stored size below is skipped.
  label->ignoreContentAdaptWithSize(!options->isCustomSize());
  if (!label->isIgnoreContentAdaptWithSize()) {
    if (const flatbuffers::SizeData* size = widgetOptions != nullptr ? widgetOptions->size() : nullptr) {
      label->setContentSize(kite::Size(size->width(), size->height()));
    }
  }
}

// With a null table the new label keeps ui::Text's own defaults.
kite::Node* TextReader::createNodeWithFlatBuffers(const flatbuffers::Table* textOptions) {
  kite::ui::Text* label = kite::ui::Text::create();
  if (label != nullptr) setPropsWithFlatBuffers(label, textOptions);
  return label;
}

void TextReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  // Shared widget keys come first; the text keys below are batched so the label is laid out once.
  WidgetReader::setPropsFromJsonDictionary(widget, options);
  auto* label = dynamic_cast<kite::ui::Text*>(widget);
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (label == nullptr || dict == nullptr) return;

  label->setTouchScaleChangeEnabled(dict->getBooleanValueJson(options, "touchScaleEnable"));
  label->beginLabelChanges();
  label->setString(dict->getStringValueJson(options, "text", "Text Label"));
  label->setFontSize(dict->getIntValueJson(options, "fontSize", 20));
  label->setFontName(fontNameBesideLayout(dict->getStringValueJson(options, "fontName", "")));
  // The area is set only when both sizes are present, and each alignment only when its key exists.
  if (dict->checkObjectExistJson(options, "areaWidth") && dict->checkObjectExistJson(options, "areaHeight")) {
    label->setTextAreaSize(
        kite::Size(dict->getFloatValueJson(options, "areaWidth"), dict->getFloatValueJson(options, "areaHeight")));
  }
  if (dict->checkObjectExistJson(options, "hAlignment")) {
    label->setTextHorizontalAlignment(
        static_cast<text_reader_detail::TextHAlignment>(dict->getIntValueJson(options, "hAlignment")));
  }
  if (dict->checkObjectExistJson(options, "vAlignment")) {
    label->setTextVerticalAlignment(
        static_cast<text_reader_detail::TextVAlignment>(dict->getIntValueJson(options, "vAlignment")));
  }
  label->endLabelChanges();
  setColorPropsFromJsonDictionary(widget, options);
}

void TextReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  auto* label = dynamic_cast<kite::ui::Text*>(widget);
  if (label == nullptr) return;

  beginBasicProperties(label);
  // The text is set after every other key, in one go, whatever their order.
  std::optional<std::string> string;
  std::optional<int> fontSize;
  std::optional<std::string> fontName;
  std::optional<float> areaWidth;
  std::optional<float> areaHeight;
  std::optional<int> hAlignment;
  std::optional<int> vAlignment;
  forEachBinaryChild(loader, options, [&](KiteBinaryNode* child, const std::string& key, const char* value) {
    // Shared widget keys are handled by the helper as they arrive; only keys it declines reach the
    // text keys.
    if (setBasicPropertyFromBinary(label, loader, child, key, value, CommonKeys::EXTENDED)) return;
    const std::string text = value;
    if (key == "touchScaleEnable") {
      label->setTouchScaleChangeEnabled(textToBool(text));
    } else if (key == "text") {
      string = text;
    } else if (key == "fontSize") {
      fontSize = textToInt(text);
    } else if (key == "fontName") {
      // The font is resolved against the layout folder as it is read, so the stored name may
      // become a full path.
      fontName = fontNameBesideLayout(text);
    } else if (key == "areaWidth") {
      areaWidth = textToFloat(text);
    } else if (key == "areaHeight") {
      areaHeight = textToFloat(text);
    } else if (key == "hAlignment") {
      hAlignment = textToInt(text);
    } else if (key == "vAlignment") {
      vAlignment = textToInt(text);
    }
  });
  label->beginLabelChanges();
  // Each optional holds the last value seen for its key, and a key absent from the node leaves the
  // label's setting untouched.
  if (string) label->setString(*string);
  if (fontSize) label->setFontSize(*fontSize);
  if (fontName) label->setFontName(*fontName);
  // A missing dimension keeps the label's current one; for example, only areaWidth 200 over a 0×0
  // area gives 200×0.
  if (areaWidth || areaHeight) {
    const kite::Size area = label->getTextAreaSize();
    label->setTextAreaSize(kite::Size(areaWidth.value_or(area.width), areaHeight.value_or(area.height)));
  }
  if (hAlignment) label->setTextHorizontalAlignment(static_cast<text_reader_detail::TextHAlignment>(*hAlignment));
  if (vAlignment) label->setTextVerticalAlignment(static_cast<text_reader_detail::TextVAlignment>(*vAlignment));
  label->endLabelChanges();
  endBasicProperties(label);
}

}  // namespace editor
