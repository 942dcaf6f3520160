/*
 * Converts loading-bar settings between the editor's forms and a live kite::ui::LoadingBar.
 * createOptionsWithFlatBuffers turns an XML element into a LoadingBarOptions table: the common
 * widget options first, then the image, percent and direction. setPropsWithFlatBuffers reads such
 * a table back onto a bar, and createNodeWithFlatBuffers makes a bar and applies a table to it.
 * The JSON and binary paths first let WidgetReader apply the shared widget part, then set the
 * image, nine-slice insets, direction and percent. The namespace-scope registrations make the
 * reader findable by name and pair "LoadingBar" tables with their verifier.
 */
#include "editor-support/LoadingBarReader.h"

#include <tinyxml2.h>

#include <cstdlib>

#include "base/ObjectFactory.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/ResourceDataXml.h"
#include "ui/LoadingBar.h"

namespace editor {

namespace loading_bar_reader_detail {

// Built during static initialization, so the object factory can hand out the singleton under
// "LoadingBarReader" before any load runs.
const kite::ObjectFactory::TInfo loadingBarReaderTypeInfo("LoadingBarReader", &LoadingBarReader::createInstance);
// Pairs the class name "LoadingBar" with the LoadingBarOptions instantiation of the verifier.
const KsbVerifier::Registration loadingBarOptionsVerify("LoadingBar",
                                                        &KsbVerifier::verifyOptions<flatbuffers::LoadingBarOptions>);

using TextureResType = kite::ui::Widget::TextureResType;
using Direction = kite::ui::LoadingBar::Direction;

// The XML path writes this percent when the element has no "ProgressInfo" attribute. The JSON path
// uses its own default of 100.
constexpr int kDefaultKsbPercent = 80;

}  // namespace loading_bar_reader_detail

LoadingBarReader* LoadingBarReader::getInstance() { return readerInstance<LoadingBarReader>(); }

kite::Ref* LoadingBarReader::createInstance() { return getInstance(); }

int LoadingBarReader::getResourceType(const std::string& key) {
  return FlatBuffersSerialize::getInstance()->getResourceType(key);
}

flatbuffers::Offset<flatbuffers::Table> LoadingBarReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  using loading_bar_reader_detail::kDefaultKsbPercent;
  // Written before the other parts because a flatbuffers table can only point at objects the
  // builder already holds.
  const auto widgetOptions = createCommonOptionsWithFlatBuffers(objectData, builder);

  int percent = kDefaultKsbPercent;
  int direction = 0;
  // A null element writes the defaults: percent 80 and direction 0.
  const tinyxml2::XMLAttribute* attribute = objectData != nullptr ? objectData->FirstAttribute() : nullptr;
  for (; attribute != nullptr; attribute = attribute->Next()) {
    const std::string name = attribute->Name();
    if (name == "ProgressType") {
      // Only the exact text "Left_To_Right" gives 0. Any other text, a misspelling included, gives
      // 1.
      direction = std::string(attribute->Value()) == "Left_To_Right" ? 0 : 1;
    } else if (name == "ProgressInfo") {
      // atoi keeps the leading integer: "45.5" gives 45, and text that does not start with a
      // number gives 0.
      percent = std::atoi(attribute->Value());
    }
  }

  ResourceDataXml image;
  const tinyxml2::XMLElement* child = objectData != nullptr ? objectData->FirstChildElement() : nullptr;
  for (; child != nullptr; child = child->NextSiblingElement()) {
    // Only "ImageFileData" children count. Each one is read into the same ResourceDataXml and adds
    // its sprite sheet to the builder.
    if (std::string(child->Name()) != "ImageFileData") continue;
    // The element's "Type" text is mapped through the serializer's rule.
    image.read(child, [this](const std::string& type) { return getResourceType(type); });
    image.addSpriteSheet(*builder);
  }

