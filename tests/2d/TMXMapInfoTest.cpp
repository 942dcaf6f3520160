// The TMX reader: tile data in every encoding, paths of images and external
// tilesets, the parent element that receives properties, objects and
// polygons, and bad input that must cost at most one layer or element.
#include <gtest/gtest.h>
#include <zstd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "2d/TMXFixtures.h"
#include "2d/TMXMapInfo.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/PaddedDeflate.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"
#include "support/DirectorEnder.h"

namespace tmx_map_info_test {

using kite::LoadAllowance;
using kite::TMXLayerInfo;
using kite::TMXMapInfo;
using kite::TMXOrientation;
using kite::Value;
using kite::ValueMap;
using tmx_fixtures::Encoding;

class TMXMapInfoTest : public ::testing::Test {
 protected:
  kite_test::DirectorEnder directorEnder;
  void SetUp() override { kite::Director::getInstance()->setContentScaleFactor(1.0f); }
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  static TMXMapInfo* read(const std::string& text, const std::string& resources = "") {
    return TMXMapInfo::createWithXML(text, resources);
  }

  static std::vector<uint32_t> tilesOf(TMXLayerInfo* layer) {
    const ssize_t cells = layer->getCellCount();
    return tmx_fixtures::tilesOf(layer->tiles, cells > 0 ? size_t(cells) : 0);
  }

  kite::testing_support::TempDir files;
};

const std::vector<uint32_t> kGids = {1, 2, 0, 0x80000005u, 0x20000001u, 0xE0000003u};

TEST_F(TMXMapInfoTest, EveryEncodingAndOrientationReads) {
  struct Orientation {
    const char* text;
    TMXOrientation expected;
  };
  const Orientation orientations[] = {
      {"orthogonal", TMXOrientation::ORTHOGONAL}, {"isometric", TMXOrientation::ISOMETRIC},
      {"hexagonal", TMXOrientation::HEXAGONAL},   {"staggered", TMXOrientation::STAGGERED},
      {"", TMXOrientation::ORTHOGONAL},
  };
  for (Encoding encoding : {Encoding::XML, Encoding::BASE64, Encoding::ZLIB, Encoding::GZIP, Encoding::CSV}) {
    for (const Orientation& orientation : orientations) {
      SCOPED_TRACE(std::string(tmx_fixtures::encodingName(encoding)) + " " + orientation.text);
      TMXMapInfo* info =
          read(tmx_fixtures::map(orientation.text, 3, 2, 32, 16, tmx_fixtures::layer("ground", 3, 2, kGids, encoding)));
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->getOrientation(), orientation.expected);
      EXPECT_EQ(info->getMapSize(), kite::Size(3, 2));
      EXPECT_EQ(info->getTileSize(), kite::Size(32, 16));
      ASSERT_EQ(info->getLayers().size(), 1);
      TMXLayerInfo* layer = info->getLayers().at(0);
      EXPECT_EQ(layer->name, "ground");
      EXPECT_EQ(layer->layerSize, kite::Size(3, 2));
      EXPECT_EQ(tilesOf(layer), kGids);
    }
  }
}

TEST_F(TMXMapInfoTest, EachLayerIsReadWithItsOwnEncoding) {
  const std::vector<uint32_t> a = {1, 2, 3, 4}, b = {5, 6, 7, 8}, c = {9, 10, 11, 12}, d = {13, 14, 15, 16};
  TMXMapInfo* info = read(tmx_fixtures::orthogonal(2, 2, 8,
                                                   tmx_fixtures::layer("zlib", 2, 2, a, Encoding::ZLIB) +
                                                       tmx_fixtures::layer("xml", 2, 2, b, Encoding::XML) +
                                                       tmx_fixtures::layer("plain", 2, 2, c, Encoding::BASE64) +
                                                       tmx_fixtures::layer("xml2", 2, 2, d, Encoding::XML)));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->getLayers().size(), 4);
  EXPECT_EQ(tilesOf(info->getLayers().at(0)), a);
  EXPECT_EQ(tilesOf(info->getLayers().at(1)), b);
  EXPECT_EQ(tilesOf(info->getLayers().at(2)), c);
  EXPECT_EQ(tilesOf(info->getLayers().at(3)), d);
}

TEST_F(TMXMapInfoTest, ImageAndTilesetPathsFollowTheMapFileOrTheResources) {
  const std::string tileset = tmx_fixtures::tileset(1, 32, 32, "tiles.png");
  const std::string text = tmx_fixtures::orthogonal(1, 1, 32, tileset);
  const std::string mapPath = files.write("data/maps/level1.tmx", text);

  TMXMapInfo* fromFile = TMXMapInfo::create(mapPath);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->getTMXFileName(), mapPath);
  EXPECT_EQ(fromFile->getTilesets().at(0)->sourceImage, files / "data/maps/tiles.png");

  struct Case {
    const char* resources;
    const char* expected;
  };
  for (const Case& c : {Case{"res", "res/tiles.png"}, Case{"", "tiles.png"}}) {
    TMXMapInfo* fromText = read(text, c.resources);
    ASSERT_NE(fromText, nullptr);
    EXPECT_EQ(fromText->getTilesets().at(0)->sourceImage, c.expected) << "resources " << c.resources;
  }

  // An external tileset keeps the map's first GID and resolves what it
  // names against its own folder: a picture beside it, a collection's
  // pictures below it, and a name from the root still under that folder,
  // as under the map's.
  files.write("data/maps/sets/ext.tsx",
              "<tileset firstgid=\"3\" name=\"ext\" tilewidth=\"16\" tileheight=\"8\" spacing=\"2\" margin=\"1\">"
              "<image source=\"ext.png\"/><tile id=\"2\"><properties><property name=\"p\" value=\"v\"/>"
              "</properties></tile></tileset>");
  files.write("data/tilesets/props.tsx",
              "<tileset name=\"props\" tilewidth=\"8\" tileheight=\"8\"><tile id=\"0\"><image source=\"props/a.png\"/>"
              "</tile><tile id=\"1\"><image source=\"/b.png\"/></tile></tileset>");
  const std::string withExternal = files.write(
      "data/maps/ext.tmx", tmx_fixtures::orthogonal(1, 1, 32,
                                                    "<tileset firstgid=\"17\" source=\"sets/ext.tsx\"/>"
                                                    "<tileset firstgid=\"40\" source=\"../tilesets/props.tsx\"/>"));
  TMXMapInfo* external = TMXMapInfo::create(withExternal);
  ASSERT_NE(external, nullptr);
  ASSERT_EQ(external->getTilesets().size(), 2);
  kite::TMXTilesetInfo* set = external->getTilesets().at(0);
  EXPECT_EQ(set->name, "ext");
  EXPECT_EQ(set->firstGid, 17);
  EXPECT_EQ(set->tileSize, kite::Size(16, 8));
  EXPECT_EQ(set->spacing, 2);
  EXPECT_EQ(set->margin, 1);
  EXPECT_EQ(set->sourceImage, files / "data/maps/sets/ext.png");
  EXPECT_EQ(external->getTileProperties().at(19).asValueMap().at("p").asString(), "v");
  const kite::TMXTilesetInfo* props = external->getTilesets().at(1);
  ASSERT_EQ(props->tilePictures.size(), 2u);
  EXPECT_EQ(props->pictureForGID(40)->source, files / "data/maps/../tilesets/props/a.png");
  EXPECT_EQ(props->pictureForGID(41)->source, files / "data/maps/../tilesets//b.png");

  // From text the tileset is found under the resources, or (without them)
  // through the search paths, never at the root of the file system.
  const std::string textWithExternal =
      tmx_fixtures::orthogonal(1, 1, 32, "<tileset firstgid=\"1\" source=\"sets/ext.tsx\"/>");
  TMXMapInfo* underResources = read(textWithExternal, files / "data/maps");
  ASSERT_NE(underResources, nullptr);
  ASSERT_EQ(underResources->getTilesets().size(), 1);
  EXPECT_EQ(underResources->getTilesets().at(0)->sourceImage, files / "data/maps/sets/ext.png");
  auto* fileUtils = kite::FileUtils::getInstance();
  const std::vector<std::string> searchPaths = fileUtils->getSearchPaths();
  fileUtils->addSearchPath(files / "data/maps", true);
  TMXMapInfo* throughSearchPaths = read(textWithExternal);
  fileUtils->setSearchPaths(searchPaths);
  ASSERT_NE(throughSearchPaths, nullptr);
  ASSERT_EQ(throughSearchPaths->getTilesets().size(), 1);
  EXPECT_EQ(throughSearchPaths->getTilesets().at(0)->sourceImage, files / "data/maps/sets/ext.png");
}

// Each case reads one map text and checks what the reader made of it.
struct EdgeCase {
  const char* name;
  std::string text;
  std::function<void(TMXMapInfo*)> check;
};

void runEdgeCases(const std::vector<EdgeCase>& cases) {
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMXMapInfo* info = TMXMapInfo::createWithXML(c.text, "");
    ASSERT_NE(info, nullptr);
    c.check(info);
  }
}

const char* const kProperty = "<properties><property name=\"key\" value=\"value\"/></properties>";

