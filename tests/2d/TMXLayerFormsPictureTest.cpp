// What the editor lets a layer be, drawn by the director on a 4 × 4
// orthogonal map of 16-pixel cells in a 64 × 64 view: a layer painted from
// two tilesets and a collection of images, tall tiles of two tilesets
// overlapping cell by cell, groups that hide, fade and move their layers
// (nested ones composing), tints, a tileset's tile offset, and GIDs past
// their tileset's last tile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXLayer.h"
#include "2d/TMXTiledMap.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Scene.h"
#include "platform/TempDir.h"
#include "renderer/PictureColours.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"

namespace tmx_layer_forms_picture_test {

using kite::Color4B;
using namespace picture_colours;

class TMXLayerFormsPictureTest : public kite_test::PictureTest {
 protected:
  TMXLayerFormsPictureTest() : PictureTest(64, 64) {}

  void SetUp() override {
    PictureTest::SetUp();
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
    writeStrip("ground.png", {kBlack, kWhite});
    writeStrip("warm.png", {kRed, kGreen});
    writeStrip("cool.png", {kBlue, kYellow});
  }

  // Tiles of 16 × 16 side by side, one colour each.
  void writeStrip(const std::string& name, const std::vector<Color4B>& colours) {
    sheet_fixtures::Canvas canvas(int(colours.size()) * 16, 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < canvas.width; ++x) {
        const Color4B& c = colours[size_t(x / 16)];
        uint8_t* p = &canvas.pixels[size_t((y * canvas.width + x) * 4)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    }
    files.write(name, canvas.png());
  }

  kite::TMXTiledMap* draw(const std::string& body) {
    kite::TMXTiledMap* map = kite::TMXTiledMap::createWithXML(tmx_fixtures::orthogonal(4, 4, 16, body),
                                                              files.path().substr(0, files.path().size() - 1));
    if (map == nullptr) return nullptr;
    show(map);
    return map;
  }

  // Draws the map alone, in the one scene a test runs.
  void show(kite::Node* map) {
    if (scene == nullptr) {
      scene = kite::Scene::create();
      scene->addChild(map);
      renderScene(scene);
      return;
    }
    scene->removeAllChildren();
    scene->addChild(map);
    renderFrame();
  }

  kite::Scene* scene = nullptr;

  // A map body and what its drawing shows, within `tolerance` a channel.
  struct DrawnCase {
    const char* name;
    std::string body;
    std::vector<Probe> probes;
    int tolerance;
  };

  void expectEachDrawn(const std::vector<DrawnCase>& cases, const char* frameName) {
    for (const DrawnCase& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_NE(draw(c.body), nullptr);
      expectColours(c.probes, frameName, c.tolerance);
    }
  }

  // The centre of a cell (rows from the top), or a point `dx`, `dy` pixels
  // from it (y up).
  static Probe at(const char* where, int column, int row, Color4B colour, int dx = 0, int dy = 0) {
    return Probe{where, column * 16 + 8 + dx, (3 - row) * 16 + 8 + dy, colour};
  }

  // A layer of the ground tileset's black tile in every cell.
  static std::string blackGround() {
    return tmx_fixtures::layer("ground", 4, 4, std::vector<uint32_t>(16, 1), tmx_fixtures::Encoding::CSV);
  }

  static std::string groundTileset() { return tmx_fixtures::tileset(1, 16, 16, "ground.png"); }

  // A layer with the white tile at the top-left cell alone.
  static std::string whiteCorner(const std::string& name, const std::string& attributes = "") {
    std::vector<uint32_t> gids(16, 0);
    gids[0] = 2;
    return tmx_fixtures::layer(name, 4, 4, gids, tmx_fixtures::Encoding::CSV, attributes);
  }

  kite::testing_support::TempDir files;
};

// Ground and decoration in one layer, and a collection's pictures (one a
// tile 32 pixels tall, standing on its cell and drawn over the row above
// it, as the render order lays it): each tile from its own picture.
TEST_F(TMXLayerFormsPictureTest, ALayerOfSeveralTilesetsDrawsEachTileFromItsOwnPicture) {
  writeStrip("cyan.png", {kCyan});
  files.write("tall.png", sheet_fixtures::filledCanvas(16, 32, kMagenta).png());
  const std::string collection =
      "<tileset firstgid=\"5\" name=\"props\" tilewidth=\"16\" tileheight=\"32\" tilecount=\"2\" columns=\"0\">"
      "<tile id=\"0\"><image width=\"16\" height=\"16\" source=\"cyan.png\"/></tile>"
      "<tile id=\"3\"><image width=\"16\" height=\"32\" source=\"tall.png\"/></tile></tileset>";
  const std::vector<uint32_t> gids = {1, 3, 5, 2,  //
                                      4, 0, 0, 0,  //
                                      8, 0, 0, 0,  //
                                      0, 0, 0, 4};
  kite::TMXTiledMap* map = nullptr;
  {
    const kite::LoadAllowance::Scope load("map");
    map = kite::TMXTiledMap::createWithXML(
        tmx_fixtures::orthogonal(4, 4, 16,
                                 tmx_fixtures::tileset(1, 16, 16, "warm.png") +
                                     tmx_fixtures::tileset(3, 16, 16, "cool.png") + collection +
                                     tmx_fixtures::layer("ground", 4, 4, gids, tmx_fixtures::Encoding::CSV)),
        files.path().substr(0, files.path().size() - 1));
    // One layer, and a batch for each of its three other pictures.
    EXPECT_EQ(kite::LoadAllowance::drawn(kite::LoadAllowance::Kind::LAYERS), 4u);
  }
  ASSERT_NE(map, nullptr);
  kite::TMXLayer* layer = map->getLayer("ground");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(map->getChildrenCount(), 1);
  // Each other batch holds room for its own tiles and no more.
  std::vector<ssize_t> capacities;
  for (kite::TMXLayer* batch : layer->getPictureBatches()) {
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), batch->getTextureAtlas()->getTotalQuads());
    capacities.push_back(batch->getTextureAtlas()->getTotalQuads());
  }
  // The layer's own batch serves the tileset of its largest tile, the
  // collection, with the picture of its first tile there.
  EXPECT_EQ(layer->getTileSet()->name, "props");
  EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 1);
  EXPECT_EQ(capacities, std::vector<ssize_t>({2, 3, 1}));
  EXPECT_EQ(layer->getTileGIDAt(kite::Vec2(2, 0)), 5u);

  show(map);
  const Color4B background = pixel(40, 24);
  expectProbes({at("first tileset, first tile", 0, 0, kRed), at("second tileset", 1, 0, kBlue),
                at("collection picture", 2, 0, kCyan), at("first tileset, second tile", 3, 0, kGreen),
                at("tall picture over the row above", 0, 1, kMagenta), at("tall picture's own cell", 0, 2, kMagenta),
                at("second tileset, second tile", 3, 3, kYellow), at("empty", 2, 2, background)},
               "tmx_several_tilesets");
  EXPECT_NE(background, kMagenta);
}

