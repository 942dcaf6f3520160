/*
 * Converts check boxes between the editor's XML, its flatbuffers options table, its JSON and its
 * binary export, and a live ui::CheckBox. One table of the five images holds each image's XML
 * child name, its JSON and binary key and the CheckBox load method, so every path loops over it.
 * The XML path builds a CheckBoxOptions table after the common widget options. The flatbuffers,
 * JSON and binary paths load the images into an existing check box, then set its states and shared
 * widget properties. The table's order must match the CheckBoxOptions fields, which are written
 * and read by position.
 */
#include "editor-support/CheckBoxReader.h"

#include <tinyxml2.h>

#include <iterator>

#include "base/ObjectFactory.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/ResourceDataXml.h"
#include "ui/CheckBox.h"

namespace editor {

namespace check_box_reader_detail {

// Pairs the name "CheckBoxReader" with createInstance for the object factory when the program
// starts.
const kite::ObjectFactory::TInfo checkBoxReaderTypeInfo("CheckBoxReader", &CheckBoxReader::createInstance);
// Pairs the "CheckBox" options with the CheckBoxOptions verifier.
const KsbVerifier::Registration checkBoxOptionsVerify("CheckBox",
                                                      &KsbVerifier::verifyOptions<flatbuffers::CheckBoxOptions>);

using TextureResType = kite::ui::Widget::TextureResType;
using CheckBoxLoad = void (kite::ui::CheckBox::*)(const std::string&, TextureResType);

// The five images: their XML child, their JSON and binary key and their load.
struct CheckBoxImage {
  const char* xmlName;
  const char* key;
  CheckBoxLoad load;
};

// Index i here must match argument i after widgetOptions in CreateCheckBoxOptions and entry i of
// the accessor array in setPropsWithFlatBuffers. Moving an entry without changing both would load
// the wrong file into an image.
const CheckBoxImage kCheckBoxImages[] = {
    {"NormalBackFileData", "backGroundBoxData", &kite::ui::CheckBox::loadTextureBackGround},
    {"PressedBackFileData", "backGroundBoxSelectedData", &kite::ui::CheckBox::loadTextureBackGroundSelected},
    {"NodeNormalFileData", "frontCrossData", &kite::ui::CheckBox::loadTextureFrontCross},
    {"DisableBackFileData", "backGroundBoxDisabledData", &kite::ui::CheckBox::loadTextureBackGroundDisabled},
    {"NodeDisableFileData", "frontCrossDisabledData", &kite::ui::CheckBox::loadTextureFrontCrossDisabled},
};
// The arrays below take their size from this count, but CreateCheckBoxOptions names written[0] to
// written[4] one by one, so a sixth entry also needs that call changed.
constexpr size_t kCheckBoxImageCount = std::size(kCheckBoxImages);

}  // namespace check_box_reader_detail

CheckBoxReader* CheckBoxReader::getInstance() { return readerInstance<CheckBoxReader>(); }

kite::Ref* CheckBoxReader::createInstance() { return getInstance(); }

int CheckBoxReader::getResourceType(const std::string& key) {
  return FlatBuffersSerialize::getInstance()->getResourceType(key);
}

flatbuffers::Offset<flatbuffers::Table> CheckBoxReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  using namespace check_box_reader_detail;
  // The common options go into the builder first: the check box table made at the end refers to
  // them, and nested objects must be finished before that table is started.
  const auto widgetOptions = createCommonOptionsWithFlatBuffers(objectData, builder);

  // Defaults when the attributes are absent: unchecked and displayed. Any value other than exactly
  // "True" (for example "true") gives false.
  bool selectedState = false;
  bool displayState = true;
  // A null element reads nothing, and the table is still written with the defaults and five
  // default image records.
  const tinyxml2::XMLAttribute* attribute = objectData != nullptr ? objectData->FirstAttribute() : nullptr;
  for (; attribute != nullptr; attribute = attribute->Next()) {
    const std::string name = attribute->Name();
    if (name == "CheckedState") {
      selectedState = std::string(attribute->Value()) == "True";
    } else if (name == "DisplayState") {
      displayState = std::string(attribute->Value()) == "True";
    }
  }

  ResourceDataXml images[kCheckBoxImageCount];
  const tinyxml2::XMLElement* child = objectData != nullptr ? objectData->FirstChildElement() : nullptr;
  for (; child != nullptr; child = child->NextSiblingElement()) {
    const std::string name = child->Name();
    // Each child is compared with every table entry. A child that matches none is skipped, and a
    // repeated child name is read into the same slot again.
    for (size_t i = 0; i < kCheckBoxImageCount; ++i) {
      if (name != kCheckBoxImages[i].xmlName) continue;
      images[i].read(child, [this](const std::string& type) { return getResourceType(type); });
      images[i].addSpriteSheet(*builder);
    }
  }

