#pragma once
// editor::ListViewReader: the reader of list views (class "ListView"):
// everything a scroll view has, read as editor::ScrollViewReader reads it,
// plus the item gravity and margin, in the four export forms. In the .ksb
// form the direction and gravity come as the editor's texts.
#include "editor-support/ScrollViewReader.h"

namespace editor {

class ListViewReader : public ScrollViewReader {
 public:
  static ListViewReader* getInstance();
  // The object factory's creator, registered as "ListViewReader".
  static kite::Ref* createInstance();

  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::ListViewOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::ListViewOptions table to the list view `node`.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* listViewOptions) override;
  // A new list view with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* listViewOptions) override;

 protected:
  ListViewReader() = default;

  friend ListViewReader* readerInstance<ListViewReader>();
};

}  // namespace editor
