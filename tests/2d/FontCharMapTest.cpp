/*
 * Checks fonts built from an image cut into a grid of equal cells, where the tests expect each
 * whole cell to hold one character and the codes to count up from a first character, left to right
 * and then row by row. writeGrid saves a blank PNG of the wanted size, and charMapPlist writes a
 * property list naming the image, the cell size and the first character. With these, each test can
 * build a font from an image path, from a list, or from a texture already in the cache. Each atlas
 * taken from FontAtlasCache is shared by key and needs one releaseFontAtlas per request. Refusals
 * are checked by capturing standard output and matching the logged line.
 */
#include "2d/FontCharMap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontTestSupport.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace font_char_map_test {

using font_test_support::FontTest;
using font_test_support::scratchDir;
using font_test_support::writeFile;
using kite::FontAtlas;
using kite::FontAtlasCache;
using kite::FontCharMap;
using kite::FontLetterDefinition;

// A clear RGBA image of the given size saved as PNG under the scratch folder.
std::string writeGrid(const std::string& name, int width, int height) {
  // The name may hold a subfolder, as charmap/digits.png does, and that folder has to exist before
  // the image is saved into it.
  const std::string path = scratchDir() + "/" + name;
  // Four zero bytes per pixel give a fully clear RGBA image; the tests rely only on its width and
  // height, which decide how many cells fit.
  std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4), 0);
  auto* image = new kite::Image();
  // The helper returns a value, so gtest's ASSERT cannot be used here; EXPECT still marks the test
  // failed, and the path is returned either way.
  EXPECT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8, false));
  EXPECT_TRUE(image->saveToFile(path, false));
  image->release();
  return path;
}

// The numbers are written as decimal integers with no range check, so a first character past the
// Unicode range reaches the parser unchanged.
std::string charMapPlist(const std::string& textureName, int itemWidth, int itemHeight, int firstChar) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>textureFilename</key><string>" + textureName + "</string>"
         "<key>itemWidth</key><integer>" + std::to_string(itemWidth) + "</integer>"
         "<key>itemHeight</key><integer>" + std::to_string(itemHeight) + "</integer>"
         "<key>firstChar</key><integer>" + std::to_string(firstChar) + "</integer>"
         "</dict></plist>\n";
}

class FontCharMapTest : public FontTest {};

