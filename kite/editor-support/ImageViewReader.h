#pragma once
// editor::ImageViewReader: the reader of image views (class "ImageView"):
// the image, a file or a sprite frame, and its nine-slice settings, in the
// four export forms. The shared widget part goes through
// editor::WidgetReader.
#include "editor-support/WidgetReader.h"

namespace editor {

class ImageViewReader : public WidgetReader {
 public:
  static ImageViewReader* getInstance();
  // The object factory's creator, registered as "ImageViewReader".
  static kite::Ref* createInstance();

  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::ImageViewOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::ImageViewOptions table to the image view `node`.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* imageViewOptions) override;
  // A new image view with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* imageViewOptions) override;

  // The resource type of an editor "Type" text (the serializer's rule).
  int getResourceType(const std::string& key);

 protected:
  ImageViewReader() = default;

  friend ImageViewReader* readerInstance<ImageViewReader>();
};

}  // namespace editor
