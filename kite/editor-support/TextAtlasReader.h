#pragma once
// editor::TextAtlasReader: the reader of character-map texts (class
// "TextAtlas"): the text, the character-map image with its cell size and
// start character, in the four export forms. The shared widget part goes
// through editor::WidgetReader.
#include "editor-support/WidgetReader.h"

namespace editor {

class TextAtlasReader : public WidgetReader {
 public:
  static TextAtlasReader* getInstance();
  // The object factory's creator, registered as "TextAtlasReader".
  static kite::Ref* createInstance();

  // The character map only for a local file, and only when "path" is there.
  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::TextAtlasOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::TextAtlasOptions table to the text `node`; the
  // character map only from an existing local file.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* textAtlasOptions) override;
  // A new character-map text with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* textAtlasOptions) override;

 protected:
  TextAtlasReader() = default;

  friend TextAtlasReader* readerInstance<TextAtlasReader>();
};

}  // namespace editor
