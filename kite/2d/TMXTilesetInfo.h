#pragma once
// One tileset of a TMX map: which GIDs it serves and how its tiles are laid
// out in its image.
#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "math/Geometry.h"

namespace kite {

class TMXTilesetInfo : public Ref {
 public:
  TMXTilesetInfo() = default;

  // The tile's rectangle in the image, in pixels; the flag bits of the GID
  // are ignored. Needs imageSize, which the tile layer sets.
  Rect getRectForGID(uint32_t gid) const;

  std::string name;
  // GID of the tileset's first tile.
  int32_t firstGid = 0;
  // Pixels.
  Size tileSize;
  // Pixels between tiles and around them in the image.
  int32_t spacing = 0;
  int32_t margin = 0;
  std::string sourceImage;
  // Pixels; set by the tile layer from its texture.
  Size imageSize;

 private:
  TMXTilesetInfo(const TMXTilesetInfo&) = delete;
  TMXTilesetInfo& operator=(const TMXTilesetInfo&) = delete;
};

}  // namespace kite
