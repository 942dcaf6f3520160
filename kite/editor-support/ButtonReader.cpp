/*
 * Reads buttons in four export forms: editor XML into a flatbuffers::ButtonOptions table, that
 * table onto a live kite::ui::Button, and the older JSON and binary key lists. Each path applies
 * the shared widget part through WidgetReader helpers, loads the three state images and sets the
 * title between beginTitleChanges and endTitleChanges. Nine-slice mode decides which size wins:
 * with it off the widget size is used, and with it on the cap insets and nine-slice size are used.
 * The reader is a singleton that registers itself with the object factory and the binary verifier
 * during static initialisation.
 */
#include "editor-support/ButtonReader.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "2d/Label.h"
#include "base/ObjectFactory.h"
#include "editor-support/CommonOptionsXml.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NineSliceXml.h"
#include "editor-support/ResourceDataXml.h"
#include "editor-support/TextEffectsXml.h"
#include "ui/Button.h"

namespace editor {

namespace button_reader_detail {

const kite::ObjectFactory::TInfo buttonReaderTypeInfo("ButtonReader", &ButtonReader::createInstance);
const KsbVerifier::Registration buttonOptionsVerify("Button", &KsbVerifier::verifyOptions<flatbuffers::ButtonOptions>);

using kite::ui::Button;
using TextureResType = kite::ui::Widget::TextureResType;

}  // namespace button_reader_detail

// Made on first use by readerInstance, which the friend declaration lets reach the protected
// constructor.
ButtonReader* ButtonReader::getInstance() { return readerInstance<ButtonReader>(); }

kite::Ref* ButtonReader::createInstance() { return getInstance(); }

// Delegates to the serializer singleton, so XML type texts map to the same numbers the serializer
// writes.
int ButtonReader::getResourceType(const std::string& key) {
  return FlatBuffersSerialize::getInstance()->getResourceType(key);
}

flatbuffers::Offset<flatbuffers::Table> ButtonReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  // The widget part is built first; its offset must exist before CreateButtonOptions builds the
  // table.
  const auto widgetOptions = createCommonOptionsWithFlatBuffers(objectData, builder);

  NineSliceXml nineSlice;
  std::string text;
  std::string fontName;
  // These defaults hold when an attribute is absent: font size 14 and the display state on.
  int fontSize = 14;
  bool displayState = true;
  TextEffectsXml effects;
  const tinyxml2::XMLAttribute* attribute = objectData != nullptr ? objectData->FirstAttribute() : nullptr;
  for (; attribute != nullptr; attribute = attribute->Next()) {
    const std::string name = attribute->Name();
    const char* value = attribute->Value();
    // Nine-slice and text-effect attributes are offered first, and one that is claimed skips the
    // button keys; attributes nobody knows are ignored.
    if (nineSlice.readAttribute(name, value) || effects.readAttribute(name, value)) continue;
    // atoi turns a non-numeric FontSize into 0.
    if (name == "ButtonText") text = value;
    else if (name == "FontSize") fontSize = std::atoi(value);
    else if (name == "FontName") fontName = value;
    else if (name == "DisplayState") displayState = isEditorTrue(value);
  }

  // The title colour starts white, and each channel is read on its own, so a channel that
  // readByteAttribute does not set keeps 255.
  uint8_t textR = 255, textG = 255, textB = 255;
  ResourceDataXml normal, pressed, disabled, font;
  const auto resourceTypeOf = [this](const std::string& type) { return getResourceType(type); };
  const tinyxml2::XMLElement* child = objectData != nullptr ? objectData->FirstChildElement() : nullptr;
  for (; child != nullptr; child = child->NextSiblingElement()) {
    const std::string name = child->Name();
    if (name == "Size") {
      nineSlice.readSize(child);
    } else if (name == "TextColor") {
      readByteAttribute(child, "R", &textR);
      readByteAttribute(child, "G", &textG);
      readByteAttribute(child, "B", &textB);
    } else if (name == "NormalFileData" || name == "PressedFileData" || name == "DisabledFileData") {
      // One branch serves all three state images and picks the target by element name.
      ResourceDataXml& image = name == "NormalFileData" ? normal : name == "PressedFileData" ? pressed : disabled;
      image.read(child, resourceTypeOf);
      // Each image's sprite sheet is added to the builder right after that image is read.
      image.addSpriteSheet(*builder);
    } else if (name == "FontResource") {
      font.read(child, resourceTypeOf);
    } else {
      // Any other child element goes to the effects reader.
      effects.readChild(child);
    }
  }

