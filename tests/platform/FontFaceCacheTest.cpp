// The faces behind system-font text: what fontconfig is asked for the
// characters a text's font lacks.
#include "platform/linux/FontFaceCache.h"

#include <gtest/gtest.h>

#include <string>

namespace font_face_cache_test {

using kite::FontFaceCache;

// A text of 100,000 characters no installed font covers took 16 s: one
// fontconfig query for every character the text's font lacked. A text now
// asks once for all of them (twice when some are Han), characters no font
// covers are remembered, and a character some font covers still comes from
// that font.
TEST(FontFaceCacheTest, ATextAsksFontconfigOnceForTheCharactersItsFontLacks) {
  FontFaceCache faces;
  const int primary = faces.faceForName("DejaVu Sans");
  ASSERT_GE(primary, 0);
  std::u32string text = U"Hi \u56FD\u7530 ok";
  // A private-use plane: no installed font covers it.
  for (char32_t c = 0xF0000; c < 0xF0000 + 3000; ++c) text += c;

  faces.coverText(primary, text);
  EXPECT_LE(faces.fallbackQueries(), 2u);
  const size_t asked = faces.fallbackQueries();
  for (char32_t c : text) {
    const FontFaceCache::GlyphRef ref = faces.glyphFor(primary, c);
    if (c == U'\u56FD' || c == U'\u7530') {
      EXPECT_NE(ref.faceId, primary);
      EXPECT_NE(ref.glyphIndex, 0u);
    } else if (c < 0x80) {
      EXPECT_EQ(ref.faceId, primary);
    } else {
      EXPECT_EQ(ref.glyphIndex, 0u);  // the missing-glyph box
    }
  }
  EXPECT_EQ(faces.fallbackQueries(), asked);

  // Another text of those characters asks nothing; a new Han character
  // comes from the Chinese face already found.
  faces.coverText(primary, text + U"\u4E2D");
  EXPECT_EQ(faces.fallbackQueries(), asked);
  // One character alone, outside any text, is one query.
  faces.glyphFor(primary, 0x100000);
  EXPECT_EQ(faces.fallbackQueries(), asked + 1);
}

// The tests take the private-use characters for covered by no font; a
// machine's own font packages (Unifont's CSUR face covers both planes)
// would decide them. Every test process sees only the fonts of a fresh
// install and its own (support/fonts.conf).
TEST(FontFaceCacheTest, TheTestsSeeNoFontOfThePrivateUseCharacters) {
  FontFaceCache faces;  // holds fontconfig open
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* charset = FcCharSetCreate();
  for (char32_t c : {0xE8F0, 0xF0001, 0x100000}) FcCharSetAddChar(charset, c);
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_CHARSET, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  ASSERT_NE(fonts, nullptr);
  EXPECT_GT(fonts->nfont, 0);
  for (int i = 0; i < fonts->nfont; ++i) {
    FcCharSet* coverage = nullptr;
    FcChar8* file = nullptr;
    if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &coverage) != FcResultMatch) continue;
    FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file);
    EXPECT_EQ(FcCharSetIntersectCount(coverage, charset), 0u) << (file != nullptr ? reinterpret_cast<char*>(file) : "");
  }
  FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcCharSetDestroy(charset);
  FcPatternDestroy(pattern);
}

}  // namespace font_face_cache_test
