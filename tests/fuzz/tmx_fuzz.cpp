// TMX maps read from text, with the corpus folder as their resource path so
// that external tilesets named by the seeds are followed. Whatever the
// reader accepts must be safe to walk: every layer's tile array holds one
// GID per cell, and every tile's rectangle can be asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "2d/TMXMapInfo.h"
#include "base/AutoreleasePool.h"

namespace tmx_fuzz {

// Enough cells to reach every decoding path without walking huge maps.
constexpr ssize_t kWalkedCells = 1 << 14;

void walkLayer(kite::TMXLayerInfo* layer, kite::Vector<kite::TMXTilesetInfo*>& tilesets) {
  if (layer->tiles == nullptr) return;
  const ssize_t cells = layer->getCellCount();
  if (cells < 0) abort();  // a refused size never gets an array
  uint32_t seen = 0;
  for (ssize_t cell = 0; cell < cells && cell < kWalkedCells; ++cell) seen ^= layer->tiles[cell];
  // The last cell shows an array shorter than the layer.
  if (cells > 0) seen ^= layer->tiles[cells - 1];
  for (kite::TMXTilesetInfo* tileset : tilesets) {
    tileset->imageSize = kite::Size(100, 100);
    const kite::Rect rect = tileset->getRectForGID(seen);
    if (rect.size.width != tileset->tileSize.width) abort();
  }
}

}  // namespace tmx_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kite::TMXMapInfo* info = kite::TMXMapInfo::createWithXML(text, KITE_FUZZ_CORPUS_DIR "/tmx");
  if (info != nullptr) {
    for (kite::TMXLayerInfo* layer : info->getLayers()) tmx_fuzz::walkLayer(layer, info->getTilesets());
    for (kite::TMXObjectGroup* group : info->getObjectGroups()) {
      for (const kite::Value& object : group->getObjects()) {
        if (object.getType() != kite::Value::Type::MAP) abort();
      }
    }
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
