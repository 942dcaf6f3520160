#include "2d/TMXTilesetInfo.h"

#include <algorithm>

#include "2d/TMXLayerInfo.h"
#include "2d/TMXMapInfo.h"

namespace kite {

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const {
  uint32_t id = (gid & TMXTileFlags::FLIPPED_MASK) - static_cast<uint32_t>(firstGid);
  const auto animated = animations.find(id);
  if (animated != animations.end() && !animated->second.empty()) id = animated->second.front().tileId;
  const float stepX = tileSize.width + static_cast<float>(spacing);
  const float stepY = tileSize.height + static_cast<float>(spacing);
  // A step of 0 or less, or an image narrower than one tile, leaves no
  // columns: every tile then lies in the first row.
  int32_t columns = 0;
  if (stepX > 0.0f) {
    columns = tmxTruncate((imageSize.width - 2.0f * static_cast<float>(margin) + static_cast<float>(spacing)) / stepX);
  }
  const uint32_t column = columns > 0 ? id % static_cast<uint32_t>(columns) : id;
  const uint32_t row = columns > 0 ? id / static_cast<uint32_t>(columns) : 0;
  return Rect(static_cast<float>(margin) + static_cast<float>(column) * stepX,
              static_cast<float>(margin) + static_cast<float>(row) * stepY, tileSize.width, tileSize.height);
}

const TMXTilesetInfo::TilePicture* TMXTilesetInfo::pictureForGID(uint32_t gid) const {
  uint32_t id = (gid & TMXTileFlags::FLIPPED_MASK) - static_cast<uint32_t>(firstGid);
  // An animated tile shows its first frame's picture, as getRectForGID does.
  const auto animated = animations.find(id);
  if (animated != animations.end() && !animated->second.empty()) id = animated->second.front().tileId;
  const auto found = pictureOfTile.find(id);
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
