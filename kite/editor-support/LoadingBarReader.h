#pragma once
// editor::LoadingBarReader: the reader of loading bars (class
// "LoadingBar"): the bar image, the percent and the direction, and in the
// older forms the nine-slice settings, in the four export forms. The shared
// widget part goes through editor::WidgetReader.
#include "editor-support/WidgetReader.h"

namespace editor {

class LoadingBarReader : public WidgetReader {
 public:
  static LoadingBarReader* getInstance();
  // The object factory's creator, registered as "LoadingBarReader".
  static kite::Ref* createInstance();

  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::LoadingBarOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::LoadingBarOptions table to the loading bar `node`.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* loadingBarOptions) override;
  // A new loading bar with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* loadingBarOptions) override;

  // The resource type of an editor "Type" text (the serializer's rule).
  int getResourceType(const std::string& key);

 protected:
  LoadingBarReader() = default;

  friend LoadingBarReader* readerInstance<LoadingBarReader>();
};

}  // namespace editor
