// Where a map's tileset pictures come from and how they are drawn: a
// tileset kept in a folder of its own draws the pictures beside it, and a
// picture keyed by a colour draws that colour transparent, while the same
// file drawn as a sprite still shows it.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXTiledMap.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/TempDir.h"
#include "renderer/ImageFixtures.h"
#include "renderer/PictureColours.h"
#include "renderer/PictureTestSupport.h"

namespace tmx_tileset_picture_test {

using kite::Color4B;
using namespace picture_colours;

// Two maps of 4 x 4 tiles of 16 pixels side by side.
class TMXTilesetPictureTest : public kite_test::PictureTest {
 protected:
  TMXTilesetPictureTest() : PictureTest(128, 64) {}
  void SetUp() override {
    PictureTest::SetUp();
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
  }

  void writePicture(const std::string& name, Color4B colour) {
    files.write(name, sheet_fixtures::filledCanvas(16, 16, colour).png());
  }

  // A tile whose left half is magenta and right half red, with alpha or
  // without.
  void writeHalves(const std::string& name, bool alpha) {
    const size_t channels = alpha ? 4 : 3;
    image_fixtures::Bytes rows(16 * 16 * channels);
    for (size_t i = 0; i < 16 * 16; ++i) {
      const Color4B c = i % 16 < 8 ? kMagenta : kRed;
      const uint8_t rgba[4] = {c.r, c.g, c.b, 255};
      std::copy(rgba, rgba + channels, &rows[i * channels]);
    }
    const image_fixtures::Bytes png =
        image_fixtures::encodePng(16, 16, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, 8, rows);
    files.write(name, std::string(png.begin(), png.end()));
  }

  // A layer of 4 x 4 cells with `gid` in one cell.
  static std::string oneTile(const std::string& name, size_t cell, uint32_t gid) {
    std::vector<uint32_t> gids(16, 0);
    gids[cell] = gid;
    return tmx_fixtures::layer(name, 4, 4, gids, tmx_fixtures::Encoding::CSV);
  }

  // Probes at the left and right halves of a cell of the map drawn at
  // `left`; rows of cells count from the top, pixels from the bottom.
  static std::vector<Probe> cell(const char* where, int left, int column, int row, Color4B leftHalf,
                                 Color4B rightHalf) {
    const int x = left + column * 16;
    const int y = (3 - row) * 16 + 8;
    return {{where, x + 4, y, leftHalf}, {where, x + 12, y, rightHalf}};
  }

  std::string folder(const std::string& name) const { return files / name; }

