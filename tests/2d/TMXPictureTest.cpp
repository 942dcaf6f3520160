// A 4 × 4 orthogonal map of 16-pixel tiles drawn by the director into a
// 64 × 64 view: plain, mirrored and diagonally flipped tiles show their
// quadrants where the flag bits put them; image layers under tile layers
// show their own pictures, the tiles their tileset's; what only moves is
// drawn standing still, and an infinite map's chunks at their cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXTiledMap.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/TempDir.h"
#include "renderer/PictureColours.h"
#include "renderer/PictureTestSupport.h"

namespace tmx_picture_test {

using kite::Color4B;
using namespace picture_colours;

constexpr uint32_t H = 0x80000000u;
constexpr uint32_t V = 0x40000000u;
constexpr uint32_t D = 0x20000000u;

class TMXPictureTest : public kite_test::PictureTest {
 protected:
  TMXPictureTest() : PictureTest(64, 64) {}

  // Tile 1: red, green / blue, yellow quadrants (image rows top down);
  // tile 2: magenta.
  void writeTileset() {
    sheet_fixtures::Canvas canvas(32, 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 32; ++x) {
        const Color4B c = x >= 16 ? kMagenta : y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kYellow);
        uint8_t* p = &canvas.pixels[size_t((y * 32 + x) * 4)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
      }
    }
    files.write("tiles.png", canvas.png());
  }

  // A picture of one colour.
  void writePicture(const std::string& name, int width, int height, Color4B colour) {
    files.write(name, sheet_fixtures::filledCanvas(width, height, colour).png());
  }

  // Probes at the centres of a tile's quadrants; rows of cells count from
  // the top, pixels from the bottom.
  static std::vector<Probe> tile(const char* where, int column, int row, Color4B topLeft, Color4B topRight,
                                 Color4B bottomLeft, Color4B bottomRight) {
    const int left = column * 16;
    const int bottom = (3 - row) * 16;
    return {{where, left + 4, bottom + 12, topLeft},
            {where, left + 12, bottom + 12, topRight},
            {where, left + 4, bottom + 4, bottomLeft},
            {where, left + 12, bottom + 4, bottomRight}};
  }

  kite::testing_support::TempDir files;
};

TEST_F(TMXPictureTest, FlagBitsMirrorAndTurnTiles) {
  kite::Director::getInstance()->setContentScaleFactor(1.0f);
  writeTileset();
  const std::vector<uint32_t> gids = {1, 1 | H, 1 | D, 1 | D | H,  //
                                      2, 0,     1 | V, 0,          //
                                      0, 0,     0,     0,          //
                                      0, 0,     0,     0};
  const std::string text =
      tmx_fixtures::orthogonal(4, 4, 16,
                               tmx_fixtures::tileset(1, 16, 16, "tiles.png") +
                                   tmx_fixtures::layer("ground", 4, 4, gids, tmx_fixtures::Encoding::GZIP));
  kite::TMXTiledMap* map = kite::TMXTiledMap::createWithXML(text, files.path().substr(0, files.path().size() - 1));
  ASSERT_NE(map, nullptr);
  kite::Scene* scene = kite::Scene::create();
  scene->addChild(map);
  renderScene(scene);

  const Color4B background = pixel(2, 2);
  std::vector<Probe> probes;
  auto add = [&probes](const std::vector<Probe>& more) { probes.insert(probes.end(), more.begin(), more.end()); };
  add(tile("plain", 0, 0, kRed, kGreen, kBlue, kYellow));
  add(tile("mirrored left-right", 1, 0, kGreen, kRed, kYellow, kBlue));
  add(tile("diagonal", 2, 0, kRed, kBlue, kGreen, kYellow));
  add(tile("diagonal and left-right", 3, 0, kBlue, kRed, kYellow, kGreen));
  add(tile("second tile", 0, 1, kMagenta, kMagenta, kMagenta, kMagenta));
  add(tile("empty", 1, 1, background, background, background, background));
  add(tile("mirrored top-bottom", 2, 1, kBlue, kYellow, kRed, kGreen));
  EXPECT_NE(background, kRed);
  expectProbes(probes, "tmx_flags");
}

// Four image layers under three tile layers: each tile layer cuts its
// tiles from its tileset's picture, never from the image layer read last,
// and the visible image layers show at their offsets in file order.
TEST_F(TMXPictureTest, ImageLayersShowTheirPicturesUnderTilesOfTheirTileset) {
  kite::Director::getInstance()->setContentScaleFactor(1.0f);
  writeTileset();
  const Color4B grey(128, 128, 128, 255);
  writePicture("bg0.png", 64, 64, grey);
  writePicture("bg1.png", 64, 64, Color4B(255, 255, 255, 255));
  writePicture("bg2.png", 16, 16, kGreen);
  writePicture("bg3.png", 32, 16, kBlue);
  const auto imageLayer = [](const std::string& name, const std::string& attributes) {
    return "<imagelayer name=\"" + name + "\" " + attributes + "><image source=\"" + name +
           ".png\"/></imagelayer>";
  };
  const auto oneTile = [](const std::string& name, size_t cell) {
    std::vector<uint32_t> gids(16, 0);
    gids[cell] = 2;
    return tmx_fixtures::layer(name, 4, 4, gids, tmx_fixtures::Encoding::CSV);
  };
  const std::string text = tmx_fixtures::orthogonal(
      4, 4, 16,
      tmx_fixtures::tileset(1, 16, 16, "tiles.png") + imageLayer("bg0", "") + imageLayer("bg1", "visible=\"0\"") +
          imageLayer("bg2", "offsetx=\"48\" offsety=\"48\"") + imageLayer("bg3", "offsetx=\"0\" offsety=\"32\"") +
          oneTile("a", 0) + oneTile("b", 1) + oneTile("c", 8));
  testing::internal::CaptureStdout();
  kite::TMXTiledMap* map = kite::TMXTiledMap::createWithXML(text, files.path().substr(0, files.path().size() - 1));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getChildrenCount(), 6);
  kite::Scene* scene = kite::Scene::create();
  scene->addChild(map);
  renderScene(scene);

  // Cells count from the top, pixels from the bottom.
  const auto at = [](const char* where, int column, int row, Color4B colour) {
    return Probe{where, column * 16 + 8, (3 - row) * 16 + 8, colour};
  };
  expectProbes({at("tile of the first tile layer", 0, 0, kMagenta), at("tile of the second", 1, 0, kMagenta),
                at("tile of the third, over the last image layer", 0, 2, kMagenta),
                at("the last image layer", 1, 2, kBlue), at("the third image layer at its offset", 3, 3, kGreen),
                at("the first image layer; the hidden one not drawn", 2, 1, grey),
                at("the first image layer", 3, 0, grey)},
               "tmx_image_layers");
}

