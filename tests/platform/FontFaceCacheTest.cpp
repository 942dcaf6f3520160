// The faces behind system-font text: what fontconfig is asked, and which
// font files are refused before their glyphs load.
#include "platform/linux/FontFaceCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "2d/CompositeGlyphFont.h"
#include "platform/TempDir.h"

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

// A font installed under a family name whose composite glyphs pass their
// budget is refused once, with a line, and the name gets the default face.
TEST(FontFaceCacheTest, AnInstalledFontOfTooManyCompositesIsNotUsed) {
  kite::testing_support::TempDir dir;
  const std::string path = dir / "composite.ttf";
  const std::string bytes = composite_glyph_font::compositeGlyphFont(300, 3, "Kite Composite Test");
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);

  FontFaceCache faces;
  ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())));
  testing::internal::CaptureStdout();
  const int face = faces.faceForName("Kite Composite Test");
  const std::string logged = testing::internal::GetCapturedStdout();
  FcConfigAppFontClear(nullptr);
  ASSERT_GE(face, 0);
  EXPECT_STRNE(faces.face(face)->family_name, "Kite Composite Test");
  EXPECT_NE(logged.find("FontFaceCache: font file " + path +
                        " refused: it has glyph 1 made of more than the budget of 256 components"),
            std::string::npos)
      << logged;
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
}

}  // namespace font_face_cache_test
