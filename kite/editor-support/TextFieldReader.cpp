/*
 * Reads text fields from the editor's exports along four paths: XML into a TextFieldOptions
 * flatbuffer, that table onto a live TextField, a JSON dictionary, and the binary loader's key
 * list. The XML path gathers attributes into TextFieldXml and the font file into a
 * ResourceDataXml, then serialises every string before the table. The flatbuffer path checks the
 * table's strings with ksb::drawCopiedTexts before it touches the field. Each path routes the
 * shared widget part through WidgetReader's helpers: common options first for XML, common props
 * after the field's own for the table, the base JSON reader first, and begin/end basic properties
 * around the binary keys.
 */
#include "editor-support/TextFieldReader.h"

#include <tinyxml2.h>

#include <cstdlib>

#include "2d/Label.h"
#include "base/ObjectFactory.h"
#include "editor-support/CommonOptionsXml.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/ResourceDataXml.h"
#include "ui/TextField.h"

namespace editor {

namespace text_field_reader_detail {

// Static registrations: the object factory can build this reader by name, and KsbVerifier checks
// tables stored under "TextField" as TextFieldOptions.
const kite::ObjectFactory::TInfo textFieldReaderTypeInfo("TextFieldReader", &TextFieldReader::createInstance);
const KsbVerifier::Registration textFieldOptionsVerify("TextField",
                                                       &KsbVerifier::verifyOptions<flatbuffers::TextFieldOptions>);

// What the editor's XML starts from.
struct TextFieldXml {
  // These are the defaults when the element leaves an attribute out, and they go into the table as
  // they stand.
  std::string placeHolder = "Text Field";
  std::string text;
  std::string fontName;
  std::string passwordStyleText = "*";
  int fontSize = 20;
  int maxLength = 10;
  bool maxLengthEnable = false;
  bool passwordEnable = false;
  bool isCustomSize = false;

  // Unknown attribute names are ignored. Numbers use C atoi, so "abc" gives 0 and "12px" gives 12.
  // Flags go through isEditorTrue.
  void readAttribute(const std::string& name, const char* value) {
    if (name == "PlaceHolderText") placeHolder = value;
    else if (name == "LabelText") text = value;
    else if (name == "FontSize") fontSize = std::atoi(value);
    else if (name == "FontName") fontName = value;
    else if (name == "MaxLengthEnable") maxLengthEnable = isEditorTrue(value);
    else if (name == "MaxLengthText") maxLength = std::atoi(value);
    else if (name == "PasswordEnable") passwordEnable = isEditorTrue(value);
    else if (name == "PasswordStyleText") passwordStyleText = value;
    else if (name == "IsCustomSize") isCustomSize = isEditorTrue(value);
  }
};

}  // namespace text_field_reader_detail

TextFieldReader* TextFieldReader::getInstance() { return readerInstance<TextFieldReader>(); }

kite::Ref* TextFieldReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> TextFieldReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // The common widget table is built first because its offset is an argument of the
  // TextFieldOptions table created below.
  const auto widgetOptions = createCommonOptionsWithFlatBuffers(objectData, builder);