// A group passes its visibility, opacity and offset to every layer in it,
// nested groups composing.
TEST_F(TMXLayerFormsPictureTest, GroupsHideFadeAndMoveTheirLayers) {
  const std::string ground = groundTileset() + blackGround();
  const std::vector<DrawnCase> cases = {
      {"a hidden group's collision layer is not drawn",
       ground + "<group name=\"meta\" visible=\"0\"><group name=\"inner\">" + whiteCorner("collision") +
           "</group></group>",
       {at("hidden", 0, 0, kBlack)},
       0},
      {"nested opacities multiply",
       ground + "<group name=\"a\" opacity=\"0.5\"><group name=\"b\" opacity=\"0.5\">" + whiteCorner("top") +
           "</group></group>",
       {at("a quarter white", 0, 0, Color4B(64, 64, 64, 255))},
       3},
      {"nested offsets add up, y down",
       ground + "<group name=\"a\" offsetx=\"16\"><group name=\"b\" offsety=\"16\">" +
           whiteCorner("top", "offsetx=\"16\"") + "</group></group>",
       {at("moved two right and one down", 2, 1, kWhite), at("left where it was", 0, 0, kBlack),
        at("its column", 1, 1, kBlack)},
       0},
      {"a group's layers outside it are left alone",
       ground + "<group name=\"a\" visible=\"0\" opacity=\"0.5\" offsetx=\"16\"></group>" + whiteCorner("top"),
       {at("as painted", 0, 0, kWhite)},
       0},
  };
  expectEachDrawn(cases, "tmx_groups");
}

// A tint multiplies every tile's colour, a group's its layers' too, and
// its alpha fades them; a tileset's tile offset moves its tiles, y down.
TEST_F(TMXLayerFormsPictureTest, TintsColourAndTileOffsetsMoveTheTiles) {
  const std::string ground = groundTileset() + blackGround();
  const std::string offsetGround =
      "<tileset firstgid=\"1\" name=\"tall\" tilewidth=\"16\" tileheight=\"16\"><tileoffset x=\"4\" y=\"6\"/>"
      "<image source=\"ground.png\"/></tileset>";
  const std::vector<DrawnCase> cases = {
      {"a layer's tint", ground + whiteCorner("top", "tintcolor=\"#ff0000\""), {at("red", 0, 0, kRed)}, 0},
      {"a group's tint over the layer's",
       ground + "<group name=\"g\" tintcolor=\"#00ffff\">" + whiteCorner("top", "tintcolor=\"#ffff00\"") + "</group>",
       {at("yellow times cyan", 0, 0, kGreen)},
       0},
      {"a tint's alpha", ground + whiteCorner("top", "tintcolor=\"#80ffffff\""),
       {at("half white", 0, 0, Color4B(128, 128, 128, 255))},
       3},
      {"a tile offset",
       tmx_fixtures::tileset(100, 16, 16, "cool.png") + offsetGround +
           tmx_fixtures::layer("ground", 4, 4, std::vector<uint32_t>(16, 100), tmx_fixtures::Encoding::CSV) +
           whiteCorner("top"),
       {at("past the cell's right edge", 1, 0, kWhite, -5, 0), at("left behind", 0, 0, kBlue, -5, 5),
        at("below the cell", 0, 1, kWhite, 0, 4)},
       0},
  };
  expectEachDrawn(cases, "tmx_tints");
}

