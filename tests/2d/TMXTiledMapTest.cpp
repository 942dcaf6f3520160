// Tile maps and layers: where cells land in each orientation, vertex z,
// which layers become children with which tags, one quad per tile and no
// node per tile, and what removing a tile sprite does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXLayer.h"
#include "2d/TMXTiledMap.h"
#include "base/Director.h"
#include "base/ktArray.h"
#include "platform/TempDir.h"
#include "renderer/GLProgram.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureTestSupport.h"

namespace tmx_tiled_map_test {

using kite::Size;
using kite::TMXLayer;
using kite::TMXTiledMap;
using kite::Vec2;

class TMXTiledMapTest : public texture_test_support::TexturedNodeTest {
 protected:
  void SetUp() override {
    TexturedNodeTest::SetUp();
    if (HasFatalFailure()) return;
    // Two 8 × 8 tiles side by side.
    sheet_fixtures::Canvas canvas(16, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) canvas.set(x, y);
    files.write("tiles.png", canvas.png());
  }

  // A map read from text with its images in the test's folder.
  TMXTiledMap* build(const std::string& text) {
    return TMXTiledMap::createWithXML(text, files.path().substr(0, files.path().size() - 1));
  }

  // One orientation, tiles of w × h pixels, an 8 × 8 tileset and one layer.
  TMXTiledMap* buildLayer(const std::string& orientation, int columns, int rows, int w, int h,
                          const std::vector<uint32_t>& gids, const std::string& layerAttributes = "") {
    return build(tmx_fixtures::map(
        orientation, columns, rows, w, h,
        tmx_fixtures::tileset(1, 8, 8, "tiles.png") +
            tmx_fixtures::layer("layer", columns, rows, gids, tmx_fixtures::Encoding::BASE64, layerAttributes)));
  }

  static TMXLayer* firstLayer(TMXTiledMap* map) {
    return map != nullptr && !map->getChildren().empty() ? dynamic_cast<TMXLayer*>(map->getChildren().front())
                                                         : nullptr;
  }

  static std::vector<intptr_t> atlasCells(TMXLayer* layer) {
    const kite::ktCArray* array = layer->getAtlasIndexArray();
    std::vector<intptr_t> cells;
    for (ssize_t i = 0; i < array->num; ++i) cells.push_back(reinterpret_cast<intptr_t>(array->arr[i]));
    return cells;
  }

  kite::testing_support::TempDir files;
};

std::vector<uint32_t> allTiles(int count, uint32_t gid = 1) { return std::vector<uint32_t>(size_t(count), gid); }

TEST_F(TMXTiledMapTest, CellsLandWhereTheOrientationPutsThem) {
  struct Case {
    const char* orientation;
    int tileWidth, tileHeight;
    float contentScale;
    Vec2 cell, expected;
    Size contentSize;
  };
  const Case cases[] = {
      {"orthogonal", 32, 32, 1, {0, 0}, {0, 288}, {320, 320}}, {"orthogonal", 32, 32, 1, {9, 9}, {288, 0}, {320, 320}},
      {"orthogonal", 32, 32, 2, {0, 0}, {0, 144}, {160, 160}}, {"isometric", 64, 32, 1, {0, 0}, {288, 288}, {640, 320}},
      // Staggered and hexagonal maps are sized as the editor sizes them:
      // columns 24 apart here, the pushed ones 16 lower and reaching below
      // the others.
      {"hexagonal", 32, 32, 1, {1, 0}, {24, 288}, {248, 336}}, {"staggered", 32, 32, 1, {0, 1}, {16, 128}, {336, 176}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.orientation) + " cell " + std::to_string(int(c.cell.x)) + "," +
                 std::to_string(int(c.cell.y)) + " scale " + std::to_string(c.contentScale));
    kite::Director::getInstance()->setContentScaleFactor(c.contentScale);
    TMXTiledMap* map = buildLayer(c.orientation, 10, 10, c.tileWidth, c.tileHeight, allTiles(100));
    TMXLayer* layer = firstLayer(map);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getPositionAt(c.cell), c.expected);
    EXPECT_EQ(layer->getContentSize(), c.contentSize);
    EXPECT_EQ(map->getContentSize(), c.contentSize);
    // The quad of an unflipped tile starts at its cell's position.
    const std::vector<intptr_t> cells = atlasCells(layer);
    const auto quad = size_t(std::find(cells.begin(), cells.end(), intptr_t(c.cell.x + c.cell.y * 10)) - cells.begin());
    ASSERT_LT(quad, cells.size());
    const kite::Vec3& corner = layer->getTextureAtlas()->getQuads()[quad].bl.vertices;
    EXPECT_EQ(Vec2(corner.x, corner.y), c.expected);
  }
}

