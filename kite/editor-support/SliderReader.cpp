/*
 * Reads sliders in four export forms, driven by one five-entry image table. That table ties each
 * XML child name and JSON or binary key to the Slider member that loads the image. The XML path
 * takes percent and display state from attributes and the images from children into a
 * flatbuffers::SliderOptions table. setPropsWithFlatBuffers applies that table, loading each image
 * through the same entry's member. The JSON and binary paths read images by key and apply percent
 * and, for nine-slice sliders, the length.
 */
#include "editor-support/SliderReader.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <iterator>

#include "base/ObjectFactory.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/ResourceDataXml.h"
#include "ui/Slider.h"

namespace editor {

namespace slider_reader_detail {

const kite::ObjectFactory::TInfo sliderReaderTypeInfo("SliderReader", &SliderReader::createInstance);
const KsbVerifier::Registration sliderOptionsVerify("Slider", &KsbVerifier::verifyOptions<flatbuffers::SliderOptions>);

using TextureResType = kite::ui::Widget::TextureResType;
using SliderLoad = void (kite::ui::Slider::*)(const std::string&, TextureResType);

constexpr int kDefaultKsbPercent = 50;
// Bar width for a nine-slice slider whose JSON has no length.
constexpr float kDefaultJsonLength = 290.0f;

// The five images: their XML child, their JSON and binary key and their load.
struct SliderImage {
  const char* xmlName;
  const char* key;
  SliderLoad load;
};

// Order matters: index 0 is the bar, which the JSON path treats specially, and indices match
// CreateSliderOptions' arguments and the field array in setPropsWithFlatBuffers.
const SliderImage kSliderImages[] = {
    {"BackGroundData", "barFileNameData", &kite::ui::Slider::loadBarTexture},
    {"BallNormalData", "ballNormalData", &kite::ui::Slider::loadSlidBallTextureNormal},
    {"BallPressedData", "ballPressedData", &kite::ui::Slider::loadSlidBallTexturePressed},
    {"BallDisabledData", "ballDisabledData", &kite::ui::Slider::loadSlidBallTextureDisabled},
    {"ProgressBarData", "progressBarData", &kite::ui::Slider::loadProgressBarTexture},
};
// Derived from the array, so loops and arrays sized by it stay in step with it.
constexpr int kSliderImageCount = static_cast<int>(std::size(kSliderImages));

}  // namespace slider_reader_detail

SliderReader* SliderReader::getInstance() { return readerInstance<SliderReader>(); }

kite::Ref* SliderReader::createInstance() { return getInstance(); }

// Used as the resource-type callback for ResourceDataXml, resolving through FlatBuffersSerialize's
// shared instance.
int SliderReader::getResourceType(const std::string& key) {
  return FlatBuffersSerialize::getInstance()->getResourceType(key);
}

flatbuffers::Offset<flatbuffers::Table> SliderReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  using namespace slider_reader_detail;
  const auto widgetOptions = createCommonOptionsWithFlatBuffers(objectData, builder);

  // Defaults for absent attributes: 0 percent, bright and enabled.
  int percent = 0;
  bool displayState = true;
  const tinyxml2::XMLAttribute* attribute = objectData != nullptr ? objectData->FirstAttribute() : nullptr;
  for (; attribute != nullptr; attribute = attribute->Next()) {
    const std::string name = attribute->Name();
    if (name == "PercentInfo") {
      // atoi gives 0 for non-numeric text, and the value is kept without clamping.
      percent = std::atoi(attribute->Value());
    } else if (name == "DisplayState") {
      // Only the exact text "True" counts; "true" or "1" turn the slider off.
      displayState = std::string(attribute->Value()) == "True";
    }
  }

  ResourceDataXml images[kSliderImageCount];
  const tinyxml2::XMLElement* child = objectData != nullptr ? objectData->FirstChildElement() : nullptr;
  // A child matching an image name is read into that image's slot and its sprite sheet is added at
  // once; a repeated child overwrites the earlier read.
  for (; child != nullptr; child = child->NextSiblingElement()) {
    const std::string name = child->Name();
    for (int i = 0; i < kSliderImageCount; ++i) {
      if (name != kSliderImages[i].xmlName) continue;
      images[i].read(child, [this](const std::string& type) { return getResourceType(type); });
      images[i].addSpriteSheet(*builder);
    }
  }

