#include "2d/FontCharMap.h"

namespace kite {

// Character-map fonts are not available yet: every form fails, so their
// atlases fail too.
FontCharMap* FontCharMap::create(const std::string&) { return nullptr; }
FontCharMap* FontCharMap::create(const std::string&, int, int, int) { return nullptr; }
FontCharMap* FontCharMap::create(Texture2D*, int, int, int) { return nullptr; }

FontAtlas* FontCharMap::createFontAtlas() { return nullptr; }

int* FontCharMap::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const {
  outNumLetters = static_cast<int>(text.length());
  return outNumLetters == 0 ? nullptr : new int[outNumLetters]();
}

}  // namespace kite
