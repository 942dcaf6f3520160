#pragma once
// editor::LayoutReader: the reader of panels (class "Layout", the editor's
// older "Panel"): clipping, the background colour (solid or gradient) and
// image (plain or nine-sliced), and in the older forms the layout type, in
// the four export forms. The shared widget part goes through
// editor::WidgetReader. It is the base of the scroll, list and page view
// readers, whose tables begin with the panel's twelve fields and whose
// steps are the panel's with additions.
#include "editor-support/WidgetReader.h"

namespace kite {
namespace ui {
class Layout;
}
}  // namespace kite

namespace editor {

class LayoutReader : public WidgetReader {
 public:
  static LayoutReader* getInstance();
  // The object factory's creator, registered as "LayoutReader".
  static kite::Ref* createInstance();

  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::PanelOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::PanelOptions table to the panel `node`.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* panelOptions) override;
  // A new panel with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* panelOptions) override;

  // The resource type of an editor "Type" text (the serializer's rule); the
  // XML conversion calls it through this slot.
  virtual int getResourceType(const std::string& key);

 protected:
  LayoutReader() = default;

  // The .ksb apply is split around what the scroll and list views add.
  // Before: clipping, background colours, vector and opacity, the image,
  // and the widget's colour and opacity from the common options.
  void setBackGroundPropsWithFlatBuffers(kite::ui::Layout* layout, const flatbuffers::PanelOptions* options);
  // After: the common options, then the size (the scale-9 size with the
  // insets when scale-9 is on, else the common size unless ignored).
  void setCommonPropsAndSizeWithFlatBuffers(kite::ui::Layout* layout, const flatbuffers::PanelOptions* options);

  friend LayoutReader* readerInstance<LayoutReader>();
};

}  // namespace editor