TEST_F(TMXMapInfoTest, EdgeCasesOfTheFormat) {
  using tmx_fixtures::orthogonal;
  runEdgeCases({
      {"negative firstgid counts from 0", orthogonal(1, 1, 8, tmx_fixtures::tileset(-5, 8, 8, "t.png")),
       [](TMXMapInfo* info) { EXPECT_EQ(info->getTilesets().at(0)->firstGid, 0); }},
      {"visible and opacity",
       orthogonal(1, 1, 8,
                  tmx_fixtures::layer("plain", 1, 1, {1}) +
                      tmx_fixtures::layer("half", 1, 1, {1}, Encoding::BASE64, "opacity=\"0.5\"") +
                      tmx_fixtures::layer("hidden", 1, 1, {1}, Encoding::BASE64, "visible=\"0\" x=\"2\" y=\"-3\"")),
       [](TMXMapInfo* info) {
         TMXLayerInfo* plain = info->getLayers().at(0);
         TMXLayerInfo* half = info->getLayers().at(1);
         TMXLayerInfo* hidden = info->getLayers().at(2);
         EXPECT_TRUE(plain->visible);
         EXPECT_EQ(plain->opacity, 255);
         EXPECT_EQ(half->opacity, 127);
         EXPECT_FALSE(hidden->visible);
         EXPECT_EQ(hidden->offset, kite::Vec2(2, -3));
       }},
      {"an object's y counts from the bottom",
       orthogonal(10, 10, 32,
                  "<objectgroup name=\"things\" x=\"1\"><object name=\"box\" type=\"crate\" x=\"10.7\" y=\"64\" "
                  "width=\"16\" height=\"32\"/></objectgroup>"),
       [](TMXMapInfo* info) {
         ASSERT_EQ(info->getObjectGroups().size(), 1);
         kite::TMXObjectGroup* group = info->getObjectGroups().at(0);
         EXPECT_EQ(group->getGroupName(), "things");
         EXPECT_EQ(group->getPositionOffset(), kite::Vec2(32, 0));
         const ValueMap& object = group->getObjects().at(0).asValueMap();
         EXPECT_EQ(object.at("name").asString(), "box");
         EXPECT_EQ(object.at("type").asString(), "crate");
         EXPECT_FLOAT_EQ(object.at("x").asFloat(), 42.0f);
         EXPECT_FLOAT_EQ(object.at("y").asFloat(), 224.0f);
         EXPECT_FLOAT_EQ(object.at("width").asFloat(), 16.0f);
         EXPECT_FLOAT_EQ(object.at("height").asFloat(), 32.0f);
         EXPECT_TRUE(object.at("gid").isNull());
       }},
      {"polygon and polyline points take the group offset",
       orthogonal(10, 10, 32,
                  "<objectgroup x=\"1\"><object x=\"0\" y=\"0\"><polygon points=\"0,0 10,5\"/>"
                  "<polyline points=\"1,2  3\"/></object></objectgroup>"),
       [](TMXMapInfo* info) {
         const ValueMap& object = info->getObjectGroups().at(0)->getObjects().at(0).asValueMap();
         const kite::ValueVector& polygon = object.at("points").asValueVector();
         ASSERT_EQ(polygon.size(), 2u);
         EXPECT_EQ(polygon[0].asValueMap().at("x").asInt(), 32);
         EXPECT_EQ(polygon[0].asValueMap().at("y").asInt(), 0);
         EXPECT_EQ(polygon[1].asValueMap().at("x").asInt(), 42);
         EXPECT_EQ(polygon[1].asValueMap().at("y").asInt(), 5);
         // Two spaces give an empty point; a point without ',' has no "y".
         const kite::ValueVector& line = object.at("polylinePoints").asValueVector();
         ASSERT_EQ(line.size(), 3u);
         EXPECT_TRUE(line[1].asValueMap().empty());
         EXPECT_EQ(line[2].asValueMap().at("x").asInt(), 35);
         EXPECT_EQ(line[2].asValueMap().count("y"), 0u);
       }},
      {"a fifth XML tile of a 2 x 2 layer is ignored",
       orthogonal(2, 2, 8, tmx_fixtures::layer("l", 2, 2, {1, 2, 3, 4, 5}, Encoding::XML)),
       [](TMXMapInfo* info) {
         EXPECT_EQ(tmx_fixtures::tilesOf(info->getLayers().at(0)->tiles, 4), std::vector<uint32_t>({1, 2, 3, 4}));
       }},
      {"flipped XML GIDs keep their flag bits",
       orthogonal(1, 1, 8, tmx_fixtures::layerWith("l", 1, 1, "<data><tile gid=\"2147483653\"/></data>")),
       [](TMXMapInfo* info) { EXPECT_EQ(info->getLayers().at(0)->tiles[0], 0x80000005u); }},
      {"an image layer's picture is its own, not the tileset's before it",
       orthogonal(1, 1, 8,
                  tmx_fixtures::tileset(1, 8, 8, "t.png") +
                      "<imagelayer name=\"sky\" offsetx=\"3\" offsety=\"-4\" opacity=\"0.5\" visible=\"0\">"
                      "<image source=\"sky.png\"/>" +
                      kProperty + "</imagelayer>" + tmx_fixtures::layer("l", 1, 1, {1}) +
                      "<imagelayer name=\"empty\"/>" + tmx_fixtures::tileset(2, 8, 8, "u.png")),
       [](TMXMapInfo* info) {
         EXPECT_EQ(info->getTilesets().at(0)->sourceImage, "t.png");
         EXPECT_EQ(info->getTilesets().at(1)->sourceImage, "u.png");
         ASSERT_EQ(info->getImageLayers().size(), 2);
         const kite::TMXImageLayerInfo* sky = info->getImageLayers().at(0);
         EXPECT_EQ(sky->name, "sky");
         EXPECT_EQ(sky->sourceImage, "sky.png");
         EXPECT_EQ(sky->offset, kite::Vec2(3, -4));
         EXPECT_EQ(sky->opacity, 127);
         EXPECT_FALSE(sky->visible);
         EXPECT_EQ(sky->properties.at("key").asString(), "value");
         EXPECT_EQ(sky->tileLayersBefore, 0u);
         EXPECT_EQ(info->getImageLayers().at(1)->sourceImage, "");
         EXPECT_EQ(info->getImageLayers().at(1)->tileLayersBefore, 1u);
         EXPECT_TRUE(info->getProperties().empty());
       }},
      {"a layer's pixel offset and the render order",
       "<map orientation=\"orthogonal\" renderorder=\"left-up\" width=\"1\" height=\"1\" tilewidth=\"8\" "
       "tileheight=\"8\">" +
           tmx_fixtures::layer("l", 1, 1, {1}, Encoding::BASE64, "offsetx=\"5\" offsety=\"-6\"") + "</map>",
       [](TMXMapInfo* info) {
         EXPECT_EQ(info->getLayers().at(0)->pixelOffset, kite::Vec2(5, -6));
         EXPECT_EQ(info->getRenderOrder(), kite::TMXRenderOrder::LEFT_UP);
       }},
      {"tile properties go under first GID + id",
       orthogonal(1, 1, 8, "<tileset firstgid=\"1\"><tile id=\"3\">" + std::string(kProperty) + "</tile></tileset>"),
       [](TMXMapInfo* info) { EXPECT_EQ(info->getTileProperties().at(4).asValueMap().at("key").asString(), "value"); }},
      {"a property in a tileset goes to the map when the map set the parent last",
       orthogonal(1, 1, 8, "<tileset firstgid=\"1\">" + std::string(kProperty) + "</tileset>"),
       [](TMXMapInfo* info) { EXPECT_EQ(info->getProperties().at("key").asString(), "value"); }},
      {"... and to the previous tile when a tile of an earlier tileset came last",
       orthogonal(1, 1, 8,
                  "<tileset firstgid=\"1\"><tile id=\"0\"/></tileset><tileset firstgid=\"9\">" +
                      std::string(kProperty) + "</tileset>"),
       [](TMXMapInfo* info) {
         EXPECT_EQ(info->getProperties().count("key"), 0u);
         EXPECT_EQ(info->getTileProperties().at(1).asValueMap().at("key").asString(), "value");
       }},
      {"map, layer and group properties keep the first of a name; objects take the last",
       orthogonal(1, 1, 8,
                  "<properties><property name=\"a\" value=\"1\"/><property name=\"a\" value=\"2\"/></properties>"
                  "<layer width=\"1\" height=\"1\"><properties><property name=\"b\" value=\"1\"/>"
                  "<property name=\"b\" value=\"2\"/></properties><data encoding=\"csv\">0</data></layer>"
                  "<objectgroup><properties><property name=\"c\" value=\"1\"/></properties>"
                  "<object><properties><property name=\"d\" value=\"1\"/><property name=\"d\" value=\"2\"/>"
                  "<property name=\"e\"/></properties></object></objectgroup><property name=\"lost\" value=\"x\"/>"),
       [](TMXMapInfo* info) {
         EXPECT_EQ(info->getProperties().at("a").asString(), "1");
         EXPECT_EQ(info->getLayers().at(0)->getProperties().at("b").asString(), "1");
         EXPECT_EQ(info->getObjectGroups().at(0)->getProperties().at("c").asString(), "1");
         const ValueMap& object = info->getObjectGroups().at(0)->getObjects().at(0).asValueMap();
         EXPECT_EQ(object.at("d").asString(), "2");
         EXPECT_TRUE(object.at("e").isNull());
         EXPECT_EQ(info->getProperties().count("lost"), 0u);  // the group's end left no parent
       }},
  });
}

TEST_F(TMXMapInfoTest, RectForGIDSkipsMarginAndSpacing) {
  kite::TMXTilesetInfo set;
  set.firstGid = 1;
  set.tileSize = kite::Size(32, 32);
  set.spacing = 2;
  set.margin = 1;
  set.imageSize = kite::Size(100, 100);
  // Tile id 4, mirrored: two columns, so column 0 of row 2.
  EXPECT_EQ(set.getRectForGID(0x80000005u), kite::Rect(1, 69, 32, 32));
  EXPECT_EQ(set.getRectForGID(2), kite::Rect(35, 1, 32, 32));

  // No room for a column (a step of 0 or less, or a margin wider than the
  // image): every tile lies in the first row.
  struct NoColumns {
    float tileWidth;
    int spacing;
    int margin;
  };
  for (const NoColumns& c : {NoColumns{0, 0, 1}, NoColumns{32, -40, 1}, NoColumns{32, 2, 80}}) {
    set.tileSize = kite::Size(c.tileWidth, 32);
    set.spacing = c.spacing;
    set.margin = c.margin;
    const kite::Rect rect = set.getRectForGID(3);
    EXPECT_FLOAT_EQ(rect.origin.x, float(c.margin) + 2 * (c.tileWidth + float(c.spacing)))
        << c.tileWidth << " " << c.spacing;
    EXPECT_FLOAT_EQ(rect.origin.y, float(c.margin));
  }
}

