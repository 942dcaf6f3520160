#pragma once
// editor::SliderReader: the reader of sliders (class "Slider"): the bar,
// the progress bar, the three ball images, the percent and the display
// state, in the four export forms. The shared widget part goes through
// editor::WidgetReader.
#include "editor-support/WidgetReader.h"

namespace editor {

class SliderReader : public WidgetReader {
 public:
  static SliderReader* getInstance();
  // The object factory's creator, registered as "SliderReader".
  static kite::Ref* createInstance();

  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::SliderOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::SliderOptions table to the slider `node`; the
  // percent goes last, once the widget options have given the final size.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* sliderOptions) override;
  // A new slider with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* sliderOptions) override;

  // The resource type of an editor "Type" text (the serializer's rule).
  int getResourceType(const std::string& key);

 protected:
  SliderReader() = default;

  friend SliderReader* readerInstance<SliderReader>();
};

}  // namespace editor