  flatbuffers::Offset<flatbuffers::ResourceData> written[kCheckBoxImageCount];
  // All five records are written, including slots no child filled, and all before
  // CreateCheckBoxOptions starts the table.
  for (size_t i = 0; i < kCheckBoxImageCount; ++i) written[i] = images[i].write(*builder);
  const auto options = flatbuffers::CreateCheckBoxOptions(*builder, widgetOptions, written[0], written[1],
                                                          written[2], written[3], written[4], selectedState,
                                                          displayState);
  // Re-types the typed offset as a generic table offset through its raw value.
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void CheckBoxReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* checkBoxOptions) {
  using namespace check_box_reader_detail;
  auto* checkBox = dynamic_cast<kite::ui::CheckBox*>(node);
  // A node of another type, or a null table, is left unchanged.
  if (checkBox == nullptr || checkBoxOptions == nullptr) return;
  const auto* options = ksb::as<flatbuffers::CheckBoxOptions>(checkBoxOptions);

  // Same order as kCheckBoxImages, so entry i pairs with load i.
  const flatbuffers::ResourceData* images[] = {options->backGroundBoxData(), options->backGroundBoxSelectedData(),
                                               options->frontCrossData(), options->backGroundBoxDisabledData(),
                                               options->frontCrossDisabledData()};
  for (size_t i = 0; i < kCheckBoxImageCount; ++i) {
    const CheckBoxLoad load = kCheckBoxImages[i].load;
    // The lambda captures the member pointer by value, so the shared helper can call the right
    // CheckBox load for each image.
    loadImageIfPresent(images[i], [checkBox, load](const std::string& path, TextureResType type) {
      (checkBox->*load)(path, type);
    });
  }
  checkBox->setSelected(options->selectedState());
  // One flag drives both brightness and input: false shows the box greyed and disables it.
  const bool displayState = options->displayState();
  checkBox->setBright(displayState);
  checkBox->setEnabled(displayState);
  setCommonPropsWithFlatBuffers(checkBox, options->widgetOptions());
}

kite::Node* CheckBoxReader::createNodeWithFlatBuffers(const flatbuffers::Table* checkBoxOptions) {
  kite::ui::CheckBox* checkBox = kite::ui::CheckBox::create();
  // A null from create is returned as is, without applying the table.
  if (checkBox != nullptr) setPropsWithFlatBuffers(checkBox, checkBoxOptions);
  return checkBox;
}

void CheckBoxReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  using namespace check_box_reader_detail;
  // The base widget properties are applied first, then the five images, then the colors.
  WidgetReader::setPropsFromJsonDictionary(widget, options);
  auto* checkBox = dynamic_cast<kite::ui::CheckBox*>(widget);
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (checkBox == nullptr || dict == nullptr) return;

  for (const CheckBoxImage& entry : kCheckBoxImages) {
    const rapidjson::Value& image = dict->getSubDictionaryJson(options, entry.key);
    // The stored integer is cast straight to the texture type and used for both the path lookup
    // and the load.
    const auto type = static_cast<TextureResType>(dict->getIntValueJson(image, "resourceType"));
    (checkBox->*entry.load)(getResourcePathFromJson(image, "path", type), type);
  }
  setColorPropsFromJsonDictionary(widget, options);
}

void CheckBoxReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  using namespace check_box_reader_detail;
  auto* checkBox = dynamic_cast<kite::ui::CheckBox*>(widget);
  // A widget of another type reads nothing, not even the common keys.
  if (checkBox == nullptr) return;

  // No base pass first: the extended common keys are read here.
  beginBasicProperties(checkBox);
  // The common keys, with the extended set, are tried first. Only a key they do not take is
  // compared with the five image keys.
  forEachBinaryChild(loader, options, [&](KiteBinaryNode* child, const std::string& key, const char* value) {
    if (setBasicPropertyFromBinary(checkBox, loader, child, key, value, CommonKeys::EXTENDED)) return;
    for (const CheckBoxImage& image : kCheckBoxImages) {
      if (key != image.key) continue;
      const auto type = getResourceTypeFromBinary(loader, child);
      (checkBox->*image.load)(getResourcePathFromBinary(loader, child, type), type);
    }
  });
  // Closes the pass opened by beginBasicProperties. It must follow forEachBinaryChild, after every
  // child has been read.
  endBasicProperties(checkBox);
}

}  // namespace editor
