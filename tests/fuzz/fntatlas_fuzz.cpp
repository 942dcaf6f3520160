// Font atlases built from parsed .fnt files (text or binary), whose page is
// a generated 64 × 64 image beside them.
#include <cstdint>
#include <cstdlib>

#include "2d/BMFontConfiguration.h"
#include "2d/FontAtlas.h"
#include "2d/FontFNT.h"
#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::installStubGL();
  fuzz_support::writeMarkedPng("page.png", 64, 64);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_support::writeFile("font.fnt", data, size);
  // The parsed configuration is cached by path: every input is read anew.
  kite::FNTConfigRemoveCache();
  if (kite::FontFNT* font = kite::FontFNT::create(path)) {
    if (kite::FontAtlas* atlas = font->createFontAtlas()) {
      kite::FontLetterDefinition letter;
      for (char16_t code : u"AVa \u4E2D") atlas->getLetterDefinitionForChar(code, letter);
      atlas->release();
    }
    int letters = 0;
    delete[] font->getHorizontalKerningForTextUTF16(u"AVAWTo", letters);
    if (letters != 6) abort();
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