// Data that does not decode to one GID a cell would leave its layer empty:
// the map is refused with one line naming the layer.
TEST_F(TMXMapInfoTest, DataThatDoesNotDecodeRefusesTheMapNamingItsLayer) {
  using tmx_fixtures::dataOfBytes;
  using tmx_fixtures::layer;
  using tmx_fixtures::layerWith;
  const std::string goodLayer = layer("good", 2, 2, {7, 8, 9, 10}, Encoding::ZLIB);
  const std::string fourCells = tmx_fixtures::gidBytes({1, 2, 3, 4});
  struct Case {
    const char* name;
    std::string badLayer;
    std::string line;
  };
  const std::string fourGids = " data does not decode to one GID for each of its 4 cells";
  const Case cases[] = {
      {"too few bytes", layerWith("bad", 2, 2, dataOfBytes(fourCells.substr(0, 12), Encoding::BASE64)),
       "base64" + fourGids},
      {"too many bytes", layerWith("bad", 2, 2, dataOfBytes(fourCells + "\1\0\0\0", Encoding::BASE64)),
       "base64" + fourGids},
      {"not whole GIDs", layerWith("bad", 2, 2, dataOfBytes(fourCells.substr(0, 15), Encoding::BASE64)),
       "base64" + fourGids},
      {"inflates to too few bytes", layerWith("bad", 2, 2, dataOfBytes(fourCells.substr(0, 8), Encoding::GZIP)),
       "gzip" + fourGids},
      {"inflates to too many bytes", layerWith("bad", 2, 1, dataOfBytes(fourCells, Encoding::ZLIB)),
       "data unpacks to more than the budget of 8 bytes"},
      {"not base64", layerWith("bad", 2, 2, "<data encoding=\"base64\">T=</data>"), "base64" + fourGids},
      {"not a zlib stream",
       layerWith("bad", 2, 2, dataOfBytes(fourCells, Encoding::BASE64).insert(23, " compression=\"zlib\"")),
       "zlib" + fourGids},
      {"too few CSV values", layerWith("bad", 2, 2, "<data encoding=\"csv\">1,2,3</data>"), "CSV" + fourGids},
      {"too many CSV values", layerWith("bad", 2, 2, "<data encoding=\"csv\">1,2,3,4,5</data>"), "CSV" + fourGids},
      {"an empty CSV value", layerWith("bad", 2, 2, "<data encoding=\"csv\">1,2,,4</data>"), "CSV" + fourGids},
      {"XML tiles in a base64 layer", layerWith("bad", 2, 2, "<data encoding=\"base64\"><tile gid=\"3\"/></data>"),
       "base64" + fourGids},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = files.write("map.tmx", tmx_fixtures::orthogonal(2, 2, 8, goodLayer + c.badLayer + goodLayer));
    testing::internal::CaptureStdout();
    EXPECT_EQ(TMXMapInfo::create(path), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "LoadAllowance: " + path + " refused: " + path + " holds layer \"bad\" whose " + c.line + "\n");
  }
  // The largest layer one atlas draws is past a whole map's budget of
  // cells: the map is refused, not only the layer.
  EXPECT_EQ(read(tmx_fixtures::orthogonal(2, 2, 8, layer("largest", 1024, 1024, {1}, Encoding::XML))), nullptr);
}

// A form the reader does not read would draw its map otherwise than the
// file says (or not at all): it refuses the map with one line naming what
// holds it and the form. The forms it reads load with no line; what only
// moves or animates loads with one line naming it.
TEST_F(TMXMapInfoTest, FormsThisReaderDoesNotReadRefuseTheMapNamingThem) {
  using tmx_fixtures::layer;
  using tmx_fixtures::layerWith;
  const std::string tiles = tmx_fixtures::tileset(1, 8, 8, "t.png");
  const std::vector<uint32_t> gids(16, 1);
  const std::string ground = layer("ground", 4, 4, gids);
  const auto mapWith = [&](const std::string& attributes, const std::string& body) {
    return "<map orientation=\"orthogonal\" width=\"4\" height=\"4\" tilewidth=\"8\" tileheight=\"8\" " +
           attributes + ">" + body + "</map>";
  };
  const auto shaped = [&](const std::string& orientation, const std::string& attributes) {
    return "<map orientation=\"" + orientation + "\" width=\"4\" height=\"4\" tilewidth=\"16\" tileheight=\"8\" " +
           attributes + ">" + tiles + ground + "</map>";
  };
  const auto tilesetWith = [&](const std::string& content, const std::string& attributes = "") {
    return mapWith("", "<tileset firstgid=\"1\" name=\"set\" tilewidth=\"8\" tileheight=\"8\" " + attributes + ">" +
                           content + "</tileset>" + ground);
  };
  struct Case {
    const char* name;
    std::string text;
    // After the map's path; "" when the map loads.
    std::string line;
    // When it loads: what its one line names as drawn standing still.
    std::string still = "";
  };
  const std::string unread = ", which this reader does not read";
  const Case cases[] = {
      {"XML chunks",
       mapWith("infinite=\"1\"", tiles + layerWith("ground", 4, 4, "<data><chunk x=\"0\" y=\"0\" width=\"4\" "
                                                                    "height=\"4\"><tile gid=\"1\"/></chunk></data>")),
       "holds layer \"ground\" written in chunks of XML tiles" + unread},
      {"an unknown compression", mapWith("", tiles + layerWith("ground", 4, 4, "<data encoding=\"base64\" "
                                                                                "compression=\"lz4\">AAAA</data>")),
       "holds layer \"ground\" whose data is compressed with \"lz4\"" + unread},
      {"an unknown encoding", mapWith("", tiles + layerWith("ground", 4, 4, "<data encoding=\"json\">[1]</data>")),
       "holds layer \"ground\" whose data is encoded as \"json\"" + unread},
      {"compressed CSV",
       mapWith("", tiles + layerWith("ground", 4, 4, "<data encoding=\"csv\" compression=\"zlib\">1</data>")),
       "holds layer \"ground\" whose data is \"csv\" text compressed with \"zlib\"" + unread},
      {"a layer without data", mapWith("", tiles + layerWith("ground", 4, 4, "") + ground),
       "holds layer \"ground\" without data"},
      {"an unknown orientation", shaped("diagonal", ""), "is of orientation \"diagonal\"" + unread},
      {"an unknown render order", shaped("orthogonal", "renderorder=\"spiral\""),
       "is drawn in order \"spiral\"" + unread},
      {"an unknown stagger axis", shaped("hexagonal", "staggeraxis=\"z\""), "is staggered along \"z\"" + unread},
      {"an unknown stagger index", shaped("staggered", "staggeraxis=\"y\" staggerindex=\"middle\""),
       "staggers its \"middle\" rows or columns" + unread},
      {"a tint that is no colour", mapWith("", tiles + layer("ground", 4, 4, gids, Encoding::CSV, "tintcolor=\"red\"")),
       "holds layer \"ground\" that is tinted \"red\"" + unread},
      {"an image layer's embedded picture",
       mapWith("", "<imagelayer name=\"sky\"><image format=\"png\"><data>AAAA</data></image></imagelayer>"),
       "holds image layer \"sky\" that has its picture embedded in the map" + unread},
      {"a tileset of separate pictures",
       tilesetWith("<tile id=\"0\"><image source=\"a.png\"/></tile><tile id=\"1\"><image source=\"b.png\"/></tile>"),
       ""},
      {"a keyed colour that is no colour", tilesetWith("<image source=\"t.png\" trans=\"ff00f\"/>"),
       "holds tileset \"set\" that keys out the colour \"ff00f\" of its picture" + unread},
      {"a keyed colour with alpha", tilesetWith("<image source=\"t.png\" trans=\"#80ff00ff\"/>"),
       "holds tileset \"set\" that keys out the colour \"#80ff00ff\" of its picture" + unread},
      {"a tile's keyed colour that is no colour",
       tilesetWith("<tile id=\"0\"><image source=\"a.png\" trans=\"magenta\"/></tile>"),
       "holds tileset \"set\" whose tile 0 keys out the colour \"magenta\" of its picture" + unread},
      {"an image layer's keyed colour that is no colour",
       mapWith("", tiles + ground + "<imagelayer name=\"sky\"><image source=\"sky.png\" trans=\"#ff00ffx\"/></imagelayer>"),
       "holds image layer \"sky\" that keys out the colour \"#ff00ffx\" of its picture" + unread},
      {"keyed colours, with or without \"#\"",
       mapWith("", "<tileset firstgid=\"1\" name=\"set\" tilewidth=\"8\" tileheight=\"8\">"
                   "<image source=\"t.png\" trans=\"ff00ff\"/></tileset>" + ground +
                       "<imagelayer name=\"sky\"><image source=\"sky.png\" trans=\"#FF00Ff\"/></imagelayer>"),
       ""},
      {"tiles drawn at the grid's size", tilesetWith("<image source=\"t.png\"/>", "tilerendersize=\"grid\""),
       "holds tileset \"set\" that draws its tiles at the size of the \"grid\"" + unread},
      // What the reader draws as the file says.
      {"every render order", shaped("orthogonal", "renderorder=\"left-up\""), ""},
      {"odd rows staggered along y", shaped("staggered", "staggeraxis=\"y\" staggerindex=\"odd\""), ""},
      {"odd columns of hexagons with sides half a tile",
       shaped("hexagonal", "hexsidelength=\"8\" staggeraxis=\"x\" staggerindex=\"odd\""), ""},
      {"even rows of hexagons with sides of any length",
       shaped("hexagonal", "hexsidelength=\"6\" staggeraxis=\"y\" staggerindex=\"even\""), ""},
      {"staggered along x", shaped("staggered", "staggeraxis=\"x\""), ""},
      {"a tinted layer in a hidden group of its own opacity and offset, a tile offset",
       mapWith("", "<tileset firstgid=\"1\" name=\"set\" tilewidth=\"8\" tileheight=\"8\"><tileoffset x=\"0\" "
                       "y=\"4\"/><image source=\"t.png\"/></tileset><group name=\"g\" visible=\"0\" opacity=\"0.5\" "
                       "offsety=\"3\">" + layer("ground", 4, 4, gids, Encoding::CSV, "tintcolor=\"#80ff0000\"") + "</group>"),
       ""},
      {"a map of two tilesets", mapWith("", tiles + tmx_fixtures::tileset(17, 8, 8, "u.png") + ground), ""},
      {"a plain group, parallax 1, a white tint",
       mapWith("", tiles + "<group name=\"g\" visible=\"1\" opacity=\"1\" offsetx=\"0\">" +
                       layer("ground", 4, 4, gids, Encoding::CSV, "parallaxx=\"1\" tintcolor=\"#ffffff\"") + "</group>"),
       ""},
      {"a tile offset of nothing, a still tile",
       tilesetWith("<tileoffset x=\"0\" y=\"0\"/><image source=\"t.png\"/><tile id=\"2\"><properties>"
                   "<property name=\"solid\" value=\"1\"/></properties></tile>",
                   "tilerendersize=\"tile\""),
       ""},
      {"an image layer without a picture", mapWith("", tiles + ground + "<imagelayer name=\"empty\"/>"), ""},
      {"CSV chunks",
       mapWith("infinite=\"1\"", tiles + layerWith("ground", 4, 4, tmx_fixtures::chunkedData(gids, 4, 4, 2, Encoding::CSV))),
       ""},
      {"zlib chunks",
       mapWith("infinite=\"1\"", tiles + layerWith("ground", 4, 4, tmx_fixtures::chunkedData(gids, 4, 4, 2, Encoding::ZLIB))),
       ""},
      {"zstd", mapWith("", tiles + layer("ground", 4, 4, gids, Encoding::ZSTD)), ""},
      // What only moves or animates is drawn standing still, named in one line.
      {"a layer with parallax", mapWith("", tiles + layer("ground", 4, 4, gids, Encoding::CSV, "parallaxx=\"0.5\"")), "",
       "the parallax of layer \"ground\""},
      {"a repeated image layer",
       mapWith("", tiles + ground + "<imagelayer name=\"sky\" repeatx=\"1\"><image source=\"sky.png\"/></imagelayer>"),
       "", "the repeat of image layer \"sky\""},
      {"an animated tile drawn",
       tilesetWith("<image source=\"t.png\"/><tile id=\"0\"><animation><frame tileid=\"2\" duration=\"100\"/>"
                   "</animation></tile>"),
       "", "the animation of 1 tile"},
      {"an animated tile no layer draws",
       tilesetWith("<image source=\"t.png\"/><tile id=\"2\"><animation><frame tileid=\"2\" duration=\"100\"/>"
                   "</animation></tile>"),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = files.write("map.tmx", c.text);
    testing::internal::CaptureStdout();
    TMXMapInfo* info = TMXMapInfo::create(path);
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.line.empty()) {
      ASSERT_NE(info, nullptr) << log;
      EXPECT_EQ(log, c.still.empty() ? "" : "TMXMapInfo: " + path + " is drawn standing still: " + c.still + "\n");
      EXPECT_EQ(tilesOf(info->getLayers().at(0)), gids);
    } else {
      EXPECT_EQ(info, nullptr);
      EXPECT_EQ(log, "LoadAllowance: " + path + " refused: " + path + " " + c.line + "\n");
    }
  }
}

