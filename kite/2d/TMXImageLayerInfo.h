#pragma once
// One image layer of a TMX map as read from the file: a picture drawn once
// at the layer's offset, between the tile layers read before and after it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/Ref.h"
#include "base/Types.h"
#include "base/Value.h"
#include "math/Vec2.h"

namespace kite {

class TMXImageLayerInfo : public Ref {
 public:
  TMXImageLayerInfo() = default;

  std::string name;
  // Full path; empty for a layer without a picture, which draws nothing.
  std::string sourceImage;
  // The colour of the picture drawn transparent, when the file keys one out.
  std::optional<Color3B> keyColour;
  bool visible = true;
  uint8_t opacity = 255;
  // Of the picture's top-left corner from the map's, in pixels, y down.
  Vec2 offset;
  ValueMap properties;
  // Tile layers the file holds before this one: it is drawn over those and
  // under the rest.
  size_t tileLayersBefore = 0;

 private:
  TMXImageLayerInfo(const TMXImageLayerInfo&) = delete;
  TMXImageLayerInfo& operator=(const TMXImageLayerInfo&) = delete;
};

}  // namespace kite
