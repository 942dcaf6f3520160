// The sprite reader: its XML conversion, its .ksb apply (image, blend
// function, then the node part, then colour and flips) and a loaded sprite
// drawing like one built by hand.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "KsbTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "base/Scene.h"
#include "editor-support/SpriteReader.h"
#include "renderer/PictureTestSupport.h"

namespace sprite_reader_test {

using widget_reader_test::ConvertedXml;

class SpriteReaderTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  // A sprite with every property the reader may leave alone set away from
  // its default, and the table applied to it.
  kite::Sprite* applied(const ksbwriter::CommonOptions& common, const ksbwriter::SpriteTable& table) {
    // The node is typed Sprite, with the common options as its node part and the sprite table as
    // its class table. WrittenOptions serialises it, so table() hands the reader the same
    // flatbuffer a file would give.
    ksbwriter::TreeNode node;
    node.className = "Sprite";
    node.options = common;
    node.classTable = ksbwriter::spriteTable(table);
    const ksb_test::WrittenOptions written(node);
    kite::Sprite* sprite = kite::Sprite::create();
    // The assertions look for these presets: the X flip stays true when the table's flip is false,
    // the colour 1, 2, 3 stays when the table has no colour, and the blend {770, 1} stays when the
    // table has none.
    sprite->setFlippedX(true);
    sprite->setColor(kite::Color3B(1, 2, 3));
    sprite->setBlendFunc(kite::BlendFunc{770, 1});
    editor::SpriteReader::getInstance()->setPropsWithFlatBuffers(sprite, written.table());
    return sprite;
  }
};

// The Name attribute becomes the node part's name, which the conversion test reads back as "s".
std::string spriteElement(const std::string& children) {
  return "<AbstractNodeData Name=\"s\">" + children + "</AbstractNodeData>";
}

// Worked rows: with no BlendFunc element the pair is 1 and 771, and Src 770 alone keeps Dst 771.
// Src "0x10" is expected to give 0, while Dst 1 is read and Other is ignored. A Normal FileData
// gives type 0 and no sheet; a MarkedSubImage gives type 1 and records its plist in
// converted.sheets.
TEST_F(SpriteReaderTest, XmlConversionStoresTheImageAndAlwaysTheBlendFunction) {
  const struct {
    const char* children;
    int src, dst;
    const char* path;
    int type;
    std::vector<std::string> sheets;
  } cases[] = {
      {"", 1, 771, "", 0, {}},
      {"<BlendFunc Src=\"770\"/>", 770, 771, "", 0, {}},
      {"<BlendFunc Dst=\"1\" Src=\"0x10\" Other=\"9\"/>", 0, 1, "", 0, {}},
      {"<FileData Type=\"Normal\" Path=\"a.png\" Plist=\"\"/>", 1, 771, "a.png", 0, {}},
      {"<FileData Type=\"MarkedSubImage\" Path=\"f.png\" Plist=\"s.plist\"/>", 1, 771, "f.png", 1, {"s.plist"}},
  };
  for (const auto& c : cases) {
    const ConvertedXml converted("SpriteReader", spriteElement(c.children));
    const auto* options = converted.as<flatbuffers::SpriteOptions>();
    ASSERT_NE(options->blendFunc(), nullptr) << c.children;
    EXPECT_EQ(options->blendFunc()->src(), c.src) << c.children;
    EXPECT_EQ(options->blendFunc()->dst(), c.dst) << c.children;
    ASSERT_NE(options->fileNameData(), nullptr) << c.children;
    EXPECT_EQ(editor::ksb::str(options->fileNameData()->path()), c.path) << c.children;
    EXPECT_EQ(options->fileNameData()->resourceType(), c.type) << c.children;
    EXPECT_EQ(converted.sheets, c.sheets) << c.children;
    ASSERT_NE(options->nodeOptions(), nullptr);
    EXPECT_EQ(editor::ksb::str(options->nodeOptions()->name()), "s");
  }
}

