// Texts loaded from .ksb files draw: a character map its cells in the order
// of its string, a bitmap font its glyphs; a bitmap-font text whose font is
// missing, broken or stored as a sheet frame is loaded with its name,
// position and text and draws no glyph of the font, only what a text
// widget that never got a font draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsbTestSupport.h"
#include "TextReaderTestSupport.h"
#include "base/Scene.h"
#include "platform/TempDir.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureCache.h"
#include "ui/TextBMFont.h"

namespace bitmap_text_reader_picture_test {

class BitmapTextReaderPictureTest : public kite_test::ScenePictureTest {
 protected:
  BitmapTextReaderPictureTest() : ScenePictureTest(64, 32) {}

  void TearDown() override {
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    ScenePictureTest::TearDown();
  }

  // The loaded root of one text node at (4, 4), anchored at its corner.
  kite::Node* loadText(const std::string& className, const ksbwriter::ClassTableWriter& table) {
    ksbwriter::TreeNode text = ksb_test::node(className, "text");
    text.options.position = flatbuffers::Position(4, 4);
    text.classTable = table;
    ksbwriter::TreeNode root = ksb_test::node("Node", "root");
    root.children.push_back(text);
    kite::Node* loaded = ksb_test::load(ksb_test::document(root));
    EXPECT_NE(loaded, nullptr);
    return loaded;
  }

  void draw(kite::Node* root) {
    scene->removeAllChildren();
    if (root != nullptr) scene->addChild(root);
    renderFrame();
  }

  kite::Color4B background() const { return pixel(frameWidth - 1, frameHeight - 1); }

  kite::testing_support::TempDir dir;
};

TEST_F(BitmapTextReaderPictureTest, CharacterMapDrawsItsCellsInStringOrder) {
  ksbwriter::TextAtlasTable table;
  table.charMapFileData = ksbwriter::Resource{text_reader_test::writeCharMap(dir), "", 0};
  table.stringValue = "2100";
  table.startCharMap = "0";
  table.itemWidth = text_reader_test::kCell;
  table.itemHeight = text_reader_test::kCell;
  draw(loadText("TextAtlas", ksbwriter::textAtlasTable(table)));
  const kite::Color4B* cells = text_reader_test::kCellColours;
  expectProbes({{"'2'", 8, 8, cells[2]},
                {"'1'", 16, 8, cells[1]},
                {"'0'", 24, 8, cells[0]},
                {"second '0'", 32, 8, cells[0]},
                {"after the text", 40, 8, background()},
                {"above the text", 8, 16, background()}},
               "char_map");
}

TEST_F(BitmapTextReaderPictureTest, BitmapFontDrawsItsGlyphs) {
  ksbwriter::TextBMFontTable table;
  table.fileNameData = ksbwriter::Resource{text_reader_test::writeFont(dir), "", 0};
  table.text = "11";
  draw(loadText("TextBMFont", ksbwriter::textBMFontTable(table)));
  const kite::Color4B white(255, 255, 255, 255);
  expectProbes({{"first glyph", 8, 8, white},
                {"between the glyphs", 13, 8, background()},
                {"second glyph", 18, 8, white},
                {"after the text", 30, 8, background()}},
               "bitmap_font");
}

TEST_F(BitmapTextReaderPictureTest, TextWithoutAUsableFontDrawsLikeATextWithNoFont) {
  // A text widget that never got a font: its label is a system-font label.
  auto* bare = kite::ui::TextBMFont::create();
  bare->setString("11");
  bare->setAnchorPoint(kite::Vec2(0, 0));
  bare->setPosition(kite::Vec2(4, 4));
  draw(bare);
  const std::vector<unsigned char> withoutFont = pixels;

  const std::string font = text_reader_test::writeFont(dir);
  const struct {
    const char* what;
    ksbwriter::Resource file;
  } cases[] = {
      {"missing", {dir / "gone.fnt", "", 0}},
      {"broken", {text_reader_test::writeBrokenFont(dir), "", 0}},
      {"sheet frame", {font, "", 1}},
  };
  for (const auto& c : cases) {
    ksbwriter::TextBMFontTable table;
    table.fileNameData = c.file;
    table.text = "11";
    kite::Node* root = loadText("TextBMFont", ksbwriter::textBMFontTable(table));
    ASSERT_NE(root, nullptr) << c.what;
    auto* text = dynamic_cast<kite::ui::TextBMFont*>(root->getChildByName("text"));
    ASSERT_NE(text, nullptr) << c.what;
    EXPECT_EQ(text->getPosition(), kite::Vec2(4, 4)) << c.what;
    EXPECT_EQ(text->getString(), "11") << c.what;
    draw(root);
    EXPECT_TRUE(pixels == withoutFont) << c.what;
    if (pixels != withoutFont) saveFrame(std::string("no_font_") + c.what);
  }
}

}  // namespace bitmap_text_reader_picture_test