TEST_F(TMXTiledMapTest, LayerOffsetMovesTheLayer) {
  TMXLayer* layer = firstLayer(buildLayer("orthogonal", 2, 2, 32, 16, allTiles(4), "x=\"1\" y=\"2\""));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getPosition(), Vec2(32, -32));
  // The editor's offset in pixels, y down, adds to it.
  layer = firstLayer(buildLayer("orthogonal", 2, 2, 32, 16, allTiles(4), "x=\"1\" offsetx=\"5\" offsety=\"7\""));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getPosition(), Vec2(37, -7));
}

// Quads draw in atlas order, each over those before: the render order
// lays them, rows from the top or bottom, each from its left or right.
TEST_F(TMXTiledMapTest, TilesAreLaidInTheRenderOrder) {
  struct Case {
    const char* order;
    std::vector<intptr_t> cells;
  };
  const Case cases[] = {{"", {0, 1, 2, 3, 4, 5}},          {"right-down", {0, 1, 2, 3, 4, 5}},
                        {"right-up", {3, 4, 5, 0, 1, 2}},  {"left-down", {2, 1, 0, 5, 4, 3}},
                        {"left-up", {5, 4, 3, 2, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    TMXLayer* layer = firstLayer(build("<map orientation=\"orthogonal\" renderorder=\"" + std::string(c.order) +
                                       "\" width=\"3\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">" +
                                       tmx_fixtures::tileset(1, 8, 8, "tiles.png") +
                                       tmx_fixtures::layer("l", 3, 2, allTiles(6)) + "</map>"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(atlasCells(layer), c.cells);
    // Each quad still lies at its own cell.
    const kite::Vec3& corner = layer->getTextureAtlas()->getQuads()[0].bl.vertices;
    EXPECT_EQ(Vec2(corner.x, corner.y), layer->getPositionAt(Vec2(float(c.cells[0] % 3), float(c.cells[0] / 3))));
  }
}

// The editor draws every map but an orthogonal one in one order whatever
// its render order: isometric and staggered-along-y maps row by row from
// the top, each row from its left; a map staggered along x takes a row's
// higher columns, then its pushed ones (the odd ones, or the even).
TEST_F(TMXTiledMapTest, OnlyOrthogonalMapsFollowTheRenderOrder) {
  struct Case {
    const char* orientation;
    const char* stagger;
    std::vector<intptr_t> cells;
  };
  const Case cases[] = {
      {"isometric", "", {0, 1, 2, 3, 4, 5}},
      {"staggered", "staggeraxis=\"y\" staggerindex=\"odd\"", {0, 1, 2, 3, 4, 5}},
      {"staggered", "staggeraxis=\"x\" staggerindex=\"odd\"", {0, 2, 1, 3, 5, 4}},
      {"hexagonal", "staggeraxis=\"x\" staggerindex=\"even\" hexsidelength=\"4\"", {1, 0, 2, 4, 3, 5}},
      {"hexagonal", "staggeraxis=\"y\" staggerindex=\"even\" hexsidelength=\"4\"", {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    for (const char* order : {"right-down", "right-up", "left-down", "left-up"}) {
      SCOPED_TRACE(std::string(c.orientation) + " " + c.stagger + " " + order);
      TMXLayer* layer = firstLayer(build("<map orientation=\"" + std::string(c.orientation) + "\" renderorder=\"" +
                                         order + "\" " + c.stagger +
                                         " width=\"3\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">" +
                                         tmx_fixtures::tileset(1, 8, 8, "tiles.png") +
                                         tmx_fixtures::layer("l", 3, 2, allTiles(6)) + "</map>"));
      ASSERT_NE(layer, nullptr);
      EXPECT_EQ(atlasCells(layer), c.cells);
    }
  }
}

// An image layer is a sprite of its own picture among the tile layers, in
// file order, at its offset and opacity; a hidden one takes no index.
TEST_F(TMXTiledMapTest, ImageLayersBecomeSpritesAmongTheTileLayers) {
  sheet_fixtures::Canvas sky(20, 10);
  files.write("sky.png", sky.png());
  const std::string tiles = tmx_fixtures::tileset(1, 8, 8, "tiles.png");
  TMXTiledMap* map = build(tmx_fixtures::orthogonal(
      4, 4, 8,
      tiles + "<imagelayer name=\"sky\" offsetx=\"3\" offsety=\"5\" opacity=\"0.5\"><image source=\"sky.png\"/></imagelayer>" +
          tmx_fixtures::layer("ground", 4, 4, allTiles(16)) +
          "<imagelayer name=\"hidden\" visible=\"0\"><image source=\"sky.png\"/></imagelayer>"
          "<imagelayer name=\"front\"><image source=\"sky.png\"/></imagelayer>"));
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->getChildrenCount(), 3);
  auto* back = dynamic_cast<kite::Sprite*>(map->getChildByTag(0));
  auto* front = dynamic_cast<kite::Sprite*>(map->getChildByTag(2));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(map->getLayer("ground"), map->getChildByTag(1));
  EXPECT_EQ(back->getName(), "sky");
  EXPECT_EQ(front->getName(), "front");
  EXPECT_EQ(back->getLocalZOrder(), 0);
  EXPECT_EQ(front->getLocalZOrder(), 2);
  EXPECT_EQ(back->getContentSize(), Size(20, 10));
  // Its top-left corner 3 px right of and 5 px below the map's.
  EXPECT_EQ(back->getBoundingBox().origin, Vec2(3, 32 - 5 - 10));
  EXPECT_EQ(back->getOpacity(), 127);
  EXPECT_EQ(front->getBoundingBox().origin, Vec2(0, 32 - 10));
}

// On a staggered or hexagonal map the editor's y counts down from the top
// of the map as the editor sizes it, the cells' box: objects and image
// layers lie by that top, with the cells.
TEST_F(TMXTiledMapTest, ObjectsAndImageLayersOfAStaggeredMapCountFromItsTop) {
  sheet_fixtures::Canvas sky(20, 10);
  files.write("sky.png", sky.png());
  // Rows 6 px apart and a row's half: 30 px high. Along x: columns 8 px
  // apart, the pushed ones 6 lower: 54 px.
  for (const auto& c : {std::pair<const char*, float>{"y", 30.0f}, {"x", 54.0f}}) {
    SCOPED_TRACE(std::string("staggered along ") + c.first);
    TMXTiledMap* map = build(
        "<map orientation=\"staggered\" staggeraxis=\"" + std::string(c.first) +
        "\" staggerindex=\"odd\" width=\"4\" height=\"4\" tilewidth=\"16\" tileheight=\"12\">" +
        tmx_fixtures::tileset(1, 8, 8, "tiles.png") + tmx_fixtures::layer("ground", 4, 4, allTiles(16)) +
        "<imagelayer name=\"sky\" offsetx=\"3\" offsety=\"5\"><image source=\"sky.png\"/></imagelayer>"
        "<objectgroup name=\"things\"><object name=\"box\" x=\"2\" y=\"6\" width=\"8\" height=\"4\"/>"
        "</objectgroup></map>");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getContentSize().height, c.second);
    auto* image = dynamic_cast<kite::Sprite*>(map->getChildByName("sky"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getBoundingBox().origin, Vec2(3, c.second - 5 - 10));
    kite::TMXObjectGroup* group = map->getObjectGroup("things");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getObjects().size(), 1u);
    const kite::ValueMap& box = group->getObjects()[0].asValueMap();
    EXPECT_EQ(box.at("y").asFloat(), c.second - 6 - 4);
  }
}

TEST_F(TMXTiledMapTest, VertexZFromTheLayerProperties) {
  const std::string fixed = "<properties><property name=\"kt_vertexz\" value=\"-5\"/></properties>";
  const std::string automatic =
      "<properties><property name=\"kt_vertexz\" value=\"automatic\"/>"
      "<property name=\"kt_alpha_func\" value=\"0.5\"/></properties>";
  struct Case {
    const char* name;
    std::string properties;
    float firstRow, lastRow;
    bool alphaTest;
  };
  const Case cases[] = {
      {"none", "", 0, 0, false},
      {"fixed", fixed, -5, -5, false},
      {"automatic", automatic, -10, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMXTiledMap* map = build(tmx_fixtures::orthogonal(
        10, 10, 8,
        tmx_fixtures::tileset(1, 8, 8, "tiles.png") +
            tmx_fixtures::layerWith("layer", 10, 10,
                                    c.properties + tmx_fixtures::data(allTiles(100), tmx_fixtures::Encoding::ZLIB))));
    TMXLayer* layer = firstLayer(map);
    ASSERT_NE(layer, nullptr);
    const kite::V3F_C4B_T2F_Quad* quads = layer->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(quads[0].tl.vertices.z, c.firstRow);
    EXPECT_FLOAT_EQ(quads[9].br.vertices.z, c.firstRow);
    EXPECT_FLOAT_EQ(quads[90].tl.vertices.z, c.lastRow);
    EXPECT_EQ(layer->getGLProgram()->getKey() == "ShaderPositionTextureColorAlphaTest", c.alphaTest);
  }
}

TEST_F(TMXTiledMapTest, VisibleLayersBecomeChildrenTaggedByTheirIndex) {
  using tmx_fixtures::layer;
  const std::string tilesets = tmx_fixtures::tileset(1, 8, 8, "tiles.png") +
                               tmx_fixtures::tileset(10, 8, 8, "missing.png") +
                               tmx_fixtures::tileset(20, 8, 8, "tiles.png");
  TMXTiledMap* map = build(tmx_fixtures::orthogonal(
      4, 4, 8,
      tilesets + layer("wide", 3, 1, {1, 2, 1}) +
          layer("hidden", 1, 1, {1}, tmx_fixtures::Encoding::XML, "visible=\"0\"") +
          layer("empty", 2, 2, {0, 0, 0, 0}) + layer("nothing", 1, 1, {}, tmx_fixtures::Encoding::XML) +
          layer("tall", 1, 4, {21, 0, 0x80000015u, 0})));
  ASSERT_NE(map, nullptr);
  std::vector<std::string> names;
  std::vector<int> tags;
  for (kite::Node* child : map->getChildren()) {
    names.push_back(static_cast<TMXLayer*>(child)->getLayerName());
    tags.push_back(child->getTag());
    EXPECT_EQ(child->getLocalZOrder(), child->getTag());
  }
  EXPECT_EQ(names, std::vector<std::string>({"wide", "tall"}));
  EXPECT_EQ(tags, std::vector<int>({0, 3}));
  // The largest width and the largest height, each on its own.
  EXPECT_EQ(map->getContentSize(), Size(24, 32));
  EXPECT_EQ(map->getLayer("tall"), map->getChildByTag(3));
  // The last tileset serving the largest tile.
  TMXLayer* tall = map->getLayer("tall");
  EXPECT_EQ(tall->getTileSet()->firstGid, 20);
  EXPECT_EQ(tall->getTextureAtlas()->getTotalQuads(), 2);
  EXPECT_EQ(map->getDescription(), "<TMXTiledMap | Tag = -1, Layers = 2");
  EXPECT_EQ(tall->getDescription(), "<TMXLayer | tag = 3, size = 1,4>");
}

// A visible layer whose picture does not load would be missing from the
// map: the map is refused with one line naming the layer and the picture.
TEST_F(TMXTiledMapTest, ALayerWhosePictureDoesNotLoadRefusesTheMap) {
  const std::string folder = files.path().substr(0, files.path().size() - 1);
  const std::string good = tmx_fixtures::layer("good", 1, 1, {1});
  struct Case {
    const char* name;
    std::string body;
    std::string line;
  };
  const Case cases[] = {
      {"a tile layer", tmx_fixtures::tileset(10, 8, 8, "missing.png") + good + tmx_fixtures::layer("lost", 1, 1, {10}),
       "layer \"lost\" whose tileset's picture " + folder + "/missing.png"},
      {"an image layer", good + "<imagelayer name=\"sky\"><image source=\"missing.png\"/></imagelayer>",
       "image layer \"sky\" whose picture " + folder + "/missing.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    EXPECT_EQ(build(tmx_fixtures::orthogonal(1, 1, 8, tmx_fixtures::tileset(1, 8, 8, "tiles.png") + c.body)), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "LoadAllowance: map text refused: map text holds " + c.line + " does not load\n");
  }
  // Hidden, neither is drawn, and the map loads.
  testing::internal::CaptureStdout();
  TMXTiledMap* map = build(tmx_fixtures::orthogonal(
      1, 1, 8,
      tmx_fixtures::tileset(1, 8, 8, "tiles.png") + tmx_fixtures::tileset(10, 8, 8, "missing.png") + good +
          tmx_fixtures::layer("lost", 1, 1, {10}, tmx_fixtures::Encoding::BASE64, "visible=\"0\"") +
          "<imagelayer name=\"sky\" visible=\"0\"><image source=\"missing.png\"/></imagelayer>"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getChildrenCount(), 1);
}

// A layer whose tiles no tileset serves (its only tileset's file does not
// read) refuses the map, naming the layer, instead of loading it empty.
TEST_F(TMXTiledMapTest, ALayerWhoseTilesNoTilesetServesRefusesTheMap) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(build(tmx_fixtures::orthogonal(
                1, 1, 8, "<tileset firstgid=\"1\" source=\"missing.tsx\"/>" + tmx_fixtures::layer("orphan", 1, 1, {1}))),
            nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("holds layer \"orphan\" whose tiles no tileset of the map serves, so it does not load"),
            std::string::npos)
      << log;
  // A layer with no tile at all draws nothing either way, and loads.
  testing::internal::CaptureStdout();
  EXPECT_NE(build(tmx_fixtures::orthogonal(
                1, 1, 8, "<tileset firstgid=\"1\" source=\"missing.tsx\"/>" + tmx_fixtures::layer("empty", 1, 1, {0}))),
            nullptr);
  testing::internal::GetCapturedStdout();
}

TEST_F(TMXTiledMapTest, OneQuadPerTileAndNoChildNodes) {
  std::vector<uint32_t> gids(100, 0);
  for (size_t cell : {3u, 10u, 11u, 57u, 99u}) gids[cell] = 2;
  TMXLayer* layer = firstLayer(buildLayer("orthogonal", 10, 10, 8, 8, gids));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getTextureAtlas()->getCapacity(), 36);  // 35 % of the cells plus one
  EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 5);
  EXPECT_EQ(atlasCells(layer), std::vector<intptr_t>({3, 10, 11, 57, 99}));
  EXPECT_TRUE(layer->getChildren().empty());
  EXPECT_TRUE(layer->getDescendants().empty());
  // Tile 2 sits right of tile 1 in the image.
  EXPECT_FLOAT_EQ(layer->getTextureAtlas()->getQuads()[0].bl.texCoords.u, 0.5f);

  layer->addChild(kite::Sprite::createWithTexture(layer->getTexture()), 0, 1);
  layer->addChild(kite::Sprite::createWithTexture(layer->getTexture()), 0, "named");
  EXPECT_TRUE(layer->getChildren().empty());
  EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 5);
}

// Growing step by step sets the atlas up again at each step; a layer
// counts its tiles first and starts with room for exactly that many.
TEST_F(TMXTiledMapTest, AFullLayerStartsWithRoomForItsTiles) {
  std::vector<uint32_t> gids(100, 2);
  gids[5] = 0;
  TMXLayer* layer = firstLayer(buildLayer("orthogonal", 10, 10, 8, 8, gids));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getTextureAtlas()->getCapacity(), 99);
  EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 99);
  EXPECT_EQ(atlasCells(layer).back(), 99);
}

TEST_F(TMXTiledMapTest, ALayerTakesTheTileArrayOver) {
  kite::TMXMapInfo* info = kite::TMXMapInfo::createWithXML(
      tmx_fixtures::orthogonal(2, 1, 8,
                               tmx_fixtures::tileset(1, 8, 8, "tiles.png") + tmx_fixtures::layer("l", 2, 1, {1, 2})),
      files.path().substr(0, files.path().size() - 1));
  ASSERT_NE(info, nullptr);
  kite::TMXLayerInfo* layerInfo = info->getLayers().at(0);
  const uint32_t* tiles = layerInfo->tiles;
  // A second layer from the same description must not share (and free
  // again) the array the first one owns.
  TMXLayer* first = TMXLayer::create(info->getTilesets().at(0), layerInfo, info);
  TMXLayer* second = TMXLayer::create(info->getTilesets().at(0), layerInfo, info);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->getTiles(), tiles);
  EXPECT_EQ(second->getTiles(), nullptr);
  EXPECT_EQ(layerInfo->tiles, nullptr);
  second->setupTiles();
  EXPECT_EQ(second->getTextureAtlas()->getTotalQuads(), 0);
}