// What only moves or animates loads, kept as written and drawn standing
// still: the map logs one line naming it all, however much there is. A
// tileset of separate pictures used only by objects loads too.
TEST_F(TMXMapInfoTest, WhatOnlyMovesLoadsWithOneLineNamingIt) {
  using tmx_fixtures::layer;
  const std::vector<uint32_t> gids = {1, 2, 1, 3};
  const std::string text = tmx_fixtures::orthogonal(
      2, 2, 8,
      "<tileset firstgid=\"1\" name=\"water\" tilewidth=\"8\" tileheight=\"8\"><image source=\"w.png\"/>"
      "<tile id=\"0\"><animation><frame tileid=\"1\" duration=\"100\"/><frame tileid=\"0\" duration=\"200\"/>"
      "</animation></tile><tile id=\"2\"><animation><frame tileid=\"2\" duration=\"50\"/></animation></tile>"
      "<tile id=\"3\"><animation><frame tileid=\"0\" duration=\"50\"/></animation></tile></tileset>"
      "<tileset firstgid=\"10\" name=\"props\"><tile id=\"0\"><image source=\"crate.png\" width=\"20\" "
      "height=\"30\"/></tile></tileset>" +
          layer("far", 2, 2, gids, Encoding::CSV, "parallaxx=\"0.5\"") +
          layer("near", 2, 2, gids, Encoding::ZLIB, "parallaxy=\"0.8\"") +
          "<group name=\"clouds\" parallaxx=\"0.2\">" + layer("puffs", 2, 2, gids) + "</group>" +
          layer("hidden", 2, 2, {4, 4, 4, 4}, Encoding::CSV, "visible=\"0\"") +
          "<imagelayer name=\"bg0\" repeatx=\"1\"><image source=\"bg0.png\"/></imagelayer>"
          "<imagelayer name=\"bg1\" repeaty=\"1\" parallaxx=\"0.3\"><image source=\"bg1.png\"/></imagelayer>"
          "<objectgroup name=\"props\"><object gid=\"10\" x=\"0\" y=\"16\" width=\"20\" height=\"30\"/></objectgroup>");
  const std::string path = files.write("still.tmx", text);
  testing::internal::CaptureStdout();
  TMXMapInfo* info = TMXMapInfo::create(path);
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(info, nullptr) << log;
  // Tile 3 is animated too, but drawn only by a hidden layer.
  EXPECT_EQ(log, "TMXMapInfo: " + path +
                     " is drawn standing still: the parallax of layer \"far\" and 3 more, the repeat of image layer "
                     "\"bg0\" and 1 more, the animation of 2 tiles\n");
  for (ssize_t i = 0; i < 3; ++i) EXPECT_EQ(tilesOf(info->getLayers().at(i)), gids);
  kite::TMXTilesetInfo* water = info->getTilesets().at(0);
  ASSERT_EQ(water->animations.at(0).size(), 2u);
  EXPECT_EQ(water->animations.at(0)[0].tileId, 1u);
  EXPECT_EQ(water->animations.at(0)[1].durationMs, 200u);
  // An animated tile shows its first frame's picture; a still one its own.
  water->imageSize = kite::Size(32, 8);
  EXPECT_EQ(water->getRectForGID(1), kite::Rect(8, 0, 8, 8));
  EXPECT_EQ(water->getRectForGID(2 | kite::TMXTileFlags::HORIZONTAL), kite::Rect(8, 0, 8, 8));
  EXPECT_EQ(water->getRectForGID(4), kite::Rect(0, 0, 8, 8));
  EXPECT_EQ(info->getObjectGroups().at(0)->getObjects().at(0).asValueMap().at("gid").asInt(), 10);
}

// A tile's collision shapes are its own objects, placed on the tile (y up
// from its bottom), in every tileset that names the file; the map's
// object groups are only its own.
TEST_F(TMXMapInfoTest, ATilesCollisionShapesStayWithItsTile) {
  files.write("walls.tsx",
              "<tileset name=\"walls\" tilewidth=\"16\" tileheight=\"16\"><image source=\"w.png\"/>"
              "<tile id=\"1\"><properties><property name=\"solid\" value=\"1\"/></properties>"
              "<objectgroup draworder=\"index\"><object id=\"1\" x=\"2\" y=\"4\" width=\"12\" height=\"8\"/>"
              "<object id=\"2\" x=\"0\" y=\"16\"><properties><property name=\"edge\" value=\"top\"/></properties>"
              "<polygon points=\"0,0 16,0 8,-8\"/></object></objectgroup></tile>"
              "<tile id=\"3\"><objectgroup><object x=\"0\" y=\"0\" width=\"16\" height=\"16\"/></objectgroup></tile>"
              "</tileset>");
  TMXMapInfo* info = read(tmx_fixtures::orthogonal(4, 4, 16,
                                                   "<tileset firstgid=\"1\" source=\"walls.tsx\"/>"
                                                   "<tileset firstgid=\"20\" source=\"walls.tsx\"/>"
                                                   "<objectgroup name=\"spawns\"><object name=\"start\" x=\"16\" "
                                                   "y=\"16\"/></objectgroup>"),
                          files.path().substr(0, files.path().size() - 1));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->getObjectGroups().size(), 1);
  EXPECT_EQ(info->getObjectGroups().at(0)->getGroupName(), "spawns");
  EXPECT_EQ(info->getObjectGroups().at(0)->getObjects().size(), 1u);
  EXPECT_EQ(info->getTileObjectGroups().keys().size(), 4u);
  for (int32_t first : {1, 20}) {
    SCOPED_TRACE(first);
    kite::TMXObjectGroup* wall = info->getTileObjectGroups().at(first + 1);
    ASSERT_NE(wall, nullptr);
    const kite::ValueVector& shapes = wall->getObjects();
    ASSERT_EQ(shapes.size(), 2u);
    const ValueMap& box = shapes[0].asValueMap();
    EXPECT_FLOAT_EQ(box.at("x").asFloat(), 2.0f);
    EXPECT_FLOAT_EQ(box.at("y").asFloat(), 4.0f);
    EXPECT_FLOAT_EQ(box.at("width").asFloat(), 12.0f);
    const ValueMap& roof = shapes[1].asValueMap();
    EXPECT_FLOAT_EQ(roof.at("y").asFloat(), 0.0f);
    EXPECT_EQ(roof.at("edge").asString(), "top");
    ASSERT_EQ(roof.at("points").asValueVector().size(), 3u);
    EXPECT_EQ(roof.at("points").asValueVector()[2].asValueMap().at("y").asInt(), -8);
    EXPECT_EQ(info->getTileProperties().at(first + 1).asValueMap().at("solid").asString(), "1");
    ASSERT_NE(info->getTileObjectGroups().at(first + 3), nullptr);
  }
}