TEST_F(FontCharMapTest, AtlasHasOneDefinitionPerWholeCellInCodeOrder) {
  struct Case {
    const char* file;
    int width, height, itemWidth, itemHeight, firstChar;
    int count;  // cells
    std::vector<std::pair<char16_t, std::pair<float, float>>> expected;  // code -> (U, V)
  };
  // Within a row, U is (code − firstChar) × itemWidth: code 48 is two cells after 46, so U = 24,
  // and 55 gives 9 × 12 = 108. In rows.png, 29 / 12 leaves two whole cells per row and 64 / 32
  // gives two rows, so C opens the second row at V = 32.
  const std::vector<Case> cases = {
      // One row of ten digits starting at the full stop.
      {"row.png", 120, 32, 12, 32, 46, 10, {{46, {0, 0}}, {48, {24, 0}}, {55, {108, 0}}}},
      // Two rows of two: codes continue on the next row; the spare 5 pixels make no cell.
      {"rows.png", 29, 64, 12, 32, 'A', 4, {{'A', {0, 0}}, {'B', {12, 0}}, {'C', {0, 32}}, {'D', {12, 32}}}},
      // Shorter than one cell: page 0 and no letters.
      {"short.png", 24, 16, 12, 32, 'A', 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    FontCharMap* font = FontCharMap::create(writeGrid(c.file, c.width, c.height), c.itemWidth, c.itemHeight,
                                            c.firstChar);
    ASSERT_NE(font, nullptr);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    // A char-map atlas takes the font's own texture as page 0, and its line height is the cell
    // height.
    EXPECT_EQ(atlas->getTexture(0), font->getTexture());
    EXPECT_EQ(atlas->getLineHeight(), static_cast<float>(c.itemHeight));

    int found = 0;
    // Scans from one code below the first cell to two codes past the last one. The codes outside
    // the cells must be missing, so exactly count lookups succeed.
    for (int code = c.firstChar - 1; code < c.firstChar + c.count + 2; ++code) {
      FontLetterDefinition letter;
      if (atlas->getLetterDefinitionForChar(static_cast<char16_t>(code), letter)) ++found;
    }
    EXPECT_EQ(found, c.count);
    for (const auto& [code, uv] : c.expected) {
      FontLetterDefinition letter;
      ASSERT_TRUE(atlas->getLetterDefinitionForChar(code, letter)) << int(code);
      EXPECT_EQ(letter.U, uv.first);
      EXPECT_EQ(letter.V, uv.second);
      EXPECT_EQ(letter.width, static_cast<float>(c.itemWidth));
      EXPECT_EQ(letter.height, static_cast<float>(c.itemHeight));
      EXPECT_EQ(letter.xAdvance, c.itemWidth);
      EXPECT_EQ(letter.offsetX, 0.0f);
      EXPECT_TRUE(letter.validDefinition);
    }
    atlas->release();
  }
}

TEST_F(FontCharMapTest, PropertyListImageIsFoundBesideTheList) {
  const std::string folder = scratchDir() + "/charmap";
  // The result is ignored, so an already existing folder is not an error.
  mkdir(folder.c_str(), 0700);
  writeGrid("charmap/digits.png", 120, 32);
  // Elsewhere on the search path lies another image of the same name, which
  // must not be taken.
  writeGrid("digits.png", 12, 32);
  const std::string plist = folder + "/digits.plist";
  {
    FILE* file = std::fopen(plist.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string text = charMapPlist("digits.png", 12, 32, '0');
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  auto* files = kite::FileUtils::getInstance();
  const std::vector<std::string> oldPaths = files->getSearchPaths();
  // The search path holds only the scratch folder, where the 12-pixel decoy lies; the list's own
  // folder is not on it.
  files->setSearchPaths({scratchDir()});

  FontCharMap* font = FontCharMap::create(plist);
  ASSERT_NE(font, nullptr);
  // A width of 120 shows that the image beside the list was loaded, not the 12-wide decoy
  // reachable through the search path.
  EXPECT_EQ(font->getTexture()->getPixelsWide(), 120);

  FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(plist);
  ASSERT_NE(atlas, nullptr);
  FontLetterDefinition letter;
  // With first character '0' and ten cells, '9' is the last letter and ':' is the first code past
  // it.
  EXPECT_TRUE(atlas->getLetterDefinitionForChar('9', letter));
  EXPECT_FALSE(atlas->getLetterDefinitionForChar(':', letter));
  EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(plist), atlas);  // cached
  // The two cache requests each took a reference, so two releases are needed to drop the entry.
  EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
  EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));

  files->setSearchPaths(oldPaths);
}

