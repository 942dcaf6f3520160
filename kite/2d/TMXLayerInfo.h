#pragma once
// One tile layer of a TMX map as read from the file: its size, its GIDs and
// its properties. A plain description; tile layers are built from it.
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "base/Types.h"
#include "base/Value.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace kite {

class TMXLayerInfo : public Ref {
 public:
  TMXLayerInfo() = default;
  ~TMXLayerInfo() override;

  ValueMap& getProperties() { return properties; }
  void setProperties(const ValueMap& values) { properties = values; }

  // Number of cells, or -1 when the layer size is negative, fractional, not
  // a number, or has more cells than one texture atlas takes quads
  // (TextureAtlas::kMaxQuads): such a layer never gets a tile array.
  ssize_t getCellCount() const;

  // Takes over a malloc'd array of getCellCount() GIDs, freeing the one held.
  void adoptTiles(uint32_t* newTiles);

  // Reads a tint as the editor writes it, "#RRGGBB" or "#AARRGGBB" (the
  // "#" optional); false for any other text.
  static bool parseTint(const std::string& text, Color3B* colour, float* alpha);

  ValueMap properties;
  std::string name;
  // In tiles.
  Size layerSize;
  // layerSize.width × layerSize.height GIDs, row by row from the top; null
  // until the layer's data is read (and when it is refused).
  uint32_t* tiles = nullptr;
  bool visible = true;
  uint8_t opacity = 255;
  // Multiplies every tile's colour; its alpha is folded into the opacity.
  Color3B tint = Color3B::WHITE;
  // Cleared when a tile layer takes the array over.
  bool ownTiles = true;
  // The layer's "x" and "y", in tiles.
  Vec2 offset;
  // The layer's "offsetx" and "offsety", in pixels, y down.
  Vec2 pixelOffset;

 private:
  TMXLayerInfo(const TMXLayerInfo&) = delete;
  TMXLayerInfo& operator=(const TMXLayerInfo&) = delete;
};

}  // namespace kite
