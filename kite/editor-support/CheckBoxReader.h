#pragma once
// editor::CheckBoxReader: the reader of check boxes (class "CheckBox"): the
// five images, the selected state and the display state, in the four export
// forms. The shared widget part goes through editor::WidgetReader.
#include "editor-support/WidgetReader.h"

namespace editor {

class CheckBoxReader : public WidgetReader {
 public:
  static CheckBoxReader* getInstance();
  // The object factory's creator, registered as "CheckBoxReader".
  static kite::Ref* createInstance();

  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::CheckBoxOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::CheckBoxOptions table to the check box `node`.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* checkBoxOptions) override;
  // A new check box with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* checkBoxOptions) override;

  // The resource type of an editor "Type" text (the serializer's rule); the
  // XML conversion calls it through this slot.
  virtual int getResourceType(const std::string& key);

 protected:
  CheckBoxReader() = default;

  friend CheckBoxReader* readerInstance<CheckBoxReader>();
};

}  // namespace editor