// A property's value is its attribute, or its text when it has lines, or
// for a class the properties inside it; an object's class is its type.
TEST_F(TMXMapInfoTest, PropertiesAndTypesReadAsWritten) {
  const std::string lines = "First line,\n  second line &amp; more.\n";
  const std::string text = tmx_fixtures::orthogonal(
      1, 1, 8,
      "<properties><property name=\"intro\">" + lines + "</property><property name=\"title\" value=\"Cave\"/>"
      "<property name=\"door\" type=\"class\" propertytype=\"Door\"><properties>"
      "<property name=\"locked\" type=\"bool\" value=\"true\"/><property name=\"key\" type=\"class\"><properties>"
      "<property name=\"colour\" value=\"red\"/></properties></property></properties></property>"
      "<property name=\"plain\" type=\"class\" propertytype=\"Empty\"/></properties>"
      "<tileset firstgid=\"1\"><tile id=\"0\"><properties><property name=\"says\">Ouch!\nHot.</property>"
      "</properties></tile></tileset>"
      "<objectgroup><object name=\"sign\" class=\"Sign\" x=\"0\" y=\"0\"><properties><property name=\"text\">"
      "Keep\nout</property></properties></object><object name=\"old\" type=\"Crate\" x=\"0\" y=\"0\"/></objectgroup>");
  TMXMapInfo* info = read(text);
  ASSERT_NE(info, nullptr);
  const ValueMap& map = info->getProperties();
  EXPECT_EQ(map.at("intro").asString(), "First line,\n  second line & more.\n");
  EXPECT_EQ(map.at("title").asString(), "Cave");
  const ValueMap& door = map.at("door").asValueMap();
  EXPECT_EQ(door.at("locked").asString(), "true");
  EXPECT_EQ(door.at("key").asValueMap().at("colour").asString(), "red");
  EXPECT_TRUE(map.at("plain").asValueMap().empty());
  EXPECT_EQ(map.count("locked"), 0u);
  EXPECT_EQ(info->getTileProperties().at(1).asValueMap().at("says").asString(), "Ouch!\nHot.");
  const kite::ValueVector& objects = info->getObjectGroups().at(0)->getObjects();
  EXPECT_EQ(objects[0].asValueMap().at("type").asString(), "Sign");
  EXPECT_EQ(objects[0].asValueMap().at("text").asString(), "Keep\nout");
  EXPECT_EQ(objects[1].asValueMap().at("type").asString(), "Crate");
}

// zstd data as encoders write it (one frame or several, a window of a
// streaming encoder) reads; a frame holding more or fewer bytes than the
// cells, damaged, or asking for a window far past its layer refuses the
// map with one line.
TEST_F(TMXMapInfoTest, ZstdDataIsHeldToItsCells) {
  const std::vector<uint32_t> gids = {1, 2, 0, 0x80000005u, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  const std::string bytes = tmx_fixtures::gidBytes(gids);
  std::string packed(ZSTD_compressBound(bytes.size()), '\0');
  packed.resize(ZSTD_compress(&packed[0], packed.size(), bytes.data(), bytes.size(), 19));
  // A frame of unknown size with a window of 2^(10 + exponent) bytes,
  // holding the bytes in one raw block.
  const auto windowed = [&bytes](int exponent) {
    std::string frame = tmx_fixtures::zstdFrame(bytes).substr(0, 4);
    frame += '\0';
    frame += static_cast<char>(exponent << 3);
    const uint32_t header = uint32_t(bytes.size() << 3) | 1u;
    for (int b = 0; b < 3; ++b) frame += static_cast<char>((header >> (8 * b)) & 0xFF);
    return frame + bytes;
  };
  const std::string oneMore = tmx_fixtures::gidBytes({1});
  struct Case {
    const char* name;
    std::string frames;
    // "" when it reads.
    std::string line;
  };
  const std::string short16 = "whose zstd data does not decode to one GID for each of its 16 cells";
  const Case cases[] = {
      {"compressed", packed, ""},
      {"two frames", tmx_fixtures::zstdFrame(bytes.substr(0, 24)) + tmx_fixtures::zstdFrame(bytes.substr(24)), ""},
      {"a 4 MiB window", windowed(12), ""},
      {"one cell more", tmx_fixtures::zstdFrame(bytes + oneMore), "whose data unpacks to more than the budget of 64 bytes"},
      {"a frame more", packed + tmx_fixtures::zstdFrame(oneMore), "whose data unpacks to more than the budget of 64 bytes"},
      {"one cell fewer", tmx_fixtures::zstdFrame(bytes.substr(4)), short16},
      {"cut short", packed.substr(0, packed.size() - 3), short16},
      {"damaged", packed.substr(0, 4) + std::string(packed.size() - 4, '\x55'), short16},
      {"a 64 MiB window", windowed(16), short16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = files.write(
        "zstd.tmx", tmx_fixtures::orthogonal(4, 4, 8,
                                             tmx_fixtures::layerWith("ground", 4, 4,
                                                                     "<data encoding=\"base64\" compression=\"zstd\">" +
                                                                         tmx_fixtures::base64Text(c.frames) + "</data>")));
    testing::internal::CaptureStdout();
    TMXMapInfo* info = TMXMapInfo::create(path);
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.line.empty()) {
      ASSERT_NE(info, nullptr) << log;
      EXPECT_EQ(log, "");
      EXPECT_EQ(tilesOf(info->getLayers().at(0)), gids);
    } else {
      EXPECT_EQ(info, nullptr);
      EXPECT_EQ(log, "LoadAllowance: " + path + " refused: " + path + " holds layer \"ground\" " + c.line + "\n");
    }
  }
}

// An infinite map's chunks, in any encoding and at any coordinates, are
// set on the one grid they span, whose top-left cell becomes the map's
// origin: objects and image layers keep their place on it, and a layer
// without chunks is empty there.
TEST_F(TMXMapInfoTest, AnInfiniteMapsChunksAreSetOnTheGridTheySpan) {
  using tmx_fixtures::layerWith;
  const auto chunk = [](int x, int y, int width, int height, const std::vector<uint32_t>& gids, Encoding encoding) {
    const std::string cells = tmx_fixtures::data(gids, encoding, size_t(width));
    const size_t open = cells.find('>') + 1;
    return "<chunk x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\">" + cells.substr(open, cells.rfind("</data>") - open) +
           "</chunk>";
  };
  const auto dataOpen = [](Encoding encoding) {
    const std::string empty = tmx_fixtures::data({}, encoding);
    return empty.substr(0, empty.find('>') + 1);
  };
  for (Encoding encoding : {Encoding::CSV, Encoding::BASE64, Encoding::ZLIB, Encoding::GZIP, Encoding::ZSTD}) {
    SCOPED_TRACE(tmx_fixtures::encodingName(encoding));
    // Chunks at (-2, -1) of 2 x 2 and (2, 4) of 2 x 1 span 6 x 6 cells.
    const std::string text =
        "<map orientation=\"orthogonal\" width=\"4\" height=\"4\" tilewidth=\"8\" tileheight=\"8\" infinite=\"1\">" +
        tmx_fixtures::tileset(1, 8, 8, "t.png") +
        layerWith("ground", 4, 4,
                  dataOpen(encoding) + chunk(-2, -1, 2, 2, {1, 2, 3, 4}, encoding) +
                      chunk(2, 4, 2, 1, {5, 6}, encoding) + "</data>") +
        layerWith("empty", 4, 4, "<data encoding=\"csv\"/>") +
        "<imagelayer name=\"sky\" offsetx=\"3\" offsety=\"0\"><image source=\"sky.png\"/></imagelayer>"
        "<objectgroup><object name=\"spawn\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/></objectgroup></map>";
    TMXMapInfo* info = read(text);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getMapSize(), kite::Size(6, 6));
    std::vector<uint32_t> expected(36, 0);
    expected[0] = 1, expected[1] = 2, expected[6] = 3, expected[7] = 4;
    expected[5 * 6 + 4] = 5, expected[5 * 6 + 5] = 6;
    EXPECT_EQ(info->getLayers().at(0)->layerSize, kite::Size(6, 6));
    EXPECT_EQ(tilesOf(info->getLayers().at(0)), expected);
    EXPECT_EQ(tilesOf(info->getLayers().at(1)), std::vector<uint32_t>(36, 0));
    EXPECT_EQ(info->getImageLayers().at(0)->offset, kite::Vec2(19, 8));
    // The cell (0, 0) is now (2, 1): its object, 8 pixels tall, lies 4
    // rows above the bottom of the 6.
    const ValueMap& spawn = info->getObjectGroups().at(0)->getObjects().at(0).asValueMap();
    EXPECT_FLOAT_EQ(spawn.at("x").asFloat(), 16.0f);
    EXPECT_FLOAT_EQ(spawn.at("y").asFloat(), 32.0f);
  }
  // Staggered rows keep their shift: the grid starts on an even row.
  TMXMapInfo* staggered = read(
      "<map orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"odd\" width=\"2\" height=\"2\" tilewidth=\"16\" "
      "tileheight=\"8\" infinite=\"1\">" +
      tmx_fixtures::tileset(1, 16, 8, "t.png") +
      layerWith("ground", 2, 2, "<data encoding=\"csv\">" + chunk(0, -1, 2, 2, {1, 2, 3, 4}, Encoding::CSV) + "</data>") +
      "</map>");
  ASSERT_NE(staggered, nullptr);
  EXPECT_EQ(staggered->getMapSize(), kite::Size(2, 3));
  EXPECT_EQ(tilesOf(staggered->getLayers().at(0)), std::vector<uint32_t>({0, 0, 1, 2, 3, 4}));
}