// A colour here is alpha, red, green, blue: magenta {255, 255, 0, 255} reads back as Color3B 255,
// 0, 255. A colour alpha below 255 sets the opacity (128, not the alpha byte 40); with colour
// alpha 255 the alpha byte 40 does. A false flip never clears the preset X flip, and an absent
// blend function keeps {770, 1}.
TEST_F(SpriteReaderTest, ColourOpacityFlipsAndBlendFunctionAfterTheNodePart) {
  const struct {
    const char* what;
    flatbuffers::Color colour;
    uint8_t alpha;
    bool flipX, flipY;
    std::optional<flatbuffers::BlendFunc> blend;
    int opacity;
    kite::Color3B colour3;
    bool flippedX, flippedY;
    kite::BlendFunc blendFunc;
  } cases[] = {
      // The node part sets the colour from the table's colour first; white is
      // not applied again, so it stays what the node part set.
      {"white", {255, 255, 255, 255}, 255, false, false, {}, 255, {255, 255, 255}, true, false, {770, 1}},
      {"alpha byte wins", {128, 255, 255, 255}, 40, false, true, flatbuffers::BlendFunc(1, 771), 128,
       {255, 255, 255}, true, true, {1, 771}},
      {"magenta", {255, 255, 0, 255}, 255, true, false, {}, 255, {255, 0, 255}, true, false, {770, 1}},
      {"alpha field alone", {255, 255, 255, 255}, 40, false, false, {}, 40, {255, 255, 255}, true, false, {770, 1}},
  };
  for (const auto& c : cases) {
    ksbwriter::CommonOptions common;
    common.color = c.colour;
    common.alpha = c.alpha;
    common.flipX = c.flipX;
    common.flipY = c.flipY;
    ksbwriter::SpriteTable table;
    table.blendFunc = c.blend;
    kite::Sprite* sprite = applied(common, table);
    EXPECT_EQ(sprite->getOpacity(), c.opacity) << c.what;
    EXPECT_EQ(sprite->getColor(), c.colour3) << c.what;
    EXPECT_EQ(sprite->isFlippedX(), c.flippedX) << c.what;
    EXPECT_EQ(sprite->isFlippedY(), c.flippedY) << c.what;
    EXPECT_EQ(sprite->getBlendFunc(), c.blendFunc) << c.what;
  }
}

TEST_F(SpriteReaderTest, AbsentPartsOfTheTableChangeNothing) {
  ksbwriter::CommonOptions common;
  common.color.reset();
  ksbwriter::SpriteTable table;
  // Without fileNameData no image is loaded, so the texture rect keeps a zero size.
  table.fileNameData.reset();
  // No colour: the node part and the reader leave the sprite's own colour.
  kite::Sprite* sprite = applied(common, table);
  EXPECT_EQ(sprite->getColor(), kite::Color3B(1, 2, 3));
  EXPECT_EQ(sprite->getTextureRect().size, kite::Size());

  // With no common part written, the reader applies no node part: the name "never" is not set and
  // the preset X flip survives.
  table.withCommonOptions = false;
  common.name = "never";
  sprite = applied(common, table);
  EXPECT_EQ(sprite->getName(), "");
  EXPECT_TRUE(sprite->isFlippedX());
}

// An image loads for type 0 with a file that exists (8 × 8), or for type 1 naming a frame already
// in the sprite frame cache (green.png, 6 × 6). An empty path, a missing file, an uncached frame
// or type 2 leave the texture rect at zero size.
TEST_F(SpriteReaderTest, ImagesLoadOnlyWhenTheirFileOrCachedFrameIsThere) {
  const struct {
    const char* what;
    ksbwriter::Resource image;
    kite::Size size;
  } cases[] = {
      {"existing file", {redPath, "", 0}, kite::Size(8, 8)},
      {"empty path", {"", "", 0}, kite::Size()},
      {"missing file", {dir / "none.png", "", 0}, kite::Size()},
      {"cached frame", {"green.png", sheetPath, 1}, kite::Size(6, 6)},
      // The sheet exists, but the reader never loads one.
      {"frame not in the cache", {"other.png", sheetPath, 1}, kite::Size()},
      {"type 2", {redPath, "", 2}, kite::Size()},
  };
  for (const auto& c : cases) {
    ksbwriter::TreeNode node = ksb_test::node("Sprite", "img");
    ksbwriter::SpriteTable table;
    table.fileNameData = c.image;
    node.classTable = ksbwriter::spriteTable(table);
    // The document goes through the full loader; if it built anything but a Sprite, the cast gives
    // null and the assertion stops the case.
    auto* sprite = dynamic_cast<kite::Sprite*>(ksb_test::load(ksb_test::document(node)));
    ASSERT_NE(sprite, nullptr) << c.what;
    EXPECT_EQ(sprite->getName(), "img") << c.what;
    // The content size is the node part's; the image shows in the texture rect.
    EXPECT_EQ(sprite->getTextureRect().size, c.size) << c.what;
  }
}