  // Written once after the loop, so a missing image child still produces texture data from the
  // untouched ResourceDataXml.
  const auto textureData = image.write(*builder);
  const auto options =
      flatbuffers::CreateLoadingBarOptions(*builder, widgetOptions, textureData, percent, direction);
  // Turns the typed offset into the untyped table offset by its raw value; both point at the same
  // spot in the buffer.
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void LoadingBarReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* loadingBarOptions) {
  using loading_bar_reader_detail::Direction;
  using loading_bar_reader_detail::TextureResType;
  // When the node is not a LoadingBar or the table is null, nothing is applied, and that includes
  // the common widget part.
  auto* loadingBar = dynamic_cast<kite::ui::LoadingBar*>(node);
  if (loadingBar == nullptr || loadingBarOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::LoadingBarOptions>(loadingBarOptions);

  // The image's path and resource type are passed to loadTexture through this callback.
  loadImageIfPresent(options->textureData(), [loadingBar](const std::string& path, TextureResType type) {
    loadingBar->loadTexture(path, type);
  });
  // The stored int becomes the Direction as is. The XML path stores 0 for "Left_To_Right" and 1
  // otherwise.
  loadingBar->setDirection(static_cast<Direction>(options->direction()));
  loadingBar->setPercent(static_cast<float>(options->percent()));
  // The common widget part comes last, after the bar's own settings.
  setCommonPropsWithFlatBuffers(loadingBar, options->widgetOptions());
}

kite::Node* LoadingBarReader::createNodeWithFlatBuffers(const flatbuffers::Table* loadingBarOptions) {
  kite::ui::LoadingBar* loadingBar = kite::ui::LoadingBar::create();
  // If create fails, null is returned and no table is applied.
  if (loadingBar != nullptr) setPropsWithFlatBuffers(loadingBar, loadingBarOptions);
  return loadingBar;
}

void LoadingBarReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  using loading_bar_reader_detail::Direction;
  using loading_bar_reader_detail::TextureResType;
  // The shared widget part runs first. The content size below then replaces whatever size it set.
  WidgetReader::setPropsFromJsonDictionary(widget, options);
  auto* loadingBar = dynamic_cast<kite::ui::LoadingBar*>(widget);
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (loadingBar == nullptr || dict == nullptr) return;

  const rapidjson::Value& image = dict->getSubDictionaryJson(options, "textureData");
  // The integer "resourceType" is cast straight to TextureResType, and the same type also guides
  // how the path is resolved.
  const auto type = static_cast<TextureResType>(dict->getIntValueJson(image, "resourceType"));
  loadingBar->loadTexture(getResourcePathFromJson(image, "path", type), type);

  const bool scale9Enabled = dict->getBooleanValueJson(options, "scale9Enable");
  loadingBar->setScale9Enabled(scale9Enabled);
  // When the width and height keys are missing, they fall back to 1, while the origin falls back
  // to the helper's default.
  const kite::Rect capInsets(
      dict->getFloatValueJson(options, "capInsetsX"), dict->getFloatValueJson(options, "capInsetsY"),
      dict->getFloatValueJson(options, "capInsetsWidth", 1.0f),
      dict->getFloatValueJson(options, "capInsetsHeight", 1.0f));
  // The insets are set only after scale9 has been switched on, and only when it is on.
  if (scale9Enabled) loadingBar->setCapInsets(capInsets);
  // Its own size wins, also over the window size of "adaptScreen".
  loadingBar->setContentSize(
      kite::Size(dict->getFloatValueJson(options, "width"), dict->getFloatValueJson(options, "height")));
  loadingBar->setDirection(static_cast<Direction>(dict->getIntValueJson(options, "direction")));
  // A missing "percent" key gives a full bar (100).
  loadingBar->setPercent(static_cast<float>(dict->getIntValueJson(options, "percent", 100)));
  // Colour properties are applied last, after the bar-specific values.
  setColorPropsFromJsonDictionary(widget, options);
}

void LoadingBarReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  using loading_bar_reader_detail::Direction;
  WidgetReader::setPropsFromBinary(widget, loader, options);
  auto* loadingBar = dynamic_cast<kite::ui::LoadingBar*>(widget);
  if (loadingBar == nullptr) return;

  // Paired with endBasicProperties at the end, around all of the per-key handling.
  beginBasicProperties(loadingBar);
  // Starts from the bar's current percent, so an absent "percent" key keeps it, cut to an int:
  // 37.5 becomes 37.
  int percent = static_cast<int>(loadingBar->getPercent());
  // The four inset parts arrive as separate keys, and "scale9Enable" may come after them. So they
  // are collected here and applied once after the loop.
  kite::Rect capInsets;
  forEachBinaryChild(loader, options, [&](KiteBinaryNode* child, const std::string& key, const char* value) {
    // Keys handled by the shared basic-property step are not looked at again.
    if (setBasicPropertyFromBinary(loadingBar, loader, child, key, value, CommonKeys::EXTENDED)) return;
    const std::string text = value;
    if (key == "scale9Enable") {
      loadingBar->setScale9Enabled(textToBool(text));
    } else if (key == "textureData") {
      const auto type = getResourceTypeFromBinary(loader, child);
      loadingBar->loadTexture(getResourcePathFromBinary(loader, child, type), type);
    } else if (key == "capInsetsX") {
      capInsets.origin.x = textToFloat(text);
    } else if (key == "capInsetsY") {
      capInsets.origin.y = textToFloat(text);
    } else if (key == "capInsetsWidth") {
      capInsets.size.width = textToFloat(text);
    } else if (key == "capInsetsHeight") {
      capInsets.size.height = textToFloat(text);
    } else if (key == "direction") {
      loadingBar->setDirection(static_cast<Direction>(textToInt(text)));
    } else if (key == "percent") {
      // Only recorded here; it is set after the loop.
      percent = textToInt(text);
    }
  });
  // Uses the final scale9 state, whatever order the keys came in.
  if (loadingBar->isScale9Enabled()) loadingBar->setCapInsets(capInsets);
  loadingBar->setPercent(static_cast<float>(percent));
  endBasicProperties(loadingBar);
}

}  // namespace editor