// A chunk costs its cells, and a chunked layer what a finite layer over
// the same span costs: two layers spanning 512 x 512 cells fill the map's
// cells, a third cell refuses it. Chunks that cannot be read refuse it
// with one line naming the layer.
TEST_F(TMXMapInfoTest, ChunksCostWhatTheGridTheySpanCosts) {
  const auto corners = [](const std::string& name, int far) {
    return tmx_fixtures::layerWith(name, 1, 1,
                                   "<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"1\" height=\"1\">1</chunk>"
                                   "<chunk x=\"" + std::to_string(far) + "\" y=\"" + std::to_string(far) +
                                       "\" width=\"1\" height=\"1\">1</chunk></data>");
  };
  const auto mapOf = [](const std::string& layers) {
    return "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\" infinite=\"1\">" +
           layers + "</map>";
  };
  TMXMapInfo* full = read(mapOf(corners("a", 511) + corners("b", 511)));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->getLayers().at(1)->tiles[512 * 512 - 1], 1u);
  struct Case {
    const char* name;
    std::string layers;
    std::string line;
  };
  const Case cases[] = {
      {"a cell past the map's cells", corners("a", 511) + corners("b", 511) + corners("c", 0),
       "passes the load's budget of 524288 cells"},
      {"a span past one layer's cells", corners("wide", 1024),
       "holds layer \"wide\" whose chunks span 1025 x 1025 tiles, more than the 1048576 cells one layer can draw"},
      {"a chunk of no cells",
       tmx_fixtures::layerWith("flat", 1, 1, "<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"0\" height=\"4\"/></data>"),
       "holds layer \"flat\" with a chunk of 0 x 4 tiles, not a whole count of at most 1048576 cells"},
      {"a chunk short of its cells",
       tmx_fixtures::layerWith("short", 1, 1, "<data encoding=\"csv\"><chunk x=\"-3\" y=\"0\" width=\"2\" height=\"2\">1,2,3"
                                              "</chunk></data>"),
       "holds layer \"short\" whose CSV data in the chunk at -3, 0 does not decode to one GID for each of its 4 cells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = files.write("chunks.tmx", mapOf(c.layers));
    testing::internal::CaptureStdout();
    EXPECT_EQ(TMXMapInfo::create(path), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

// A chunk draws its cells before its data is decoded and held: a chunk
// past the budget refuses the map when it starts, so neither it nor any
// later chunk is decoded (a line about this chunk's data would mean it
// was), and what a map holds at its peak stays within its budget.
TEST_F(TMXMapInfoTest, AChunkPastTheBudgetRefusesTheMapBeforeItIsDecoded) {
  const auto chunk = [](int x, const std::string& cells) {
    return "<chunk x=\"" + std::to_string(x) + "\" y=\"0\" width=\"8\" height=\"8\">" + cells + "</chunk>";
  };
  const std::string whole = tmx_fixtures::data(std::vector<uint32_t>(64, 1), Encoding::CSV);
  const std::string cells = whole.substr(whole.find('>') + 1, whole.rfind("</data>") - whole.find('>') - 1);
  const std::string path = files.write(
      "chunks.tmx",
      "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\" infinite=\"1\">" +
          tmx_fixtures::layerWith("ground", 1, 1,
                                  "<data encoding=\"csv\">" + chunk(0, cells) + chunk(8, "1,2,3") + chunk(16, cells) +
                                      "</data>") +
          "</map>");
  // The declared cell and the first chunk fit; the second passes.
  LoadAllowance::setBudget(LoadAllowance::Kind::CELLS, 100);
  testing::internal::CaptureStdout();
  EXPECT_EQ(TMXMapInfo::create(path), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  LoadAllowance::resetLimits();
  EXPECT_NE(log.find("passes the load's budget of 100 cells"), std::string::npos) << log;
  EXPECT_EQ(log.find("does not decode"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// A layer whose size is not a whole count of cells one layer can draw has
// no cells to hold its data to: the map is refused with one line naming
// the file, before its data is read.
TEST_F(TMXMapInfoTest, ALayerOfNoWholeCountOfCellsRefusesTheMap) {
  using tmx_fixtures::dataOfBytes;
  using tmx_fixtures::layerWith;
  const std::string fourCells = tmx_fixtures::gidBytes({1, 2, 3, 4});
  struct Case {
    const char* name;
    std::string badLayer;
    const char* size;
  };
  const Case cases[] = {
      {"negative width, base64", layerWith("bad", -2, -2, dataOfBytes(fourCells, Encoding::BASE64)), "-2 x -2"},
      {"negative width, XML", tmx_fixtures::layer("bad", -1, 4, {1, 2, 3, 4}, Encoding::XML), "-1 x 4"},
      {"cell count overflows", layerWith("bad", 65536, 65536, dataOfBytes(fourCells, Encoding::BASE64)),
       "65536 x 65536"},
      {"more cells than a layer draws", tmx_fixtures::layer("bad", 1025, 1024, {1}, Encoding::XML), "1025 x 1024"},
      {"fractional size", "<layer name=\"bad\" width=\"2.5\" height=\"2\">" +
                              tmx_fixtures::data({1, 2, 3, 4, 5}, Encoding::XML) + "</layer>",
       "2.5 x 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = files.write("map.tmx", tmx_fixtures::orthogonal(2, 2, 8, c.badLayer));
    testing::internal::CaptureStdout();
    EXPECT_EQ(TMXMapInfo::create(path), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "LoadAllowance: " + path + " refused: " + path + " holds layer \"bad\" of " + c.size +
                       " tiles, not a whole count of at most 1048576 cells\n");
  }
}

// Compressed data may unpack to 4 bytes per cell: 16 bytes for a 2 x 2
// layer load, 17 refuse the map with a line naming the file and the budget.
TEST_F(TMXMapInfoTest, CompressedDataUnpacksToFourBytesPerCellAtMost) {
  const std::vector<uint32_t> good = {7, 8, 9, 10};
  const std::string goodLayer = tmx_fixtures::layer("good", 2, 2, good, Encoding::BASE64);
  const std::string sixteen = tmx_fixtures::gidBytes({1, 2, 3, 4});
  for (Encoding encoding : {Encoding::ZLIB, Encoding::GZIP}) {
    for (const std::string& bytes : {sixteen, sixteen + "\1"}) {
      SCOPED_TRACE(testing::Message() << tmx_fixtures::encodingName(encoding) << ", " << bytes.size() << " bytes");
      const std::string packed = tmx_fixtures::layerWith("packed", 2, 2, tmx_fixtures::dataOfBytes(bytes, encoding));
      const std::string path =
          files.write("map.tmx", tmx_fixtures::orthogonal(2, 2, 8, goodLayer + packed + goodLayer));
      testing::internal::CaptureStdout();
      TMXMapInfo* info = TMXMapInfo::create(path);
      const std::string log = testing::internal::GetCapturedStdout();
      if (bytes.size() == 16) {
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->getLayers().size(), 3);
        EXPECT_EQ(tilesOf(info->getLayers().at(0)), good);
        EXPECT_EQ(tilesOf(info->getLayers().at(1)), (std::vector<uint32_t>{1, 2, 3, 4}));
        EXPECT_EQ(tilesOf(info->getLayers().at(2)), good);
        EXPECT_EQ(log, "");
      } else {
        EXPECT_EQ(info, nullptr);
        EXPECT_EQ(log, "LoadAllowance: " + path + " refused: " + path +
                           " holds layer \"packed\" whose data unpacks to more than the budget of 16 bytes\n");
      }
    }
  }
}

// A raw deflate stream of `bytes`, the last block.
std::string rawDeflate(const std::string& bytes) { return tmx_fixtures::deflateText(bytes, -15); }

// Layer data, compressed or not, may take at most twice its cells' bytes
// and 4 KiB: 4,128 bytes for 2 x 2 cells. Padding past that (empty deflate
// blocks, a gzip name, plain bytes) refuses the whole map with one line,
// before it is decoded; plain data within it but of another length is
// refused as data that does not decode; honest 256 x 256 layers load in
// every encoding.
TEST_F(TMXMapInfoTest, LayerDataIsHeldToTwiceItsCellsBytes) {
  const std::vector<uint32_t> gids = {1, 2, 3, 4};
  const std::string cells = tmx_fixtures::gidBytes(gids);
  const std::string deflated = rawDeflate(cells);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(cells.data()), uInt(cells.size()));
  const uLong adler = adler32(1, reinterpret_cast<const Bytef*>(cells.data()), uInt(cells.size()));
  auto littleEndian = [](uLong value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(char((value >> shift) & 0xff));
    return out;
  };
  // A gzip member of exactly `size` bytes, empty blocks after the cells
  // taking up the rest (and a name of a few bytes): the inflate holds what
  // comes before the cells to 4 KiB on its own.
  auto gzipOf = [&](size_t size) {
    const padded_deflate::Bytes raw(cells.begin(), cells.end());
    const size_t bare = padded_deflate::paddedDeflate(raw, raw.size(), 5, -15).size() - 5;
    const size_t pad = (size - 10 - 2 - bare - 8) / 5 * 5;
    const std::string body = padded_deflate::text(padded_deflate::paddedDeflate(raw, raw.size(), pad, -15));
    const size_t name = size - 10 - 1 - body.size() - 8;
    return std::string("\x1f\x8b\x08\x08\0\0\0\0\0\x03", 10) + std::string(name, 'n') + '\0' + body +
           littleEndian(crc) + littleEndian(cells.size());
  };
  // A zlib stream that opens with `blocks` empty stored blocks.
  auto zlibOf = [&](size_t blocks) {
    std::string out = "\x78\x01";
    for (size_t i = 0; i < blocks; ++i) out += std::string("\0\0\0\xff\xff", 5);
    out += deflated;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((adler >> shift) & 0xff));
    return out;
  };
  struct Case {
    const char* name;
    const char* compression;
    std::string packed;
    bool loads;
  };
  const Case cases[] = {
      {"plain at the bound", "", std::string(4128, '\1'), true},
      {"plain a byte past it", "", std::string(4129, '\1'), false},
      {"gzip at the bound", "gzip", gzipOf(4128), true},
      {"gzip a byte past it", "gzip", gzipOf(4129), false},
      {"zlib within", "zlib", zlibOf(800), true},
      {"zlib past", "zlib", zlibOf(830), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool plain = std::string(c.compression).empty();
    const std::string data = "<data encoding=\"base64\"" +
                             (plain ? std::string() : " compression=\"" + std::string(c.compression) + "\"") +
                             ">\n" + tmx_fixtures::base64Text(c.packed) + "\n</data>";
    const std::string path = files.write(
        "map.tmx", tmx_fixtures::orthogonal(2, 2, 8, tmx_fixtures::layerWith("packed", 2, 2, data)));
    testing::internal::CaptureStdout();
    TMXMapInfo* info = TMXMapInfo::create(path);
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.loads && plain) {
      // Plain bytes of another length than the cells' are not tiles.
      EXPECT_EQ(info, nullptr);
      EXPECT_EQ(log, "LoadAllowance: " + path + " refused: " + path +
                         " holds layer \"packed\" whose base64 data does not decode to one GID for each of its 4 "
                         "cells\n");
    } else if (c.loads) {
      ASSERT_NE(info, nullptr) << log;
      EXPECT_EQ(tilesOf(info->getLayers().at(0)), gids);
      EXPECT_EQ(log, "");
    } else {
      EXPECT_EQ(info, nullptr);
      EXPECT_EQ(log, "LoadAllowance: " + path + " refused: " + path + " holds layer \"packed\" whose " +
                         (plain ? "data" : "compressed data") +
                         " passes the budget of 4128 bytes (2 x its 16 bytes of cells, and 4096)\n");
    }
  }

  // 256 x 256 cells of random GIDs hardly compress.
  std::vector<uint32_t> random(256 * 256);
  uint32_t state = 12345;
  for (uint32_t& gid : random) gid = state = state * 1664525u + 1013904223u;
  for (Encoding encoding : {Encoding::XML, Encoding::BASE64, Encoding::ZLIB, Encoding::GZIP}) {
    SCOPED_TRACE(tmx_fixtures::encodingName(encoding));
    const std::string path =
        files.write("large.tmx", tmx_fixtures::orthogonal(256, 256, 8, tmx_fixtures::layer("l", 256, 256, random, encoding)));
    TMXMapInfo* info = TMXMapInfo::create(path);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tilesOf(info->getLayers().at(0)), random);
  }
}

// A map's layers may have 2^19 cells together, however they are split:
// two layers of 512 x 512 load, one more cell refuses the whole map with a
// log line naming the file and the budget.
TEST_F(TMXMapInfoTest, CellsAreCountedOverTheWholeMap) {
  using tmx_fixtures::layer;
  std::string quarters;
  for (const char* name : {"a", "b"}) quarters += layer(name, 512, 512, {1}, Encoding::XML);
  const std::string atBudget = files.write("full.tmx", tmx_fixtures::orthogonal(512, 512, 8, quarters));
  TMXMapInfo* info = TMXMapInfo::create(atBudget);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->getLayers().size(), 2);
  EXPECT_EQ(info->getLayers().at(1)->tiles[0], 1u);

  const std::string over =
      files.write("over.tmx", tmx_fixtures::orthogonal(512, 512, 8, quarters + layer("e", 1, 1, {1}, Encoding::XML)));
  testing::internal::CaptureStdout();
  EXPECT_EQ(TMXMapInfo::create(over), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find(over + " refused: " + over + " passes the load's budget of 524288 cells"), std::string::npos)
      << log;
}

// Every visible layer is drawn wherever the camera sees it, so what each
// fills of a 1920 x 1080 view is counted, as if all were at one place, and
// 64 views of it load: each layer counts its non-empty cells, at its own
// tileset's tile size, on its orientation's grid, and at most what one
// view shows of it; a hidden layer counts nothing. One layer more refuses
// the map with one line naming it.
TEST_F(TMXMapInfoTest, VisibleLayersMayFillTheViewSixtyFourTimesOver) {
  using tmx_fixtures::layer;
  using tmx_fixtures::tileset;
  // `count` layers of width x height cells, every cell `gid` (or only the
  // first when `sparse`); `attributes` go to the first.
  const auto layers = [](int count, int width, int height, uint32_t gid, bool sparse = false,
                         const std::string& attributes = "") {
    std::vector<uint32_t> gids(size_t(width) * size_t(height), sparse ? 0 : gid);
    gids[0] = gid;
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += layer("l" + std::to_string(i), width, height, gids, Encoding::ZLIB, i == 0 ? attributes : "");
    }
    return text;
  };
  const auto imageLayers = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += "<imagelayer name=\"i" + std::to_string(i) + "\"><image source=\"i.png\"/></imagelayer>";
    }
    return text;
  };
  const std::string tiles32 = tileset(1, 32, 32, "t.png");
  const std::string tiles64x32 = tileset(1, 64, 32, "t.png");
  const std::string props128 = tileset(100, 128, 128, "props.png");
  constexpr uint32_t kTurned = 0x20000000u;
  struct Case {
    const char* name;
    const char* orientation;
    int tileWidth, tileHeight;
    std::string body;
    // The layer that passes, or "" when the map loads.
    std::string refusedAt;
  };
  const Case cases[] = {
      // A layer larger than the view (1952 x 1088) fills it once, its edge
      // tiles clipped.
      {"64 layers larger than the view", "orthogonal", 32, 32, tiles32 + layers(64, 61, 34, 1), ""},
      {"65 such layers", "orthogonal", 32, 32, tiles32 + layers(65, 61, 34, 1), "l64"},
      {"65, one hidden", "orthogonal", 32, 32, tiles32 + layers(65, 61, 34, 1, false, "visible=\"0\""), ""},
      // Empty cells draw nothing: 300 layers of half a view each pass the
      // budget full and load with one tile each.
      {"300 layers of half a view", "orthogonal", 32, 32, tiles32 + layers(300, 32, 32, 1), "l126"},
      {"the same, one tile each", "orthogonal", 32, 32, tiles32 + layers(300, 32, 32, 1, true), ""},
      // An isometric or staggered row holds a tile every whole tile width,
      // rows half a tile apart: each full layer covers the view twice.
      {"32 isometric layers", "isometric", 64, 32, tiles64x32 + layers(32, 100, 100, 1), ""},
      {"33 isometric layers", "isometric", 64, 32, tiles64x32 + layers(33, 100, 100, 1), "l32"},
      {"33 staggered layers", "staggered", 64, 32, tiles64x32 + layers(33, 100, 100, 1), "l32"},
      // Hexagonal columns lie three quarters of a tile apart.
      {"48 hexagonal layers", "hexagonal", 32, 32, tiles32 + layers(48, 100, 100, 1), ""},
      {"49 hexagonal layers", "hexagonal", 32, 32, tiles32 + layers(49, 100, 100, 1), "l48"},
      // Each layer at its own tileset's tiles: 32 px ground under a layer
      // of a few 128 px props loads; full layers of 128 px props over a
      // 32 px grid cover the view 16 times each.
      {"ground under props", "orthogonal", 32, 32,
       tiles32 + props128 + layers(60, 61, 34, 1) + layers(1, 100, 100, 100, true), ""},
      {"5 layers full of props", "orthogonal", 32, 32, tiles32 + props128 + layers(5, 100, 100, 100), "l4"},
      // A tile turned a quarter lies across: 4096 px tall tiles turned
      // along a row each fill 1920 x 32 of the view, not 32 x 1080.
      {"37 rows of turned tall tiles", "orthogonal", 32, 32, tileset(1, 32, 4096, "t.png") + layers(37, 60, 1, 1 | kTurned),
       "l36"},
      {"37 rows of tall tiles", "orthogonal", 32, 32, tileset(1, 32, 4096, "t.png") + layers(37, 60, 1, 1), ""},
      // Each fills 512 x 1024 of the view: the 254th passes.
      {"1,024 stacked layers of 16 x 32 cells", "orthogonal", 32, 32, tiles32 + layers(1024, 16, 32, 1), "l253"},
      {"one layer of as many cells", "orthogonal", 32, 32, tiles32 + layers(1, 512, 1024, 1), ""},
      {"1 px cells of 1024 px tiles", "orthogonal", 1, 1, tileset(1, 1024, 1024, "t.png") + layers(1, 16, 16, 1), "l0"},
      // An image layer's picture fills a view at most; hidden or without a
      // picture, nothing. Counted in file order among the tile layers.
      {"63 image layers over a full layer", "orthogonal", 32, 32,
       tiles32 + layers(1, 61, 34, 1) + imageLayers(63) + "<imagelayer name=\"none\"/>", ""},
      {"64 image layers over a full layer", "orthogonal", 32, 32, tiles32 + layers(1, 61, 34, 1) + imageLayers(64),
       "image layer \"i63\""},
      {"64, one hidden", "orthogonal", 32, 32,
       tiles32 + layers(1, 61, 34, 1) + imageLayers(63) + "<imagelayer visible=\"0\"><image source=\"i.png\"/></imagelayer>",
       ""},
      {"64 image layers under a full layer", "orthogonal", 32, 32, tiles32 + imageLayers(64) + layers(1, 61, 34, 1),
       "l0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        files.write("map.tmx", tmx_fixtures::map(c.orientation, 2, 2, c.tileWidth, c.tileHeight, c.body));
    testing::internal::CaptureStdout();
    TMXMapInfo* info = TMXMapInfo::create(path);
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.refusedAt.empty()) {
      EXPECT_NE(info, nullptr);
      EXPECT_EQ(log, "");
    } else {
      EXPECT_EQ(info, nullptr);
      const std::string layer = c.refusedAt.find('"') == std::string::npos ? "layer \"" + c.refusedAt + "\"" : c.refusedAt;
      EXPECT_EQ(log, "LoadAllowance: " + path + " refused: " + path + " holds " + layer +
                         " past the budget of 64 views of 1920 x 1080 pixels that its visible layers may fill, "
                         "each drawn wherever the camera sees it\n");
    }
  }
}

