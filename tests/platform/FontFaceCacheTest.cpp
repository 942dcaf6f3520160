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

}  // namespace font_face_cache_test