// The last cell's character must stay within Unicode: a huge first character
// overflowed the running code before. The refusal names the file that set
// the first character (the list, or the picture) and, inside a load,
// refuses the load.
TEST_F(FontCharMapTest, FirstCharacterWhoseCellsPassTheLastCodePointIsRefused) {
  const std::string image = writeGrid("ten.png", 120, 32);  // ten cells of 12 × 32
  const struct {
    int firstChar;
    bool accepted;
  } cases[] = {{0x10FFFF - 9, true}, {0x10FFFF - 8, false}, {2147483647, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstChar);
    const std::string plist = writeFile("ten" + std::to_string(c.firstChar) + ".plist",
                                        charMapPlist("ten.png", 12, 32, c.firstChar));
    // The texture form needs a texture loaded from the same image; it is taken before the captures
    // start, so none of its output lands in them.
    kite::Texture2D* texture = kite::Director::getInstance()->getTextureCache()->addImage(image);
    ASSERT_NE(texture, nullptr);
    std::string logs[3];
    testing::internal::CaptureStdout();
    FontCharMap* font = FontCharMap::create(plist);
    logs[0] = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(image, 12, 32, c.firstChar);
    logs[1] = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    FontCharMap* fromTexture = FontCharMap::create(texture, 12, 32, c.firstChar);
    logs[2] = testing::internal::GetCapturedStdout();
    EXPECT_EQ(font != nullptr, c.accepted);
    EXPECT_EQ(atlas != nullptr, c.accepted);
    EXPECT_EQ(fromTexture != nullptr, c.accepted);
    // The list form's refusal names the list file, and both image forms name the image, the
    // texture form included because its texture came from that file.
    const std::string named[] = {plist, image, image};
    for (int i = 0; i < 3; ++i) {
      if (c.accepted) {
        EXPECT_EQ(logs[i], "");
      } else {
        EXPECT_NE(logs[i].find(named[i] + " refused: it runs past U+10FFFF: its first character is " +
                               std::to_string(c.firstChar) + " and it has 10 cells"),
                  std::string::npos)
            << logs[i];
      }
    }
    // Only an accepted atlas holds a cache reference to give back.
    if (atlas != nullptr) {
      EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
    }
  }

  testing::internal::CaptureStdout();
  {
    // Inside a load scope, the refusal is reported under the load's name followed by the image
    // path, and the scope's ok() turns false.
    kite::LoadAllowance::Scope scope("layout.json");
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(image, 12, 32, 0x10FFFF - 8), nullptr);
    EXPECT_FALSE(scope.ok());
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("layout.json refused: " + image + " runs past U+10FFFF"), std::string::npos) << log;
}

TEST_F(FontCharMapTest, MissingImagesGiveNoFontAndNoAtlas) {
  const std::string plist = writeFile("lost.plist", charMapPlist("no-such-image.png", 12, 32, '0'));
  EXPECT_EQ(FontCharMap::create(plist), nullptr);
  EXPECT_EQ(FontCharMap::create(scratchDir() + "/no-such-image.png", 12, 32, '0'), nullptr);
  EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(plist), nullptr);
  EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(scratchDir() + "/no-such-image.png", 12, 32, '0'), nullptr);
}

TEST_F(FontCharMapTest, CacheFormsFromFileAndTextureShareByKey) {
  const std::string image = writeGrid("cached.png", 48, 32);
  FontAtlas* fromFile = FontAtlasCache::getFontAtlasCharMap(image, 12, 32, 'a');
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(image, 12, 32, 'a'), fromFile);
  // The first character is part of the cache key, so starting at 'b' builds a second atlas over
  // the same image.
  FontAtlas* otherStart = FontAtlasCache::getFontAtlasCharMap(image, 12, 32, 'b');
  ASSERT_NE(otherStart, nullptr);
  EXPECT_NE(otherStart, fromFile);

  kite::Texture2D* texture = kite::Director::getInstance()->getTextureCache()->addImage(image);
  FontAtlas* fromTexture = FontAtlasCache::getFontAtlasCharMap(texture, 12, 32, 'a');
  ASSERT_NE(fromTexture, nullptr);
  FontLetterDefinition letter;
  EXPECT_TRUE(fromTexture->getLetterDefinitionForChar('d', letter));
  // With 'a' first, 'd' is the fourth cell: 3 × 12 = 36.
  EXPECT_EQ(letter.U, 36.0f);

  // fromFile was requested twice, so it is released twice; each other atlas is released once.
  for (FontAtlas* atlas : {fromFile, fromFile, otherStart, fromTexture}) {
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
  }
}

TEST_F(FontCharMapTest, KerningIsZeroPerUnit) {
  FontCharMap* font = FontCharMap::create(writeGrid("kern.png", 12, 32), 12, 32, 'a');
  ASSERT_NE(font, nullptr);
  int count = -1;
  // An empty text gives no array and sets count to 0, overwriting the -1 that was placed to show
  // it gets written.
  EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"", count), nullptr);
  EXPECT_EQ(count, 0);
  // The result has one zero per UTF-16 unit, since a char map has no kerning.
  int* kernings = font->getHorizontalKerningForTextUTF16(u"abc", count);
  ASSERT_NE(kernings, nullptr);
  EXPECT_EQ(count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kernings[i], 0);
  // The caller owns the returned array and frees it with delete[].
  delete[] kernings;
}

}  // namespace font_char_map_test