// What else a map builds is drawn from its load too, over the whole map:
// each kind loads at its budget split in two, and one more refuses the map
// with a log line naming the file and the budget.
TEST_F(TMXMapInfoTest, ObjectsPointsLayersAndTilesetsAreCountedOverTheWholeMap) {
  files.write("shared.tsx", "<tileset name=\"shared\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/></tileset>");
  const auto repeat = [](const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * size_t(times));
    for (int i = 0; i < times; ++i) out += text;
    return out;
  };
  const auto objects = [&](int first, int second) {
    return "<objectgroup name=\"a\">" + repeat("<object/>", first) + "</objectgroup><objectgroup name=\"b\">" +
           repeat("<object/>", second) + "</objectgroup>";
  };
  const auto points = [&](int first, int second) {
    return "<objectgroup><object><polygon points=\"" + repeat("1,2 ", first) + "\"/></object><object><polyline points=\"" +
           repeat("3,4 ", second) + "\"/></object></objectgroup>";
  };
  const auto layers = [&](int first, int second) {
    const std::string one = tmx_fixtures::layer("l", 1, 1, {1}, Encoding::BASE64);
    return repeat(one, first) + "<objectgroup/>" + repeat(one, second);
  };
  const auto tilesets = [&](int first, int second) {
    return repeat("<tileset firstgid=\"1\" source=\"shared.tsx\"/>", first) +
           repeat("<tileset firstgid=\"9\" name=\"inline\"/>", second);
  };
  struct Case {
    const char* noun;
    uint64_t budget;
    std::function<std::string(int, int)> body;
    std::function<size_t(TMXMapInfo*)> built;
  };
  const Case cases[] = {
      {"objects", 65536, objects,
       [](TMXMapInfo* info) {
         return info->getObjectGroups().at(0)->getObjects().size() + info->getObjectGroups().at(1)->getObjects().size();
       }},
      {"points", 262144, points,
       [](TMXMapInfo* info) {
         const kite::ValueVector& objects = info->getObjectGroups().at(0)->getObjects();
         return objects.at(0).asValueMap().at("points").asValueVector().size() +
                objects.at(1).asValueMap().at("polylinePoints").asValueVector().size();
       }},
      {"layers", 1024, layers, [](TMXMapInfo* info) { return size_t(info->getLayers().size()); }},
      {"tilesets", 16384, tilesets, [](TMXMapInfo* info) { return size_t(info->getTilesets().size()); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.noun);
    const int half = int(test.budget / 2);
    const std::string atBudget = files.write("at.tmx", tmx_fixtures::orthogonal(1, 1, 8, test.body(half, half)));
    TMXMapInfo* info = TMXMapInfo::create(atBudget);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(test.built(info), test.budget);

    const std::string over = files.write("over.tmx", tmx_fixtures::orthogonal(1, 1, 8, test.body(half, half + 1)));
    testing::internal::CaptureStdout();
    EXPECT_EQ(TMXMapInfo::create(over), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string budget = "budget of " + std::to_string(test.budget) + " " + test.noun;
    EXPECT_NE(log.find(over + " refused: "), std::string::npos) << log;
    EXPECT_NE(log.find(budget), std::string::npos) << log;
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}

TEST_F(TMXMapInfoTest, ElementsOutOfPlaceAreIgnored) {
  const std::string misplaced =
      "<data encoding=\"base64\">AQAAAA==</data><data><tile gid=\"1\"/></data>"
      "<image source=\"lost.png\"/><tile id=\"3\"><properties><property name=\"p\" value=\"1\"/></properties></tile>"
      "<object name=\"lost\"/><polygon points=\"1,1\"/><polyline points=\"1,1\"/>"
      "<objectgroup name=\"empty\"><polygon points=\"1,1\"/></objectgroup>"
      "<tileset firstgid=\"1\" source=\"missing.tsx\"/>";
  TMXMapInfo* info = read(tmx_fixtures::orthogonal(
      1, 1, 8, misplaced + tmx_fixtures::tileset(1, 8, 8, "t.png") + tmx_fixtures::layer("l", 1, 1, {1})));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->getLayers().size(), 1);
  EXPECT_EQ(info->getLayers().at(0)->tiles[0], 1u);
  ASSERT_EQ(info->getTilesets().size(), 1);
  EXPECT_EQ(info->getTilesets().at(0)->sourceImage, "t.png");
  EXPECT_TRUE(info->getTileProperties().empty());
  ASSERT_EQ(info->getObjectGroups().size(), 1);
  EXPECT_TRUE(info->getObjectGroups().at(0)->getObjects().empty());
}

// A tileset file naming itself holds no tileset, whatever else it says: the
// map is refused with one line rather than read without end.
TEST_F(TMXMapInfoTest, ATilesetFileNamingItselfRefusesTheMap) {
  files.write("self.tsx",
              "<tileset firstgid=\"1\" name=\"self\" source=\"self.tsx\" tilewidth=\"8\" tileheight=\"8\">"
              "<image source=\"self.png\"/></tileset>");
  testing::internal::CaptureStdout();
  EXPECT_EQ(read(tmx_fixtures::orthogonal(1, 1, 8, "<tileset firstgid=\"5\" source=\"self.tsx\"/>"),
                 files.path().substr(0, files.path().size() - 1)),
            nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "LoadAllowance: map text refused: " + (files / "self.tsx") +
                " names itself as its tileset's file, so no tileset is read\n");
}

// A tileset file named again is not read again, yet every reference gets
// what reading it gives: its own first GID and its tiles' properties under
// it. A file that does not read gives nothing each time.
TEST_F(TMXMapInfoTest, ATilesetFileNamedTwiceGivesTheSameTilesetsAtEachFirstGID) {
  files.write("props.tsx",
              "<tileset name=\"props\" tilewidth=\"8\" tileheight=\"8\"><image source=\"p.png\"/>"
              "<tile id=\"2\"><properties><property name=\"solid\" value=\"yes\"/></properties></tile></tileset>");
  TMXMapInfo* info = read(tmx_fixtures::orthogonal(1, 1, 8,
                                                   "<tileset firstgid=\"1\" source=\"props.tsx\"/>"
                                                   "<tileset firstgid=\"3\" source=\"missing.tsx\"/>"
                                                   "<tileset firstgid=\"20\" source=\"props.tsx\"/>"
                                                   "<tileset firstgid=\"40\" source=\"missing.tsx\"/>"),
                          files.path().substr(0, files.path().size() - 1));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->getTilesets().size(), 2);
  for (int i : {0, 1}) {
    EXPECT_EQ(info->getTilesets().at(i)->name, "props");
    EXPECT_EQ(info->getTilesets().at(i)->sourceImage, files / "p.png");
  }
  EXPECT_EQ(info->getTilesets().at(0)->firstGid, 1);
  EXPECT_EQ(info->getTilesets().at(1)->firstGid, 20);
  ASSERT_EQ(info->getTileProperties().size(), 2);
  EXPECT_EQ(info->getTileProperties().at(3).asValueMap().at("solid").asString(), "yes");
  EXPECT_EQ(info->getTileProperties().at(22).asValueMap().at("solid").asString(), "yes");
}

