#pragma once
// One tileset of a TMX map: which GIDs it serves and how its tiles are laid
// out in its image.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "math/Geometry.h"

namespace kite {

// One frame of an animated tile: a tile of the same tileset shown for a
// while.
struct TMXAnimationFrame {
  uint32_t tileId = 0;
  uint32_t durationMs = 0;
};

class TMXTilesetInfo : public Ref {
 public:
  TMXTilesetInfo() = default;

  // The tile's rectangle in the image, in pixels; the flag bits of the GID
  // are ignored. An animated tile shows its first frame: the map is drawn
  // standing still. Needs imageSize, which the tile layer sets.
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
  // The frames of each animated tile, by its id in the tileset.
  std::unordered_map<uint32_t, std::vector<TMXAnimationFrame>> animations;

 private:
  TMXTilesetInfo(const TMXTilesetInfo&) = delete;
  TMXTilesetInfo& operator=(const TMXTilesetInfo&) = delete;
};

}  // namespace kite
