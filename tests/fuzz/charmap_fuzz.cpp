// Char-map font property lists: the font made from the list (its image a
// generated 120 × 32 grid beside it) and the atlas built from the font.
#include <cstdint>
#include <cstdlib>

#include "2d/FontAtlas.h"
#include "2d/FontCharMap.h"
#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::installStubGL();
  fuzz_support::writeMarkedPng("grid.png", 120, 32);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_support::writeFile("charmap.plist", data, size);
  if (kite::FontCharMap* font = kite::FontCharMap::create(path)) {
    if (kite::FontAtlas* atlas = font->createFontAtlas()) {
      atlas->prepareLetterDefinitions(u"0123456789");
      atlas->release();
    }
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
