#include "2d/TMXTilesetInfo.h"

#include <algorithm>

#include "2d/TMXLayerInfo.h"
#include "2d/TMXMapInfo.h"

namespace kite {

uint32_t TMXTilesetInfo::shownId(uint32_t gid) const {
  const uint32_t id = (gid & TMXTileFlags::FLIPPED_MASK) - static_cast<uint32_t>(firstGid);
  const auto animated = animations.find(id);
  return animated != animations.end() && !animated->second.empty() ? animated->second.front().tileId : id;
}

int32_t TMXTilesetInfo::tilesAlong(bool across) const {
  const float tile = across ? tileSize.width : tileSize.height;
  const float image = across ? imageSize.width : imageSize.height;
  const float step = tile + static_cast<float>(spacing);
  if (!(step > 0.0f)) return 0;
  return std::max(0, tmxTruncate((image - 2.0f * static_cast<float>(margin) + static_cast<float>(spacing)) / step));
}

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const {
  const uint32_t id = shownId(gid);
  const float stepX = tileSize.width + static_cast<float>(spacing);
  const float stepY = tileSize.height + static_cast<float>(spacing);
  // A step of 0 or less, or an image narrower than one tile, leaves no
  // columns: every tile then lies in the first row.
  const int32_t columns = tilesAlong(true);
  const uint32_t column = columns > 0 ? id % static_cast<uint32_t>(columns) : id;
  const uint32_t row = columns > 0 ? id / static_cast<uint32_t>(columns) : 0;
  return Rect(static_cast<float>(margin) + static_cast<float>(column) * stepX,
              static_cast<float>(margin) + static_cast<float>(row) * stepY, tileSize.width, tileSize.height);
}

bool TMXTilesetInfo::holdsTile(uint32_t gid) const {
  if (isCollection()) return true;
  const int64_t tiles = static_cast<int64_t>(tilesAlong(true)) * tilesAlong(false);
  return static_cast<int64_t>(shownId(gid)) < tiles;
}

const TMXTilesetInfo::TilePicture* TMXTilesetInfo::pictureForGID(uint32_t gid) const {
  // An animated tile shows its first frame's picture, as getRectForGID does.
  const auto found = pictureOfTile.find(shownId(gid));
  return found != pictureOfTile.end() ? &tilePictures[found->second] : nullptr;
}

void TMXTilesetInfo::addTilePicture(uint32_t tileId, const std::string& source, const Size& size,
                                    const std::optional<Color3B>& keyColour) {
  // Tiles showing one file share its picture, and so its texture and batch;
  // keyed by another colour, it is another texture.
  size_t index = 0;
  while (index < tilePictures.size() &&
         (tilePictures[index].source != source || tilePictures[index].keyColour != keyColour)) {
    ++index;
  }
  if (index == tilePictures.size()) tilePictures.push_back({source, size, keyColour});
  pictureOfTile[tileId] = index;
}

const std::optional<Color3B>& TMXTilesetInfo::pictureKey(size_t picture) const {
  return isCollection() ? tilePictures[picture].keyColour : keyColour;
}

bool TMXTilesetInfo::parseColourKey(const std::string& text, Color3B* colour) {
  // Six digits: a key has no alpha of its own.
  const size_t digits = text.size() - (!text.empty() && text[0] == '#' ? 1 : 0);
  float alpha = 1;
  return digits == 6 && TMXLayerInfo::parseTint(text, colour, &alpha);
}

TMXTilesetLookup::TMXTilesetLookup(const Vector<TMXTilesetInfo*>& tilesets)
    : _sorted(tilesets.begin(), tilesets.end()) {
  std::stable_sort(_sorted.begin(), _sorted.end(),
                   [](const TMXTilesetInfo* a, const TMXTilesetInfo* b) { return a->firstGid < b->firstGid; });
}

TMXTilesetInfo* TMXTilesetLookup::forGID(uint32_t gid) const {
  const int64_t id = gid & TMXTileFlags::FLIPPED_MASK;
  if (id == 0) return nullptr;
  // The first tileset past the id; the one before it serves.
  const auto after = std::upper_bound(_sorted.begin(), _sorted.end(), id,
                                      [](int64_t value, const TMXTilesetInfo* t) { return value < t->firstGid; });
  return after == _sorted.begin() ? nullptr : *(after - 1);
}

}  // namespace kite
