#pragma once
// The panel part of a container element in the editor's XML (clipping,
// background colours and their gradient, the nine-slice settings and the
// background image), shared by the panel, page, scroll and list view
// readers, and the scroll part (inner size and bounce) of the scroll and
// list views. addPanelFields writes the twelve panel fields into any of the
// three container tables, whose first twelve fields are the same.
#include <cstdint>
#include <functional>
#include <string>

#include "editor-support/NineSliceXml.h"
#include "editor-support/ResourceDataXml.h"
#include "editor-support/ksb_generated.h"

namespace tinyxml2 {
class XMLElement;
}

namespace editor {

struct PanelOptionsXml {
  bool clipAble = false;
  int colorType = 0;
  uint8_t bgColorOpacity = 255;
  NineSliceXml nineSlice;
  // Alpha is always 255; only red, green and blue are read back.
  flatbuffers::Color bgColor{255, 0, 0, 0};
  flatbuffers::Color bgStartColor{255, 0, 0, 0};
  flatbuffers::Color bgEndColor{255, 0, 0, 0};
  flatbuffers::ColorVector colorVector{0.0f, -0.5f};
  ResourceDataXml image;

  // Reads the element: its attributes in document order, then its child
  // elements in order. What the panel does not know goes to otherAttribute
  // and otherChild. A "FileData" of a sprite frame lists its sheet with the
  // serializer, as a string of this builder.
  void read(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder& builder,
            const std::function<int(const std::string&)>& resourceTypeOf,
            const std::function<void(const std::string& name, const char* value)>& otherAttribute = {},
            const std::function<void(const tinyxml2::XMLElement* child)>& otherChild = {});

  // Adds fields 0 to 11 to a PanelOptions, ScrollViewOptions or
  // ListViewOptions builder; `imageData` is the written `image`.
  template <typename TableBuilder>
  void addPanelFields(TableBuilder& table, flatbuffers::Offset<flatbuffers::WidgetOptions> widgetOptions,
                      flatbuffers::Offset<flatbuffers::ResourceData> imageData) const {
    const flatbuffers::CapInsets capInsets = nineSlice.capInsets();
    const flatbuffers::SizeData scale9Size = nineSlice.size();
    table.add_widgetOptions(widgetOptions);
    table.add_backGroundImageData(imageData);
    table.add_clipAble(clipAble);
    table.add_bgColor(&bgColor);
    table.add_bgStartColor(&bgStartColor);
    table.add_bgEndColor(&bgEndColor);
    table.add_colorType(colorType);
    table.add_bgColorOpacity(bgColorOpacity);
    table.add_colorVector(&colorVector);
    table.add_capInsets(&capInsets);
    table.add_scale9Size(&scale9Size);
    table.add_backGroundScale9Enable(nineSlice.enabled);
  }
};

// The scroll part: "IsBounceEnabled" and the "InnerNodeSize" child.
struct ScrollOptionsXml {
  flatbuffers::SizeData innerSize{200.0f, 300.0f};
  bool bounceEnable = false;

  // True when the attribute or child is one of the scroll part's.
  bool readAttribute(const std::string& name, const char* value);
  bool readChild(const tinyxml2::XMLElement* child);
};

}  // namespace editor
