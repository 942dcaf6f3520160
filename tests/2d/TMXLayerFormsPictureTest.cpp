// What the editor lets a layer be, drawn by the director on a 4 × 4
// orthogonal map of 16-pixel cells in a 64 × 64 view: a layer painted from
// two tilesets and a collection of images, groups that hide, fade and move
// their layers (nested ones composing), tints and a tileset's tile offset.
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
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureAtlas.h"

namespace tmx_layer_forms_picture_test {

using kite::Color4B;

const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kYellow(255, 255, 0, 255);
const Color4B kCyan(0, 255, 255, 255);
const Color4B kMagenta(255, 0, 255, 255);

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

}  // namespace tmx_layer_forms_picture_test
