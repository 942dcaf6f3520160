// Feeds arbitrary bytes to the bitmap-font parser in both its text and its
// binary ("BMF") form, then walks whatever it accepted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "2d/BMFontConfiguration.h"
#include "base/AutoreleasePool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kite::BMFontConfiguration* config = kite::BMFontConfiguration::createWithData(data, size, "fonts/fuzz.fnt");
  if (config != nullptr) {
    if (config->getCommonHeight() < 0) abort();
    // Every character of the set has a definition, and the walk visits each
    // definition that was added.
    for (unsigned int id : *config->getCharacterSet()) {
      if (config->findFontDef(id) == nullptr) abort();
    }
    size_t visited = 0;
    config->forEachFontDef([&](const kite::BMFontDef& def) {
      if (def.width < 0 || def.height < 0) abort();
      ++visited;
    });
    if (visited != config->getFontDefCount()) abort();
    int amount = 0;
    config->findKerning(65u, 86u, amount);
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
