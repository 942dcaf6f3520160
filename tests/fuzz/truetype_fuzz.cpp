// TrueType bytes through FontFreeType: the face, glyph images (plain,
// distance field or outlined, chosen by the input's length), kerning and
// the glyph atlas.
#include <cstdint>
#include <cstdlib>

#include "2d/FontAtlas.h"
#include "2d/FontFreeType.h"
#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::installStubGL();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_support::writeFile("font.ttf", data, size);
  const bool distanceField = size % 3 == 1;
  const int outline = size % 3 == 2 ? 1 : 0;
  kite::FontFreeType* font =
      kite::FontFreeType::create(path, 18, kite::GlyphCollection::DYNAMIC, nullptr, distanceField, outline);
  if (font == nullptr) return 0;
  int letters = 0;
  delete[] font->getHorizontalKerningForTextUTF16(u"AVAWTo\u4E2D", letters);
  if (letters != 7) abort();
  // The atlas takes the font's creation reference.
  if (kite::FontAtlas* atlas = font->createFontAtlas()) {
    atlas->prepareLetterDefinitions(u"AVg\u00E9\u4E2D ?");
    atlas->release();
  } else {
    font->release();
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
