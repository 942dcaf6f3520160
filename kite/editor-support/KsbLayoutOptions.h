#pragma once
// The values of a .ksb layout-component table, as the writers gather them
// (the node reader's XML conversion, the .ksb writer) before writing it.
#include <string>

#include "editor-support/ksb_generated.h"

namespace editor {

struct KsbLayoutOptions {
  bool positionPercentXEnabled = false;
  bool positionPercentYEnabled = false;
  float positionPercentX = 0.0f;
  float positionPercentY = 0.0f;
  bool percentWidthEnabled = false;
  bool percentHeightEnabled = false;
  float percentWidth = 0.0f;
  float percentHeight = 0.0f;
  bool stretchWidthEnable = false;
  bool stretchHeightEnable = false;
  std::string horizontalEdge;
  std::string verticalEdge;
  float leftMargin = 0.0f;
  float rightMargin = 0.0f;
  float topMargin = 0.0f;
  float bottomMargin = 0.0f;

  // The edge strings are always written; the builder leaves out the other
  // fields where they hold their defaults.
  flatbuffers::Offset<flatbuffers::LayoutComponentTable> write(flatbuffers::FlatBufferBuilder& builder) const {
    const auto horizontal = builder.CreateString(horizontalEdge);
    const auto vertical = builder.CreateString(verticalEdge);
    return flatbuffers::CreateLayoutComponentTable(
        builder, positionPercentXEnabled, positionPercentYEnabled, positionPercentX, positionPercentY,
        percentWidthEnabled, percentHeightEnabled, percentWidth, percentHeight, stretchWidthEnable, stretchHeightEnable,
        horizontal, vertical, leftMargin, rightMargin, topMargin, bottomMargin);
  }
};

}  // namespace editor