// Trees taller than the grid from two tilesets in one layer: as the render
// order lays them (right-down here), a lower row's tree covers the foot of
// the one above it, whichever tileset either comes from. Tiles that do not
// overlap still draw one batch a picture.
TEST_F(TMXLayerFormsPictureTest, TallTilesOfTwoTilesetsOverlapCellByCell) {
  files.write("pine.png", sheet_fixtures::filledCanvas(16, 24, kRed).png());
  files.write("oak.png", sheet_fixtures::filledCanvas(16, 24, kBlue).png());
  const std::string trees = tmx_fixtures::tileset(1, 16, 24, "pine.png") + tmx_fixtures::tileset(2, 16, 24, "oak.png");
  // Column 0: an oak above a pine; column 1: a pine above an oak; column 3
  // the same three rows down, each tree alone in its column's rows.
  const std::vector<uint32_t> gids = {0, 0, 0, 1,  //
                                      2, 1, 0, 0,  //
                                      1, 2, 0, 2,  //
                                      0, 0, 0, 0};
  ASSERT_NE(draw(trees + tmx_fixtures::layer("trees", 4, 4, gids, tmx_fixtures::Encoding::CSV)), nullptr);
  const Color4B background = pixel(40, 8);
  expectProbes({at("oak above the pine", 0, 1, kBlue, 0, 4), at("pine's top over the oak's foot", 0, 1, kRed, 0, -4),
                at("pine", 0, 2, kRed), at("pine above the oak", 1, 1, kRed, 0, 4),
                at("oak's top over the pine's foot", 1, 1, kBlue, 0, -4), at("oak", 1, 2, kBlue),
                at("a tree's top in the row above", 3, 1, kBlue, 0, -4), at("nothing above that", 3, 1, background, 0, 4)},
               "tmx_overlapping_trees");
  EXPECT_NE(background, kRed);
  EXPECT_NE(background, kBlue);

  // A checkerboard of the two ground tilesets, no tile over another: one
  // draw a picture.
  const std::vector<uint32_t> board = {1, 3, 1, 3, 3, 1, 3, 1, 1, 3, 1, 3, 3, 1, 3, 1};
  ASSERT_NE(draw(tmx_fixtures::tileset(1, 16, 16, "warm.png") + tmx_fixtures::tileset(3, 16, 16, "cool.png") +
                 tmx_fixtures::layer("ground", 4, 4, board, tmx_fixtures::Encoding::CSV)),
            nullptr);
  EXPECT_EQ(kite::Director::getInstance()->getRenderer()->getDrawnBatches(), 2u);
  expectProbes({at("warm", 0, 0, kRed), at("cool", 1, 0, kBlue), at("cool", 0, 1, kBlue)}, "tmx_checkerboard");
}

// A GID past its tileset's last tile (with no later tileset to serve it)
// has no picture: its cell draws nothing, and one line for the map counts
// every such cell. Bit 28 turns tiles on hexagonal maps only; on any other
// map it is a flag that means nothing, never part of the tile id.
TEST_F(TMXLayerFormsPictureTest, AGIDPastItsTilesetDrawsNothingAndTheMapNamesItOnce) {
  // 32 tiles, every one white.
  writeStrip("white32.png", std::vector<Color4B>(32, kWhite));
  std::vector<uint32_t> first(16, 0);
  first[0] = 1;
  first[1] = 33;
  first[2] = 40;
  first[3] = 32;
  first[4] = 5 | 0x10000000u;
  std::vector<uint32_t> second(16, 0);
  second[15] = 34;
  testing::internal::CaptureStdout();
  kite::TMXTiledMap* map = draw(tmx_fixtures::tileset(1, 16, 16, "white32.png") +
                                tmx_fixtures::layer("ground", 4, 4, first, tmx_fixtures::Encoding::CSV) +
                                tmx_fixtures::layer("top", 4, 4, second, tmx_fixtures::Encoding::CSV));
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(log,
            "TMXTiledMap: map text leaves 3 cells empty whose GID lies past the last tile of its tileset: GID 33 of "
            "layer \"ground\" and 2 more\n");
  const Color4B background = pixel(40, 24);
  EXPECT_NE(background, kWhite);
  expectProbes({at("first tile", 0, 0, kWhite), at("GID 33", 1, 0, background), at("GID 40", 2, 0, background),
                at("the last tile", 3, 0, kWhite), at("bit 28 ignored", 0, 1, kWhite),
                at("GID 34, in another layer", 3, 3, background)},
               "tmx_past_the_tileset");
}

}  // namespace tmx_layer_forms_picture_test
