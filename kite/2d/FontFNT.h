#pragma once
// The font of a bitmap-font file: its atlas has one page, the font image.
#include <string>

#include "2d/BMFontConfiguration.h"
#include "2d/Font.h"
#include "math/Vec2.h"

namespace kite {

class FontFNT : public Font {
 public:
  // Autoreleased; null when the control file or its image does not load.
  // `imageOffset` (pixels) moves every letter's rectangle on the image.
  static FontFNT* create(const std::string& fntFilePath, const Vec2& imageOffset = Vec2::ZERO);

  FontAtlas* createFontAtlas() override;
  int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;
  int getHorizontalKerningForChars(char32_t firstChar, char32_t secondChar) const;

  const BMFontConfiguration* getConfiguration() const { return _configuration; }

 protected:
  FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset);
  ~FontFNT() override;

 private:
  BMFontConfiguration* _configuration;  // retained
  Vec2 _imageOffset;                    // points
};

}  // namespace kite