TEST_F(TMXTiledMapTest, RemovingATileSpriteClearsItsCell) {
  std::vector<uint32_t> gids(16, 0);
  for (size_t cell : {1u, 5u, 6u, 14u}) gids[cell] = 1;
  TMXLayer* layer = firstLayer(buildLayer("orthogonal", 4, 4, 8, 8, gids));
  ASSERT_NE(layer, nullptr);

  // A tile sprite stands for atlas quad 2 (cell 6) without a quad of its own.
  kite::Sprite* tile = kite::Sprite::createWithTexture(layer->getTexture(), kite::Rect(0, 0, 8, 8));
  tile->setBatchNode(layer);
  layer->addSpriteWithoutQuad(tile, 2, 7);
  // Neither strangers nor a child whose atlas index maps no cell change anything.
  kite::Sprite* outOfRange = kite::Sprite::createWithTexture(layer->getTexture(), kite::Rect(0, 0, 8, 8));
  layer->addSpriteWithoutQuad(outOfRange, 9, 8);
  kite::Sprite* stranger = kite::Sprite::createWithTexture(layer->getTexture(), kite::Rect(0, 0, 8, 8));
  stranger->setAtlasIndex(0);
  for (kite::Node* node : {static_cast<kite::Node*>(stranger), static_cast<kite::Node*>(outOfRange),
                           static_cast<kite::Node*>(kite::Node::create()), static_cast<kite::Node*>(nullptr)}) {
    layer->removeChild(node, true);
  }
  EXPECT_EQ(atlasCells(layer), std::vector<intptr_t>({1, 5, 6, 14}));
  EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 4);

  layer->removeChild(tile, true);
  EXPECT_EQ(layer->getTiles()[6], 0u);
  EXPECT_EQ(layer->getTiles()[5], 1u);
  EXPECT_EQ(atlasCells(layer), std::vector<intptr_t>({1, 5, 14}));
  EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 3);
  EXPECT_EQ(tile->getParent(), nullptr);
}

}  // namespace tmx_tiled_map_test