  flatbuffers::Offset<flatbuffers::ResourceData> written[kSliderImageCount];
  // Every slot is written, even one with no matching child, before CreateSliderOptions starts the
  // table.
  for (int i = 0; i < kSliderImageCount; ++i) written[i] = images[i].write(*builder);
  const auto options = flatbuffers::CreateSliderOptions(*builder, widgetOptions, written[0], written[1], written[2],
                                                        written[3], written[4], percent, displayState);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void SliderReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* sliderOptions) {
  using slider_reader_detail::TextureResType;
  auto* slider = dynamic_cast<kite::ui::Slider*>(node);
  if (slider == nullptr || sliderOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::SliderOptions>(sliderOptions);
  // Read up front but applied last.
  const int percent = options->percent();

  // Same order as kSliderImages, so index i pairs a field with its load member.
  const flatbuffers::ResourceData* images[] = {options->barFileNameData(), options->ballNormalData(),
                                               options->ballPressedData(), options->ballDisabledData(),
                                               options->progressBarData()};
  for (int i = 0; i < slider_reader_detail::kSliderImageCount; ++i) {
    const slider_reader_detail::SliderLoad load = slider_reader_detail::kSliderImages[i].load;
    // The lambda binds the slider to that entry's member pointer so one helper serves all five
    // images.
    loadImageIfPresent(images[i], [slider, load](const std::string& path, TextureResType type) {
      (slider->*load)(path, type);
    });
  }
  const bool displayState = options->displayState();
  // One flag drives both brightness and enabled state.
  slider->setBright(displayState);
  slider->setEnabled(displayState);
  setCommonPropsWithFlatBuffers(slider, options->widgetOptions());
  // Last, so the ball and the progress bar sit on the bar of its final size.
  slider->setPercent(percent);
}

kite::Node* SliderReader::createNodeWithFlatBuffers(const flatbuffers::Table* sliderOptions) {
  kite::ui::Slider* slider = kite::ui::Slider::create();
  if (slider != nullptr) setPropsWithFlatBuffers(slider, sliderOptions);
  return slider;
}

void SliderReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  using namespace slider_reader_detail;
  // Widget fields first; a non-slider or missing helper stops after them.
  WidgetReader::setPropsFromJsonDictionary(widget, options);
  auto* slider = dynamic_cast<kite::ui::Slider*>(widget);
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (slider == nullptr || dict == nullptr) return;

  const bool scale9Enabled = dict->getBooleanValueJson(options, "scale9Enable");
  slider->setScale9Enabled(scale9Enabled);
  // Here percent is set before images and length, unlike the flatbuffers path, which sets it last.
  slider->setPercent(dict->getIntValueJson(options, "percent"));
  const float length = dict->getFloatValueJson(options, "length", kDefaultJsonLength);
  for (const SliderImage& entry : kSliderImages) {
    const rapidjson::Value& image = dict->getSubDictionaryJson(options, entry.key);
    // Each image's resourceType comes from its own sub-dictionary.
    const auto type = static_cast<TextureResType>(dict->getIntValueJson(image, "resourceType"));
    (slider->*entry.load)(getResourcePathFromJson(image, "path", type), type);
    // The length right after the bar, before the other images.
    if (&entry == &kSliderImages[0] && scale9Enabled) {
      // Only the width changes: with the default 290 and a bar 12 high, the content size becomes
      // 290 x 12.
      slider->setContentSize(kite::Size(length, slider->getContentSize().height));
    }
  }
  setColorPropsFromJsonDictionary(widget, options);
}

void SliderReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  using namespace slider_reader_detail;
  auto* slider = dynamic_cast<kite::ui::Slider*>(widget);
  if (slider == nullptr) return;

  // Opens the basic property pass that endBasicProperties closes after the slider fields.
  beginBasicProperties(slider);
  // Starts from the current percent so a missing key keeps it.
  int percent = slider->getPercent();
  float length = 0.0f;
  forEachBinaryChild(loader, options, [&](KiteBinaryNode* child, const std::string& key, const char* value) {
    // Basic and extended common keys are taken first and skip the slider checks.
    if (setBasicPropertyFromBinary(slider, loader, child, key, value, CommonKeys::EXTENDED)) return;
    const std::string text = value;
    if (key == "scale9Enable") {
      slider->setScale9Enabled(textToBool(text));
    } else if (key == "percent") {
      percent = textToInt(text);
    } else if (key == "length") {
      length = textToFloat(text);
    } else {
      for (const SliderImage& image : kSliderImages) {
        if (key != image.key) continue;
        const auto type = getResourceTypeFromBinary(loader, child);
        (slider->*image.load)(getResourcePathFromBinary(loader, child, type), type);
      }
    }
  });
  // Checked after the loop, so scale9Enable may follow length; length starts at 0, so a nine-slice
  // slider with no length key gets zero width.
  if (slider->isScale9Enabled()) slider->setContentSize(kite::Size(length, slider->getContentSize().height));
  // Applied once the size is final.
  slider->setPercent(percent);
  endBasicProperties(slider);
}

}  // namespace editor