  // All sub-tables and strings are created before CreateButtonOptions, as flatbuffers needs them
  // finished outside the table.
  const auto normalData = normal.write(*builder);
  const auto pressedData = pressed.write(*builder);
  const auto disabledData = disabled.write(*builder);
  const auto fontData = font.write(*builder);
  const auto textString = builder->CreateString(text);
  const auto fontNameString = builder->CreateString(fontName);
  // The first colour component is always 255; the rest come from TextColor.
  const flatbuffers::Color textColor(255, textR, textG, textB);
  const flatbuffers::CapInsets capInsets = nineSlice.capInsets();
  const flatbuffers::SizeData scale9Size = nineSlice.size();
  const auto options = flatbuffers::CreateButtonOptions(
      *builder, widgetOptions, normalData, pressedData, disabledData, fontData, textString, fontNameString, fontSize,
      &textColor, &capInsets, &scale9Size, nineSlice.enabled,
      displayState, effects.outlineEnabled, &effects.outlineColor, effects.outlineSize, effects.shadowEnabled,
      &effects.shadowColor, effects.shadowOffsetX, effects.shadowOffsetY, effects.shadowBlurRadius);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void ButtonReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* buttonOptions) {
  using button_reader_detail::Button;
  using button_reader_detail::TextureResType;
  auto* button = dynamic_cast<Button*>(node);
  // A node of another type or a null table leaves the button as it is.
  if (button == nullptr || buttonOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::ButtonOptions>(buttonOptions);
  const bool scale9Enabled = options->scale9Enabled();
  const bool displayState = options->displayState();

  // Nine-slice mode is set before any texture is loaded.
  button->setScale9Enabled(scale9Enabled);
  loadImageIfPresent(options->normalData(),
                     [button](const std::string& path, TextureResType type) { button->loadTextureNormal(path, type); });
  loadImageIfPresent(options->pressedData(), [button](const std::string& path, TextureResType type) {
    button->loadTexturePressed(path, type);
  });
  loadImageIfPresent(options->disabledData(), [button](const std::string& path, TextureResType type) {
    button->loadTextureDisabled(path, type);
  });

  const flatbuffers::ResourceData* fontResource = options->fontResource();
  // If ksb::drawCopiedTexts returns false for the text, the font name or the font path, the method
  // stops here: images are loaded, but the title, state and sizes are not applied.
  if (!ksb::drawCopiedTexts(
          {options->text(), options->fontName(), fontResource != nullptr ? fontResource->path() : nullptr})) {
    return;
  }
  // The whole title, effects included, is set before it is measured.
  button->beginTitleChanges();
  button->setTitleText(ksb::str(options->text()));
  if (const flatbuffers::Color* color = options->textColor()) {
    button->setTitleColor(kite::Color3B(color->r(), color->g(), color->b()));
  }
  button->setTitleFontSize(static_cast<float>(options->fontSize()));
  button->setTitleFontName(ksb::str(options->fontName()));
  // A font file that exists overrides the font name.
  if (const flatbuffers::ResourceData* font = options->fontResource()) {
    const std::string fontPath = ksb::str(font->path());
    // An empty or missing font file keeps the font name set just before.
    if (!fontPath.empty() && kite::FileUtils::getInstance()->isFileExist(fontPath)) button->setTitleFontName(fontPath);
  }
  if (kite::Label* title = button->getTitleRenderer()) {
    // Outline and shadow each need both their flag and a colour; the shadow offset goes in as a
    // Size, x then y.
    if (options->outlineEnabled() && options->outlineColor() != nullptr) {
      title->enableOutline(colorFromKsb(*options->outlineColor()), options->outlineSize());
    }
    if (options->shadowEnabled() && options->shadowColor() != nullptr) {
      title->enableShadow(colorFromKsb(*options->shadowColor()),
                          kite::Size(options->shadowOffsetX(), options->shadowOffsetY()), options->shadowBlurRadius());
    }
  }
  button->endTitleChanges();

  // A false displayState makes the button both dim and disabled.
  button->setBright(displayState);
  button->setEnabled(displayState);

  const flatbuffers::WidgetOptions* widgetOptions = options->widgetOptions();
  // The widget part is applied after the title, and the size branch below runs after it, so that
  // branch sets the final content size.
  setCommonPropsWithFlatBuffers(button, widgetOptions);

  // Without nine-slice, the widget's stored size becomes the content size; with it, unify-size and
  // content adaptation are turned off first, then the cap insets and the nine-slice size are
  // applied.
  if (!scale9Enabled) {
    if (const flatbuffers::SizeData* size = widgetOptions != nullptr ? widgetOptions->size() : nullptr) {
      button->setContentSize(kite::Size(size->width(), size->height()));
    }
  } else {
    button->setUnifySizeEnabled(false);
    button->ignoreContentAdaptWithSize(false);
    if (const flatbuffers::CapInsets* insets = options->capInsets()) {
      button->setCapInsets(kite::Rect(insets->x(), insets->y(), insets->width(), insets->height()));
    }
    if (const flatbuffers::SizeData* size = options->scale9Size()) {
      button->setContentSize(kite::Size(size->width(), size->height()));
    }
  }
  // Brightness is set once more, last, so it holds after the common props and size changes.
  button->setBright(displayState);
}

kite::Node* ButtonReader::createNodeWithFlatBuffers(const flatbuffers::Table* buttonOptions) {
  kite::ui::Button* button = kite::ui::Button::create();
  // A failed create returns null without applying anything.
  if (button != nullptr) setPropsWithFlatBuffers(button, buttonOptions);
  return button;
}

void ButtonReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  using button_reader_detail::TextureResType;
  // The base widget keys are applied first, and the colour props run at the very end.
  WidgetReader::setPropsFromJsonDictionary(widget, options);
  auto* button = dynamic_cast<kite::ui::Button*>(widget);
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (button == nullptr || dict == nullptr) return;

  const bool scale9Enabled = dict->getBooleanValueJson(options, "scale9Enable");
  button->setScale9Enabled(scale9Enabled);
  const char* const imageKeys[] = {"normalData", "pressedData", "disabledData"};
  // Index 0, 1 and 2 follow imageKeys: normal, pressed, disabled; each image loads even when its
  // sub-dictionary is absent, with the type and path the helpers return for it.
  for (int i = 0; i < 3; ++i) {
    const rapidjson::Value& resource = dict->getSubDictionaryJson(options, imageKeys[i]);
    const auto type = static_cast<TextureResType>(dict->getIntValueJson(resource, "resourceType"));
    const std::string path = getResourcePathFromJson(resource, "path", type);
    if (i == 0) button->loadTextureNormal(path, type);
    else if (i == 1) button->loadTexturePressed(path, type);
    else button->loadTextureDisabled(path, type);
  }
  // Cap insets are read only with nine-slice on, and the size is set only when both scale9Width
  // and scale9Height exist, so one alone is ignored.
  if (scale9Enabled) {
    button->setCapInsets(
        kite::Rect(dict->getFloatValueJson(options, "capInsetsX"), dict->getFloatValueJson(options, "capInsetsY"),
                   dict->getFloatValueJson(options, "capInsetsWidth"),
                   dict->getFloatValueJson(options, "capInsetsHeight")));
    if (dict->checkObjectExistJson(options, "scale9Width") && dict->checkObjectExistJson(options, "scale9Height")) {
      button->setContentSize(kite::Size(dict->getFloatValueJson(options, "scale9Width"),
                                        dict->getFloatValueJson(options, "scale9Height")));
    }
  }
  button->beginTitleChanges();
  // A missing text key leaves the title text as it was.
  if (const char* text = dict->getStringValueJson(options, "text")) button->setTitleText(text);
  // Missing colour channels default to 255, the font size to 14 and the font name to empty.
  button->setTitleColor(kite::Color3B(static_cast<uint8_t>(dict->getIntValueJson(options, "textColorR", 255)),
                                      static_cast<uint8_t>(dict->getIntValueJson(options, "textColorG", 255)),
                                      static_cast<uint8_t>(dict->getIntValueJson(options, "textColorB", 255))));
  button->setTitleFontSize(static_cast<float>(dict->getIntValueJson(options, "fontSize", 14)));
  button->setTitleFontName(dict->getStringValueJson(options, "fontName", ""));
  button->endTitleChanges();
  setColorPropsFromJsonDictionary(widget, options);
}

void ButtonReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  WidgetReader::setPropsFromBinary(widget, loader, options);
  auto* button = dynamic_cast<kite::ui::Button*>(widget);
  if (button == nullptr) return;

  // Paired with endBasicProperties, which runs only after the title has been set.
  beginBasicProperties(button);
  // The title is set after every other key, in one go, whatever their order.
  std::optional<std::string> titleText;
  std::optional<float> titleFontSize;
  std::optional<std::string> titleFontName;
  kite::Color3B titleColor(255, 255, 255);
  kite::Rect capInsets;
  kite::Size scale9Size;
  forEachBinaryChild(loader, options, [&](KiteBinaryNode* child, const std::string& key, const char* value) {
    // Keys in the shared basic set (CommonKeys::EXTENDED) are taken first; the rest are matched as
    // button keys, and unknown keys are dropped.
    if (setBasicPropertyFromBinary(button, loader, child, key, value, CommonKeys::EXTENDED)) return;
    const std::string text = value;
    if (key == "scale9Enable") {
      // scale9Enable is applied as soon as it is met, unlike the title values, which wait.
      button->setScale9Enabled(textToBool(text));
    } else if (key == "normalData" || key == "pressedData" || key == "disabledData") {
      const auto type = getResourceTypeFromBinary(loader, child);
      const std::string path = getResourcePathFromBinary(loader, child, type);
      // Images load at once, in the order their keys appear.
      if (key == "normalData") button->loadTextureNormal(path, type);
      else if (key == "pressedData") button->loadTexturePressed(path, type);
      else button->loadTextureDisabled(path, type);
    } else if (key == "text") {
      titleText = text;
    } else if (key == "capInsetsX") {
      capInsets.origin.x = textToFloat(text);
    } else if (key == "capInsetsY") {
      capInsets.origin.y = textToFloat(text);
    } else if (key == "capInsetsWidth") {
      capInsets.size.width = textToFloat(text);
    } else if (key == "capInsetsHeight") {
      capInsets.size.height = textToFloat(text);
    } else if (key == "scale9Width") {
      scale9Size.width = textToFloat(text);
    } else if (key == "scale9Height") {
      scale9Size.height = textToFloat(text);
    } else if (key == "textColorR") {
      // The textToInt result is cast to a byte, so 300 becomes 44.
      titleColor.r = static_cast<uint8_t>(textToInt(text));
    } else if (key == "textColorG") {
      titleColor.g = static_cast<uint8_t>(textToInt(text));
    } else if (key == "textColorB") {
      titleColor.b = static_cast<uint8_t>(textToInt(text));
    } else if (key == "fontSize") {
      titleFontSize = textToFloat(text);
    } else if (key == "fontName") {
      titleFontName = text;
    }
  });
  // Only title keys that appeared are applied; the colour is always set, and stays white when no
  // channel key came.
  button->beginTitleChanges();
  if (titleText) button->setTitleText(*titleText);
  if (titleFontSize) button->setTitleFontSize(*titleFontSize);
  if (titleFontName) button->setTitleFontName(*titleFontName);
  button->setTitleColor(titleColor);
  button->endTitleChanges();
  endBasicProperties(button);

  // This uses the button's current nine-slice state; insets or size keys that never appeared leave
  // those values default-constructed.
  if (button->isScale9Enabled()) {
    button->setCapInsets(capInsets);
    button->setContentSize(scale9Size);
  }
}

}  // namespace editor
