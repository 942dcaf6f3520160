#pragma once
// editor::TextBMFontReader: the reader of bitmap-font texts (class
// "TextBMFont"): the .fnt file and the text, in the four export forms. The
// shared widget part goes through editor::WidgetReader.
#include "editor-support/WidgetReader.h"

namespace kite {
class FontAtlas;
}

namespace editor {

class TextBMFontReader : public WidgetReader {
 public:
  static TextBMFontReader* getInstance();
  // The object factory's creator, registered as "TextBMFontReader".
  static kite::Ref* createInstance();

  // The font only for a local file, and only when "path" is there.
  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::TextBMFontOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::TextBMFontOptions table to the text `node`. The
  // font is tried in the font atlas cache first and given to the widget only
  // when it builds; a tried font stays cached for the process.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* textBMFontOptions) override;
  // A new bitmap-font text with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* textBMFontOptions) override;

  // Whether the reader keeps a reference to the atlas (a font it tried).
  static bool keepsFontAtlas(const kite::FontAtlas* atlas);

 protected:
  TextBMFontReader() = default;

  friend TextBMFontReader* readerInstance<TextBMFontReader>();
};

}  // namespace editor
