#pragma once
// editor::ScrollViewReader: the reader of scroll views (class
// "ScrollView"): everything a panel has, read as editor::LayoutReader reads
// it, plus the inner container's size, the scroll direction and bounce, in
// the four export forms. The base of the list view reader.
#include "editor-support/LayoutReader.h"

namespace kite {
namespace ui {
class ScrollView;
}
}  // namespace kite

namespace editor {

class ScrollViewReader : public LayoutReader {
 public:
  static ScrollViewReader* getInstance();
  // The object factory's creator, registered as "ScrollViewReader".
  static kite::Ref* createInstance();

  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::ScrollViewOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::ScrollViewOptions table to the scroll view `node`.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* scrollViewOptions) override;
  // A new scroll view with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* scrollViewOptions) override;

 protected:
  ScrollViewReader() = default;

  friend ScrollViewReader* readerInstance<ScrollViewReader>();
};

}  // namespace editor