TEST_F(TMXMapInfoTest, UnreadableMapsGiveNull) {
  EXPECT_EQ(read(""), nullptr);
  EXPECT_EQ(read("<map><layer></map>"), nullptr);
  EXPECT_EQ(TMXMapInfo::create(files / "missing.tmx"), nullptr);
  EXPECT_EQ(TMXMapInfo::create(files.write("empty.tmx", "")), nullptr);
}

TEST_F(TMXMapInfoTest, AnAnimatedCollectionTileShowsItsFirstFramesPicture) {
  TMXMapInfo* info = read(tmx_fixtures::orthogonal(
      2, 1, 16,
      "<tileset firstgid=\"1\" name=\"props\" tilewidth=\"16\" tileheight=\"16\">"
      "<tile id=\"0\"><image source=\"a.png\" width=\"16\" height=\"16\"/>"
      "<animation><frame tileid=\"1\" duration=\"100\"/><frame tileid=\"0\" duration=\"100\"/></animation></tile>"
      "<tile id=\"1\"><image source=\"b.png\" width=\"16\" height=\"16\"/></tile></tileset>" +
          tmx_fixtures::layer("ground", 2, 1, {1, 2})));
  ASSERT_NE(info, nullptr);
  const kite::TMXTilesetInfo* props = info->getTilesets().at(0);
  for (uint32_t gid : {1u, 2u}) {
    SCOPED_TRACE(gid);
    const kite::TMXTilesetInfo::TilePicture* picture = props->pictureForGID(gid);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->source, "b.png");
  }
}

}  // namespace tmx_map_info_test
