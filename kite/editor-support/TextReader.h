#pragma once
// editor::TextReader: the reader of text widgets (class "Text"): the string,
// font name or TrueType file, size, text box, alignments, the press-scale
// effect, outline and shadow, in the four export forms. The shared widget
// part goes through editor::WidgetReader. In the .ksb form the colour stored
// for the node tints the glyphs, not the node.
#include "editor-support/WidgetReader.h"

namespace editor {

class TextReader : public WidgetReader {
 public:
  static TextReader* getInstance();
  // The object factory's creator, registered as "TextReader".
  static kite::Ref* createInstance();

  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::TextOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::TextOptions table to the text `node`.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* textOptions) override;
  // A new text with the table applied, autoreleased; null when the text
  // cannot be made.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* textOptions) override;

 protected:
  TextReader() = default;

 private:
  // The older exports' font: the file of that name beside the layout file
  // when there is one, else the name as given ("" stays "").
  static std::string fontNameBesideLayout(const std::string& name);

  friend TextReader* readerInstance<TextReader>();
};

}  // namespace editor
