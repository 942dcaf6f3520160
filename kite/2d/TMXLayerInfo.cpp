#include "2d/TMXLayerInfo.h"

#include <cmath>
#include <cstdlib>

#include "renderer/TextureAtlas.h"

namespace kite {

TMXLayerInfo::~TMXLayerInfo() {
  if (ownTiles) free(tiles);
}

ssize_t TMXLayerInfo::getCellCount() const {
  const double width = layerSize.width;
  const double height = layerSize.height;
  if (!std::isfinite(width) || !std::isfinite(height) || width < 0.0 || height < 0.0) return -1;
  if (width != std::floor(width) || height != std::floor(height)) return -1;
  // A layer draws one quad per cell from one atlas, so it may have no more
  // cells than an atlas takes quads (which also keeps its tile bytes, counted
  // in ints by the decoders, far below INT_MAX).
  const double cells = width * height;
  if (cells > static_cast<double>(TextureAtlas::kMaxQuads)) return -1;
  return static_cast<ssize_t>(cells);
}

void TMXLayerInfo::adoptTiles(uint32_t* newTiles) {
  if (ownTiles) free(tiles);
  tiles = newTiles;
  ownTiles = true;
}

}  // namespace kite
