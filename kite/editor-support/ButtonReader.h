#pragma once
// editor::ButtonReader: the reader of buttons (class "Button"): the three
// state images, nine-slice settings, the title with its font, colour,
// outline and shadow, and the enabled state, in the four export forms. The
// shared widget part goes through editor::WidgetReader.
#include "editor-support/WidgetReader.h"

namespace editor {

class ButtonReader : public WidgetReader {
 public:
  static ButtonReader* getInstance();
  // The object factory's creator, registered as "ButtonReader".
  static kite::Ref* createInstance();

  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::ButtonOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::ButtonOptions table to the button `node`.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* buttonOptions) override;
  // A new button with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* buttonOptions) override;

  // The resource type of an editor "Type" text (the serializer's rule).
  int getResourceType(const std::string& key);

 protected:
  ButtonReader() = default;

  friend ButtonReader* readerInstance<ButtonReader>();
};

}  // namespace editor
