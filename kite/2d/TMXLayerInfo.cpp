#include "2d/TMXLayerInfo.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace kite {

TMXLayerInfo::~TMXLayerInfo() {
  if (ownTiles) free(tiles);
}

ssize_t TMXLayerInfo::getCellCount() const {
  const double width = layerSize.width;
  const double height = layerSize.height;
  if (!std::isfinite(width) || !std::isfinite(height) || width < 0.0 || height < 0.0) return -1;
  if (width != std::floor(width) || height != std::floor(height)) return -1;
  // Tile bytes are counted in ints by the decoders.
  const double cells = width * height;
  if (cells > static_cast<double>(INT_MAX / 4)) return -1;
  return static_cast<ssize_t>(cells);
}

void TMXLayerInfo::adoptTiles(uint32_t* newTiles) {
  if (ownTiles) free(tiles);
  tiles = newTiles;
  ownTiles = true;
}

}  // namespace kite