  kite::testing_support::TempDir files;
};

// A map in maps/ names sets/spaced.tsx, ../tilesets/ground.tsx and a
// collection sets/props.tsx; each picture lies beside its tileset file.
// Pictures of the same names beside the map are never drawn. Read from
// its file and from text with the map's folder as resources alike.
TEST_F(TMXTilesetPictureTest, ATilesetInAFolderOfItsOwnDrawsThePicturesBesideIt) {
  files.write("maps/sets/spaced.tsx",
              "<tileset name=\"spaced\" tilewidth=\"16\" tileheight=\"16\"><image source=\"spaced.png\"/></tileset>");
  files.write("tilesets/ground.tsx",
              "<tileset name=\"ground\" tilewidth=\"16\" tileheight=\"16\"><image source=\"ground.png\"/></tileset>");
  files.write("maps/sets/props.tsx",
              "<tileset name=\"props\" tilewidth=\"16\" tileheight=\"16\"><tile id=\"0\">"
              "<image source=\"props/red.png\" width=\"16\" height=\"16\"/></tile></tileset>");
  writePicture("maps/sets/spaced.png", kGreen);
  writePicture("tilesets/ground.png", kBlue);
  writePicture("maps/sets/props/red.png", kRed);
  writePicture("maps/spaced.png", kMagenta);
  writePicture("maps/props/red.png", kMagenta);
  const std::string text = tmx_fixtures::orthogonal(
      4, 4, 16,
      "<tileset firstgid=\"1\" source=\"sets/spaced.tsx\"/><tileset firstgid=\"2\" source=\"../tilesets/ground.tsx\"/>"
      "<tileset firstgid=\"3\" source=\"sets/props.tsx\"/>" +
          oneTile("spaced", 0, 1) + oneTile("ground", 1, 2) + oneTile("props", 2, 3));

  testing::internal::CaptureStdout();
  kite::TMXTiledMap* fromFile = kite::TMXTiledMap::create(files.write("maps/level.tmx", text));
  kite::TMXTiledMap* fromText = kite::TMXTiledMap::createWithXML(text, files / "maps");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(fromFile, nullptr);
  ASSERT_NE(fromText, nullptr);
  fromText->setPosition(64, 0);
  kite::Scene* scene = kite::Scene::create();
  scene->addChild(fromFile);
  scene->addChild(fromText);
  renderScene(scene);

  std::vector<Probe> probes;
  for (const int left : {0, 64}) {
    for (const auto& more : {cell("sets/spaced.png", left, 0, 0, kGreen, kGreen),
                             cell("../tilesets/ground.png", left, 1, 0, kBlue, kBlue),
                             cell("sets/props/red.png", left, 2, 0, kRed, kRed)}) {
      probes.insert(probes.end(), more.begin(), more.end());
    }
  }
  expectProbes(probes, "tmx_tileset_folders");
}

// Pictures keyed by magenta over a grey image layer: a tileset's picture
// (with alpha, and without, keyed as "#FF00FF"), a collection's tile and
// an image layer draw their magenta halves grey and their red halves red.
// A sprite of the same file shows magenta, whether it is made before the
// map (the file's texture is cached first) or after it.
TEST_F(TMXTilesetPictureTest, AKeyedColourIsDrawnTransparentAndTheFileItselfIsNot) {
  struct Case {
    const char* name;
    bool spriteFirst;
  };
  kite::Scene* scene = kite::Scene::create();
  std::vector<Probe> probes;
  int left = 0;
  for (const Case& c : {Case{"a", true}, Case{"b", false}}) {
    const std::string dir = c.name + std::string("/");
    writeHalves(dir + "keyed.png", true);
    writeHalves(dir + "keyed-rgb.png", false);
    files.write(dir + "grey.png", sheet_fixtures::filledCanvas(64, 64, kGrey).png());
    const std::string text = tmx_fixtures::orthogonal(
        4, 4, 16,
        "<tileset firstgid=\"1\" name=\"rgba\" tilewidth=\"16\" tileheight=\"16\">"
        "<image source=\"keyed.png\" trans=\"ff00ff\"/></tileset>"
            "<tileset firstgid=\"2\" name=\"rgb\" tilewidth=\"16\" tileheight=\"16\">"
            "<image source=\"keyed-rgb.png\" trans=\"#FF00FF\"/></tileset>"
            "<tileset firstgid=\"3\" name=\"props\" tilewidth=\"16\" tileheight=\"16\"><tile id=\"0\">"
            "<image source=\"keyed.png\" trans=\"ff00ff\"/></tile></tileset>"
            "<imagelayer name=\"grey\"><image source=\"grey.png\"/></imagelayer>" +
            oneTile("rgba", 0, 1) + oneTile("rgb", 1, 2) + oneTile("props", 2, 3) +
            "<imagelayer name=\"keyed\" offsety=\"16\"><image source=\"keyed.png\" trans=\"ff00ff\"/></imagelayer>");
    kite::Sprite* sprite = nullptr;
    if (c.spriteFirst) sprite = kite::Sprite::create(folder(dir + "keyed.png"));
    testing::internal::CaptureStdout();
    kite::TMXTiledMap* map = kite::TMXTiledMap::createWithXML(text, folder(c.name));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    if (!c.spriteFirst) sprite = kite::Sprite::create(folder(dir + "keyed.png"));
    ASSERT_NE(map, nullptr);
    ASSERT_NE(sprite, nullptr);
    map->setPosition(float(left), 0);
    sprite->setAnchorPoint(kite::Vec2::ZERO);
    sprite->setPosition(float(left + 48), 48);
    scene->addChild(map);
    scene->addChild(sprite);
    for (const auto& more : {cell("a keyed picture with alpha", left, 0, 0, kGrey, kRed),
                             cell("a keyed picture without alpha", left, 1, 0, kGrey, kRed),
                             cell("a keyed tile of a collection", left, 2, 0, kGrey, kRed),
                             cell("a keyed image layer", left, 0, 1, kGrey, kRed),
                             cell("a sprite of the keyed file", left, 3, 0, kMagenta, kRed)}) {
      probes.insert(probes.end(), more.begin(), more.end());
    }
    left += 64;
  }
  renderScene(scene);
  expectProbes(probes, "tmx_keyed_colour");
}

}  // namespace tmx_tileset_picture_test