// What only moves is drawn as the editor shows it standing still: an
// animated tile as its first frame, a parallax layer where its cells are,
// a repeated picture once at its offset.
TEST_F(TMXPictureTest, WhatOnlyMovesIsDrawnStandingStill) {
  kite::Director::getInstance()->setContentScaleFactor(1.0f);
  writeTileset();
  writePicture("cloud.png", 16, 16, kGreen);
  const std::string tileset =
      "<tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"16\" tileheight=\"16\"><image source=\"tiles.png\"/>"
      "<tile id=\"0\"><animation><frame tileid=\"1\" duration=\"100\"/><frame tileid=\"0\" duration=\"100\"/>"
      "</animation></tile></tileset>";
  std::vector<uint32_t> gids(16, 0);
  gids[0] = 1;
  gids[5] = 2;
  const std::string text = tmx_fixtures::orthogonal(
      4, 4, 16,
      tileset + "<imagelayer name=\"clouds\" offsetx=\"16\" offsety=\"48\" repeatx=\"1\" parallaxx=\"0.5\">"
                "<image source=\"cloud.png\"/></imagelayer>" +
          tmx_fixtures::layer("water", 4, 4, gids, tmx_fixtures::Encoding::CSV, "parallaxx=\"0.3\" parallaxy=\"0\""));
  testing::internal::CaptureStdout();
  kite::TMXTiledMap* map = kite::TMXTiledMap::createWithXML(text, files.path().substr(0, files.path().size() - 1));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("is drawn standing still"), std::string::npos);
  ASSERT_NE(map, nullptr);
  kite::Scene* scene = kite::Scene::create();
  scene->addChild(map);
  renderScene(scene);

  const Color4B background = pixel(40, 24);
  const auto at = [](const char* where, int column, int row, Color4B colour) {
    return Probe{where, column * 16 + 8, (3 - row) * 16 + 8, colour};
  };
  std::vector<Probe> probes = tile("the animated tile as its first frame", 0, 0, kMagenta, kMagenta, kMagenta, kMagenta);
  const std::vector<Probe> still = tile("a still tile as itself", 1, 1, kMagenta, kMagenta, kMagenta, kMagenta);
  probes.insert(probes.end(), still.begin(), still.end());
  probes.push_back(at("the repeated picture at its offset", 1, 3, kGreen));
  probes.push_back(at("... and only there", 3, 3, background));
  probes.push_back(at("... and only there", 0, 3, background));
  EXPECT_NE(background, kGreen);
  expectProbes(probes, "tmx_still");
}

// An infinite map's chunks draw at their cells, the grid's top-left cell at
// the map's: a chunk at (-1, -1) shows in the top-left corner of the view.
TEST_F(TMXPictureTest, AnInfiniteMapsChunksDrawAtTheirCells) {
  kite::Director::getInstance()->setContentScaleFactor(1.0f);
  writeTileset();
  const std::string text =
      "<map orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"16\" tileheight=\"16\" infinite=\"1\">" +
      tmx_fixtures::tileset(1, 16, 16, "tiles.png") +
      tmx_fixtures::layerWith("ground", 2, 2,
                              "<data encoding=\"csv\"><chunk x=\"-1\" y=\"-1\" width=\"2\" height=\"1\">1,0</chunk>"
                              "<chunk x=\"2\" y=\"2\" width=\"1\" height=\"1\">2</chunk></data>") +
      "</map>";
  kite::TMXTiledMap* map = kite::TMXTiledMap::createWithXML(text, files.path().substr(0, files.path().size() - 1));
  ASSERT_NE(map, nullptr);
  kite::Scene* scene = kite::Scene::create();
  scene->addChild(map);
  renderScene(scene);
  const Color4B background = pixel(40, 40);
  std::vector<Probe> probes = tile("the chunk at (-1, -1)", 0, 0, kRed, kGreen, kBlue, kYellow);
  const std::vector<Probe> far = tile("the chunk at (2, 2)", 3, 3, kMagenta, kMagenta, kMagenta, kMagenta);
  probes.insert(probes.end(), far.begin(), far.end());
  probes.push_back({"an empty cell between them", 24, 24, background});
  EXPECT_NE(background, kMagenta);
  expectProbes(probes, "tmx_chunks");
}

}  // namespace tmx_picture_test