// Renders into a 32 × 16 picture. TearDown empties the frame cache and the texture cache, so the
// sheet loaded here reaches no later test.
class SpriteReaderPictureTest : public kite_test::ScenePictureTest {
 protected:
  SpriteReaderPictureTest() : ScenePictureTest(32, 16) {}
  void TearDown() override {
    kite::SpriteFrameCache::destroyInstance();
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    ScenePictureTest::TearDown();
  }
  // Only the given node is in the scene while drawing. The pixels are returned by value, so a
  // later draw leaves this result intact.
  std::vector<unsigned char> draw(kite::Node* node) {
    scene->removeAllChildren();
    scene->addChild(node);
    renderFrame();
    return pixels;
  }
};

TEST_F(SpriteReaderPictureTest, AFlippedTintedFrameDrawsLikeTheHandBuiltSprite) {
  // The sheet's frame "half.png" is 8 × 4: red on the left, blue on the right.
  kite::testing_support::TempDir dir;
  sheet_fixtures::Canvas canvas(8, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Pixels are RGBA, four bytes each: x below 4 sets the red byte, the rest set the blue byte,
      // and every pixel is opaque. For x 5, y 0 the offset is (0 × 8 + 5) × 4 = 20, and byte 22
      // gets 255.
      uint8_t* p = &canvas.pixels[static_cast<size_t>((y * 8 + x) * 4)];
      p[x < 4 ? 0 : 2] = 255;
      p[3] = 255;
    }
  }
  dir.write("halves.png", canvas.png());
  kite::ValueMap frames;
  frames["half.png"] = sheet_fixtures::frameDict(0, {0, 0, 8, 4, false, 0, 0, 8, 4, {}});
  const std::string sheet =
      sheet_fixtures::writePlist(dir, "halves.plist", sheet_fixtures::sheet(frames, sheet_fixtures::metadata(0)));

  ksbwriter::TreeNode node = ksb_test::node("Sprite", "half");
  // With the anchor at the origin, as the hand-built sprite is set up, position (4, 4) and size 8
  // × 4 cover x 4 to 12. The sampled x values 5 and 10 fall in the two halves and 20 falls
  // outside.
  node.options.position = flatbuffers::Position(4, 4);
  node.options.size = flatbuffers::SizeData(8, 4);
  node.options.flipX = true;
  // Alpha 255, then red 128 with green and blue at 255: only red is halved, matching Color3B(128,
  // 255, 255) below.
  node.options.color = flatbuffers::Color(255, 128, 255, 255);
  ksbwriter::SpriteTable table;
  table.fileNameData = ksbwriter::Resource{"half.png", sheet, 1};
  node.classTable = ksbwriter::spriteTable(table);
  ksbwriter::Document document = ksb_test::document(node);
  // The reader never loads a sheet itself. Listing the sheet among the document's textures is what
  // puts half.png in the sprite frame cache, which the hand-built sprite reads from too.
  document.textures.push_back(sheet);
  kite::Node* loaded = ksb_test::load(document);
  ASSERT_NE(loaded, nullptr);
  const std::vector<unsigned char> fromTable = draw(loaded);
  // Flipped: blue on the left; the tint halves the red.
  expectColours({{"left half", 5, 5, kite::Color4B(0, 0, 255, 255)},
                 {"right half", 10, 5, kite::Color4B(128, 0, 0, 255)},
                 {"outside", 20, 5, kite::Color4B(0, 0, 0, 255)}},
                "sprite_reader_loaded", 1);

  kite::Sprite* byHand =
      kite::Sprite::createWithSpriteFrame(kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("half.png"));
  ASSERT_NE(byHand, nullptr);
  // Anchor, position, flip and tint repeat what the table gave the loaded sprite, so both draws
  // should match byte for byte.
  byHand->setAnchorPoint(kite::Vec2::ZERO);
  byHand->setPosition(kite::Vec2(4, 4));
  byHand->setFlippedX(true);
  byHand->setColor(kite::Color3B(128, 255, 255));
  EXPECT_EQ(draw(byHand), fromTable);
}

}  // namespace sprite_reader_test