  text_field_reader_detail::TextFieldXml field;
  ResourceDataXml font;
  // A null element yields a table of the TextFieldXml defaults and an empty font resource.
  if (objectData != nullptr) {
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
      field.readAttribute(attribute->Name(), attribute->Value());
    }
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
      // The font is always a file: "Type" is not read.
      if (std::string(child->Name()) == "FontResource") font.read(child, [](const std::string&) { return 0; });
    }
  }

  // FlatBuffers forbids building sub-objects while a table is under construction. So the font
  // table and every string are finished here, before CreateTextFieldOptions starts the outer
  // table.
  const auto fontResource = font.write(*builder);
  const auto fontName = builder->CreateString(field.fontName);
  const auto text = builder->CreateString(field.text);
  const auto placeHolder = builder->CreateString(field.placeHolder);
  const auto passwordStyleText = builder->CreateString(field.passwordStyleText);
  const auto options = flatbuffers::CreateTextFieldOptions(
      *builder, widgetOptions, fontResource, fontName, field.fontSize, text, placeHolder, field.passwordEnable,
      passwordStyleText, field.maxLengthEnable, field.maxLength, field.isCustomSize);
  // The typed offset is widened to a plain table offset at the same position in the buffer.
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void TextFieldReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* textFieldOptions) {
  auto* field = dynamic_cast<kite::ui::TextField*>(node);
  if (field == nullptr || textFieldOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::TextFieldOptions>(textFieldOptions);

  const flatbuffers::ResourceData* fontResource = options->fontResource();
  // When ksb::drawCopiedTexts rejects the table's strings, the field is left untouched, including
  // its common widget part.
  if (!ksb::drawCopiedTexts({options->placeHolder(), options->text(), options->fontName(), options->passwordStyleText(),
                             fontResource != nullptr ? fontResource->path() : nullptr})) {
    return;
  }
  field->setPlaceHolder(ksb::str(options->placeHolder()));
  field->setString(ksb::str(options->text()));
  field->setFontSize(options->fontSize());
  // The font name is set here, then overwritten below by the font file's path when that file
  // exists on disk.
  field->setFontName(ksb::str(options->fontName()));
  field->setMaxLengthEnabled(options->maxLengthEnable());
  // The limit and the mask text apply only when their switch is on; a disabled switch leaves the
  // field's current limit or mask in place.
  if (options->maxLengthEnable()) field->setMaxLength(options->maxLength());
  field->setPasswordEnabled(options->passwordEnable());
  if (options->passwordEnable()) field->setPasswordStyleText(ksb::text(options->passwordStyleText()));
  if (const flatbuffers::ResourceData* font = options->fontResource()) {
    const std::string path = ksb::str(font->path());
    if (!path.empty() && kite::FileUtils::getInstance()->isFileExist(path)) field->setFontName(path);
  }
  const flatbuffers::WidgetOptions* widgetOptions = options->widgetOptions();
  setCommonPropsWithFlatBuffers(field, widgetOptions);

  // A loaded text field always keeps the stored custom size.
  field->setUnifySizeEnabled(false);
  field->ignoreContentAdaptWithSize(false);
  // Inside the fixed box, lines may break without spaces. With no size in the common table, the
  // field keeps whatever size setCommonPropsWithFlatBuffers left.
  if (!field->isIgnoreContentAdaptWithSize()) {
    if (auto* label = dynamic_cast<kite::Label*>(field->getVirtualRenderer())) label->setLineBreakWithoutSpace(true);
    const flatbuffers::SizeData* size = widgetOptions != nullptr ? widgetOptions->size() : nullptr;
    if (size != nullptr) field->setContentSize(kite::Size(size->width(), size->height()));
  }
}

// The new field is returned even when the table is null, and then it keeps TextField's own
// defaults.
kite::Node* TextFieldReader::createNodeWithFlatBuffers(const flatbuffers::Table* textFieldOptions) {
  kite::ui::TextField* field = kite::ui::TextField::create();
  if (field != nullptr) setPropsWithFlatBuffers(field, textFieldOptions);
  return field;
}

void TextFieldReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  // The base reader applies the shared widget keys before the text field's own keys.
  WidgetReader::setPropsFromJsonDictionary(widget, options);
  auto* field = dynamic_cast<kite::ui::TextField*>(widget);
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (field == nullptr || dict == nullptr) return;

  // Unlike the other keys, the placeholder is set only when present, so a missing key keeps the
  // field's own placeholder.
  if (dict->checkObjectExistJson(options, "placeHolder")) {
    field->setPlaceHolder(dict->getStringValueJson(options, "placeHolder", "input words here"));
  }
  field->setString(dict->getStringValueJson(options, "text", "Text Tield"));
  field->setFontSize(dict->getIntValueJson(options, "fontSize", 20));
  // Example: fontName "a.ttf" with a file at guiFilePath() + "a.ttf" sets that full path;
  // otherwise the bare name is passed on.
  const std::string fontName = dict->getStringValueJson(options, "fontName", "");
  // No name names no file: the bare folder is never a font.
  const std::string besideFile = guiFilePath() + fontName;
  const bool fileBeside = !fontName.empty() && kite::FileUtils::getInstance()->isFileExist(besideFile);
  field->setFontName(fileBeside ? besideFile : fontName);
  if (dict->checkObjectExistJson(options, "touchSizeWidth") && dict->checkObjectExistJson(options, "touchSizeHeight")) {
    field->setTouchSize(kite::Size(dict->getFloatValueJson(options, "touchSizeWidth"),
                                   dict->getFloatValueJson(options, "touchSizeHeight")));
  }
  // A missing switch reads as false. The limit default of 10 and the mask default of "*" are used
  // only when their switch is on.
  const bool maxLengthEnable = dict->getBooleanValueJson(options, "maxLengthEnable");
  field->setMaxLengthEnabled(maxLengthEnable);
  if (maxLengthEnable) field->setMaxLength(dict->getIntValueJson(options, "maxLength", 10));
  const bool passwordEnable = dict->getBooleanValueJson(options, "passwordEnable");
  field->setPasswordEnabled(passwordEnable);
  if (passwordEnable) field->setPasswordStyleText(dict->getStringValueJson(options, "passwordStyleText", "*"));
  setColorPropsFromJsonDictionary(widget, options);
}

void TextFieldReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  auto* field = dynamic_cast<kite::ui::TextField*>(widget);
  if (field == nullptr) return;

  // Keys act in stored order, so a later duplicate wins, and maxLength is applied even when
  // maxLengthEnable is false or comes later.
  beginBasicProperties(field);
  forEachBinaryChild(loader, options, [&](KiteBinaryNode* child, const std::string& key, const char* value) {
    // The base helper takes the shared widget keys first. Only keys it declines reach the text
    // field's list, and unknown ones are dropped.
    if (setBasicPropertyFromBinary(field, loader, child, key, value, CommonKeys::EXTENDED)) return;
    const std::string text = value;
    if (key == "placeHolder") {
      field->setPlaceHolder(text);
    } else if (key == "text") {
      field->setString(text);
    } else if (key == "fontSize") {
      field->setFontSize(textToInt(text));
    } else if (key == "fontName") {
      field->setFontName(text);
    } else if (key == "touchSizeWidth") {
      // Each dimension keeps the other from the field's current touch size. For example, width 80
      // then height 40 gives 80×40 in either order.
      field->setTouchSize(kite::Size(textToFloat(text), field->getTouchSize().height));
    } else if (key == "touchSizeHeight") {
      field->setTouchSize(kite::Size(field->getTouchSize().width, textToFloat(text)));
    } else if (key == "maxLengthEnable") {
      field->setMaxLengthEnabled(textToBool(text));
    } else if (key == "maxLength") {
      field->setMaxLength(textToInt(text));
    } else if (key == "passwordEnable") {
      field->setPasswordEnabled(textToBool(text));
    } else if (key == "passwordStyleText") {
      field->setPasswordStyleText(text.c_str());
    }
  });
  endBasicProperties(field);
}

}  // namespace editor
