#include "2d/TMXTilesetInfo.h"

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

}  // namespace kite
