#pragma once
// One tileset of a TMX map: which GIDs it serves and how its tiles are laid
// out in its image, or, for a collection of images, each tile's own picture.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "base/Vector.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace kite {

// One frame of an animated tile: a tile of the same tileset shown for a
// while.
struct TMXAnimationFrame {
  uint32_t tileId = 0;
  uint32_t durationMs = 0;
};

class TMXTilesetInfo : public Ref {
 public:
  // A tile of a collection of images: its own picture.
  struct TilePicture {
    // Full path.
    std::string source;
    // Pixels, as the file gives them; (0, 0) when it does not.
    Size size;
    // The colour drawn transparent, when the file keys one out.
    std::optional<Color3B> keyColour;
  };

  TMXTilesetInfo() = default;

  // The tile's rectangle in the image, in pixels; the flag bits of the GID
  // are ignored. An animated tile shows its first frame: the map is drawn
  // standing still. Needs imageSize, which the tile layer sets.
  Rect getRectForGID(uint32_t gid) const;
  // Whether the image holds the tile getRectForGID cuts for the GID: a GID
  // past the tileset's last tile has no picture. A collection's tiles are
  // its pictures. Needs imageSize.
  bool holdsTile(uint32_t gid) const;

  // Tiles with pictures of their own: the tileset draws no shared image.
  bool isCollection() const { return !tilePictures.empty(); }
  // The picture of a collection's tile, or null when the tile has none.
  const TilePicture* pictureForGID(uint32_t gid) const;
  void addTilePicture(uint32_t tileId, const std::string& source, const Size& size,
                      const std::optional<Color3B>& keyColour);
  // The colour keyed out of a picture the tiles show: the image's, or a
  // collection's picture of that index.
  const std::optional<Color3B>& pictureKey(size_t picture) const;

  // Reads a picture's colour key as the editor writes it, "RRGGBB" (the
  // "#" optional); false for any other text.
  static bool parseColourKey(const std::string& text, Color3B* colour);

  std::string name;
  // GID of the tileset's first tile.
  int32_t firstGid = 0;
  // Pixels.
  Size tileSize;
  // Pixels between tiles and around them in the image.
  int32_t spacing = 0;
  int32_t margin = 0;
  std::string sourceImage;
  // The colour of the image drawn transparent, when the file keys one out.
  std::optional<Color3B> keyColour;
  // Pixels; set by the tile layer from its texture.
  Size imageSize;
  // The frames of each animated tile, by its id in the tileset.
  std::unordered_map<uint32_t, std::vector<TMXAnimationFrame>> animations;
  // Where each tile is drawn from its cell's place, in pixels, y down.
  Vec2 tileOffset;
  // A collection's pictures, and which of them each tile id shows.
  std::vector<TilePicture> tilePictures;
  std::unordered_map<uint32_t, size_t> pictureOfTile;

 private:
  // The tile id the GID shows: an animated tile's first frame.
  uint32_t shownId(uint32_t gid) const;
  // Tiles the image holds across (or down, for `across` false), with the
  // tileset's margin and spacing; 0 when the step is no length.
  int32_t tilesAlong(bool across) const;

  TMXTilesetInfo(const TMXTilesetInfo&) = delete;
  TMXTilesetInfo& operator=(const TMXTilesetInfo&) = delete;
};

// Which tileset serves each GID: the one of the largest first GID at or
// below the tile id (of equal ones, the later in the file), as the map's
// tilesets divide the ids between them.
class TMXTilesetLookup {
 public:
  explicit TMXTilesetLookup(const Vector<TMXTilesetInfo*>& tilesets);
  // Null for an empty cell or an id below every tileset.
  TMXTilesetInfo* forGID(uint32_t gid) const;

 private:
  // By first GID, then file order.
  std::vector<TMXTilesetInfo*> _sorted;
};

}  // namespace kite
