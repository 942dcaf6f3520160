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

bool TMXLayerInfo::parseTint(const std::string& text, Color3B* colour, float* alpha) {
  const size_t start = !text.empty() && text[0] == '#' ? 1 : 0;
  const size_t digits = text.size() - start;
  if (digits != 6 && digits != 8) return false;
  uint32_t value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return false;
    value = value << 4 | uint32_t(digit);
  }
  *alpha = digits == 8 ? float(value >> 24) / 255.0f : 1.0f;
  *colour = Color3B(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value));
  return true;
}

}  // namespace kite
