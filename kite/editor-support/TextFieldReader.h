#pragma once
// editor::TextFieldReader: the reader of text fields (class "TextField"):
// text, placeholder, font, touch area, maximum length and password mode, in
// the four export forms. The shared widget part goes through
// editor::WidgetReader.
#include "editor-support/WidgetReader.h"

namespace editor {

class TextFieldReader : public WidgetReader {
 public:
  static TextFieldReader* getInstance();
  // The object factory's creator, registered as "TextFieldReader".
  static kite::Ref* createInstance();

  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  // The keys act in stored order between begin and end, without the base
  // reader's own pass first.
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::TextFieldOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::TextFieldOptions table to the text field `node`;
  // it ends with the custom size of the common part.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* textFieldOptions) override;
  // A new text field with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* textFieldOptions) override;

 protected:
  TextFieldReader() = default;

  friend TextFieldReader* readerInstance<TextFieldReader>();
};

}  // namespace editor
