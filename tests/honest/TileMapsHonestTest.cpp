// Tile maps as a map editor writes them for real games, each loaded alone
// (TMXTiledMap::create) and as a node of a layout, with no line and the
// heap at its peak within about twice what the load takes today: every
// orientation with 30 visible layers over a few hidden ones, large props
// over a small grid, external and embedded tilesets, layer data in each of
// the editor's encodings, a background of image layers, an infinite map's
// chunks and zstd data. What only moves or animates (parallax, repeated
// pictures, animated tiles) loads standing still with one line naming it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXLayer.h"
#include "2d/TMXTiledMap.h"
#include "base/Director.h"
#include "LoadPeak.h"
#include "editor-support/KsbTestSupport.h"
#include "editor-support/SceneLoader.h"
#include "platform/TempDir.h"
#include "renderer/TextureCache.h"
#include "renderer/TextureTestSupport.h"

namespace tile_maps_honest_test {

using tmx_fixtures::Encoding;

struct Tileset {
  std::string name;
  int firstGid;
  int tileWidth, tileHeight;
  int columns, count;
  // Written to a .tsx file of its own and named by the map.
  bool external;
  // Its first tiles, each animated over 4 frames of the next tiles.
  int animated = 0;
};

struct Layer {
  std::string name;
  std::vector<uint32_t> gids;
  // CSV is the editor's default; base64 plain, zlib or gzip, and XML
  // elements are its other choices.
  Encoding encoding;
  bool visible;
  // More of its attributes, as the editor writes them.
  std::string attributes = "";
};

// A map as the editor saves it: its attributes, tilesets embedded or named,
// each tileset's picture, its layers and a group of spawn points.
class EditorMap {
 public:
  EditorMap(std::string orientation, int width, int height, int tileWidth, int tileHeight)
      : _orientation(std::move(orientation)), _width(width), _height(height), _tileWidth(tileWidth),
        _tileHeight(tileHeight) {}

  void add(const Tileset& tileset) { _tilesets.push_back(tileset); }
  // An image layer of a picture of its own, under the tile layers.
  void addImageLayer(const std::string& name, int width, int height, const std::string& attributes = "") {
    _imageLayers.push_back({name, width, height, attributes});
  }
  // A tileset of `count` separate pictures placed by tile objects of a
  // group, as props: no layer draws from it.
  void addProps(const std::string& name, int firstGid, int count) { _props.push_back({name, firstGid, count}); }
  int imageLayers() const { return int(_imageLayers.size()); }
  void add(const Layer& layer) { _layers.push_back(layer); }
  int cells() const { return _width * _height; }
  int visibleLayers() const {
    int visible = 0;
    for (const Layer& layer : _layers) visible += layer.visible ? 1 : 0;
    return visible;
  }

  // Writes the map, its tilesets and pictures into `dir`; answers the
  // map's path.
  std::string write(const kite::testing_support::TempDir& dir, const std::string& file) const {
    std::string body;
    for (const Tileset& tileset : _tilesets) {
      sheet_fixtures::Canvas picture(tileset.columns * tileset.tileWidth,
                                     (tileset.count / tileset.columns) * tileset.tileHeight);
      // Maps of one test rewrite pictures of one name at other sizes: the
      // cache must not answer with the last map's picture.
      kite::Director::getInstance()->getTextureCache()->removeTextureForKey(
          dir.write(tileset.name + ".png", picture.png()));
      const std::string element = tilesetElement(tileset);
      if (tileset.external) {
        dir.write(tileset.name + ".tsx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + element);
        body += " <tileset firstgid=\"" + n(tileset.firstGid) + "\" source=\"" + tileset.name + ".tsx\"/>\n";
      } else {
        body += " " + element;
      }
    }
    int id = 1;
    for (const ImageLayer& layer : _imageLayers) {
      dir.write(layer.name + ".png", sheet_fixtures::Canvas(layer.width, layer.height).png());
      body += " <imagelayer id=\"" + n(id++) + "\" name=\"" + layer.name + "\"" + layer.attributes +
              ">\n  <image source=\"" + layer.name +
              ".png\" width=\"" + n(layer.width) + "\" height=\"" + n(layer.height) + "\"/>\n </imagelayer>\n";
    }
    for (const Layer& layer : _layers) {
      body += " <layer id=\"" + n(id++) + "\" name=\"" + layer.name + "\" width=\"" + n(_width) + "\" height=\"" +
              n(_height) + "\"" + (layer.visible ? "" : " visible=\"0\"") + layer.attributes + ">\n  " +
              tmx_fixtures::data(layer.gids, layer.encoding, size_t(_width)) + "\n </layer>\n";
    }
    body += " <objectgroup id=\"" + n(id++) + "\" name=\"spawns\">\n  <object id=\"1\" name=\"player\" x=\"" +
            n(_tileWidth * 2) + "\" y=\"" + n(_tileHeight * 3) + "\"/>\n  <object id=\"2\" name=\"exit\" x=\"" +
            n(_tileWidth * (_width - 2)) + "\" y=\"" + n(_tileHeight * 2) + "\" width=\"" + n(_tileWidth) +
            "\" height=\"" + n(_tileHeight) + "\"/>\n </objectgroup>\n";
    for (const Props& props : _props) {
      body += " <tileset firstgid=\"" + n(props.firstGid) + "\" name=\"" + props.name + "\" tilewidth=\"64\" "
              "tileheight=\"96\" tilecount=\"" + n(props.count) + "\" columns=\"0\">\n";
      std::string objects;
      for (int i = 0; i < props.count; ++i) {
        const std::string picture = props.name + n(i) + ".png";
        dir.write(picture, sheet_fixtures::Canvas(32 + 8 * i, 96).png());
        body += "  <tile id=\"" + n(i) + "\"><image source=\"" + picture + "\" width=\"" + n(32 + 8 * i) +
                "\" height=\"96\"/></tile>\n";
        objects += "  <object id=\"" + n(10 + i) + "\" gid=\"" + n(props.firstGid + i) + "\" x=\"" + n(40 * i) +
                   "\" y=\"96\" width=\"" + n(32 + 8 * i) + "\" height=\"96\"/>\n";
      }
      body += " </tileset>\n <objectgroup id=\"" + n(id++) + "\" name=\"" + props.name + "\">\n" + objects +
              " </objectgroup>\n";
    }
    return dir.write(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"" +
                               _orientation + "\" renderorder=\"right-down\" width=\"" + n(_width) +
                               "\" height=\"" + n(_height) + "\" tilewidth=\"" + n(_tileWidth) +
                               "\" tileheight=\"" + n(_tileHeight) + "\"" + staggerAttributes() +
                               " infinite=\"0\" nextlayerid=\"" + n(id) + "\" nextobjectid=\"3\">\n" + body +
                               "</map>\n");
  }

 private:
  static std::string n(int value) { return std::to_string(value); }

  std::string staggerAttributes() const {
    if (_orientation == "staggered") return " staggeraxis=\"y\" staggerindex=\"odd\"";
    if (_orientation == "hexagonal") {
      return " hexsidelength=\"" + n(_tileWidth / 2) + "\" staggeraxis=\"x\" staggerindex=\"odd\"";
    }
    return "";
  }

  static std::string tilesetElement(const Tileset& tileset) {
    return "<tileset" + (tileset.external ? std::string(" version=\"1.10\"") : " firstgid=\"" + n(tileset.firstGid) + "\"") +
           " name=\"" + tileset.name + "\" tilewidth=\"" + n(tileset.tileWidth) + "\" tileheight=\"" +
           n(tileset.tileHeight) + "\" tilecount=\"" + n(tileset.count) + "\" columns=\"" + n(tileset.columns) +
           "\">\n  <image source=\"" + tileset.name + ".png\" width=\"" + n(tileset.columns * tileset.tileWidth) +
           "\" height=\"" + n((tileset.count / tileset.columns) * tileset.tileHeight) + "\"/>\n" +
           animations(tileset) + " </tileset>\n";
  }

  static std::string animations(const Tileset& tileset) {
    std::string text;
    for (int tile = 0; tile < tileset.animated; ++tile) {
      text += "  <tile id=\"" + n(tile) + "\">\n   <animation>\n";
      for (int frame = 0; frame < 4; ++frame) {
        text += "    <frame tileid=\"" + n((tile + frame) % tileset.count) + "\" duration=\"150\"/>\n";
      }
      text += "   </animation>\n  </tile>\n";
    }
    return text;
  }

  struct ImageLayer {
    std::string name;
    int width, height;
    std::string attributes;
  };
  struct Props {
    std::string name;
    int firstGid, count;
  };

  std::string _orientation;
  int _width, _height, _tileWidth, _tileHeight;
  std::vector<Tileset> _tilesets;
  std::vector<ImageLayer> _imageLayers;
  std::vector<Layer> _layers;
  std::vector<Props> _props;
};

// Cells of a layer: every one a tile of `first`..`first + kinds - 1` when
// `every` is 1, else one cell in `every`, the rest empty; some mirrored.
std::vector<uint32_t> painted(int cells, uint32_t first, uint32_t kinds, int every, int seed) {
  std::vector<uint32_t> gids(size_t(cells), 0);
  for (int cell = 0; cell < cells; ++cell) {
    if ((cell + seed) % every != 0) continue;
    uint32_t gid = first + uint32_t(cell * 7 + seed) % kinds;
    if (cell % 13 == 0) gid |= 0x80000000u;
    gids[size_t(cell)] = gid;
  }
  return gids;
}

const Encoding kEncodings[] = {Encoding::CSV, Encoding::ZLIB, Encoding::GZIP, Encoding::BASE64, Encoding::XML};

// A level of 30 visible layers: ground and terrain painted whole, detail
// layers sparser, two layers of props four and eight grid tiles wide, and
// two hidden layers (collision, triggers) the game reads but never shows.
EditorMap levelMap(const std::string& orientation, int width, int height, int tileWidth, int tileHeight) {
  EditorMap map(orientation, width, height, tileWidth, tileHeight);
  map.add({"terrain", 1, tileWidth, tileHeight, 8, 64, true});
  map.add({"trees", 65, tileWidth * 4, tileHeight * 4, 4, 8, false});
  map.add({"houses", 73, tileWidth * 8, tileHeight * 8, 2, 4, true});
  const int cells = width * height;
  for (int i = 0; i < 26; ++i) {
    // Layers 0-13 cover every cell, then ever sparser detail.
    const int every = i < 14 ? 1 : i - 12;
    map.add({"layer " + std::to_string(i), painted(cells, 1, 64, every, i), kEncodings[i % 5], true});
  }
  map.add({"collision", painted(cells, 1, 2, 3, 1), Encoding::ZLIB, false});
  map.add({"trees", painted(cells, 65, 8, 29, 3), Encoding::CSV, true});
  map.add({"trees 2", painted(cells, 65, 8, 31, 5), Encoding::GZIP, true});
  map.add({"houses", painted(cells, 73, 4, 97, 7), Encoding::ZLIB, true});
  map.add({"roofs", painted(cells, 73, 4, 101, 11), Encoding::CSV, true});
  map.add({"triggers", painted(cells, 1, 2, 17, 2), Encoding::CSV, false});
  return map;
}

class TileMapsHonestTest : public texture_test_support::TexturedNodeTest {
 protected:
  struct Loaded {
    kite::TMXTiledMap* map;
    std::string log;
    uint64_t peak;
  };

  static Loaded alone(const std::string& path) {
    testing::internal::CaptureStdout();
    const honest::LoadPeak peak;
    kite::TMXTiledMap* map = kite::TMXTiledMap::create(path);
    const uint64_t peakBytes = peak.bytes();
    return {map, testing::internal::GetCapturedStdout(), peakBytes};
  }

  // The map as a node of a layout, as the scene editor exports it.
  Loaded inLayout(const std::string& path) {
    ksbwriter::TreeNode root = ksb_test::node("Node", "level");
    ksbwriter::TreeNode node = ksb_test::node("GameMap", "map");
    ksbwriter::GameMapTable table;
    table.fileData = ksbwriter::Resource{path, "", 0};
    node.classTable = ksbwriter::gameMapTable(table);
    root.children.push_back(node);
    const std::vector<uint8_t> bytes = ksbwriter::write(ksb_test::document(root));
    const std::string layout = dir.write("level.ksb", std::string(bytes.begin(), bytes.end()));
    testing::internal::CaptureStdout();
    const honest::LoadPeak peak;
    kite::Node* loaded = kite::SceneLoader::getInstance()->createNode(layout);
    const uint64_t peakBytes = peak.bytes();
    const std::string log = testing::internal::GetCapturedStdout();
    kite::Node* child = loaded != nullptr && loaded->getChildrenCount() == 1 ? loaded->getChildren().at(0) : nullptr;
    return {dynamic_cast<kite::TMXTiledMap*>(child), log, peakBytes};
  }

  // Loads the map both ways: each must come whole, every image layer a
  // sprite under every visible layer a layer node with a quad per tile, log
  // nothing but the line naming what is drawn standing still (`still`,
  // when there is any) and peak within `maxPeakMiB`.
  void expectLoads(const EditorMap& map, const std::string& file, uint64_t maxPeakMiB, const std::string& still = "") {
    const std::string path = map.write(dir, file);
    for (bool layout : {false, true}) {
      SCOPED_TRACE(layout ? "in a layout" : "alone");
      const Loaded loaded = layout ? inLayout(path) : alone(path);
      ASSERT_NE(loaded.map, nullptr) << loaded.log;
      EXPECT_EQ(loaded.log, still.empty() ? "" : "TMXMapInfo: " + path + " is drawn standing still: " + still + "\n");
      honest::expectPeakWithin(loaded.peak, maxPeakMiB, file);
      EXPECT_EQ(int(loaded.map->getChildrenCount()), map.imageLayers() + map.visibleLayers());
      int index = 0;
      for (kite::Node* child : loaded.map->getChildren()) {
        if (index++ < map.imageLayers()) {
          EXPECT_NE(dynamic_cast<kite::Sprite*>(child), nullptr);
          continue;
        }
        auto* layer = dynamic_cast<kite::TMXLayer*>(child);
        ASSERT_NE(layer, nullptr);
        EXPECT_GT(layer->getTextureAtlas()->getTotalQuads(), 0) << layer->getLayerName();
        EXPECT_EQ(layer->getTileSet()->sourceImage, dir / (layer->getTileSet()->name + ".png"));
      }
      EXPECT_NE(loaded.map->getObjectGroup("spawns"), nullptr);
    }
  }

  // Loads the map both ways: each is refused with one line naming the
  // layer and its form.
  void expectRefused(const std::string& text, const std::string& file, const std::string& why) {
    const std::string path = dir.write(file, text);
    for (bool layout : {false, true}) {
      SCOPED_TRACE(layout ? "in a layout" : "alone");
      const Loaded loaded = layout ? inLayout(path) : alone(path);
      EXPECT_EQ(loaded.map, nullptr);
      const std::string line = path + " " + why + "\n";
      EXPECT_EQ(loaded.log.rfind("LoadAllowance: " + (layout ? dir / "level.ksb" : path) + " refused: " + line, 0), 0u)
          << loaded.log;
      EXPECT_EQ(loaded.log.size(), loaded.log.find(line) + line.size()) << loaded.log;
    }
  }

  kite::testing_support::TempDir dir;
};

// Thirty visible layers of every orientation, with props of four and
// eight grid tiles, on the grids games use for each.
TEST_F(TileMapsHonestTest, LevelsOfThirtyVisibleLayersLoadInEveryOrientation) {
  const struct {
    const char* orientation;
    int width, height, tileWidth, tileHeight;
    uint64_t maxPeakMiB;
  } levels[] = {
      {"orthogonal", 64, 64, 32, 32, 93},
      {"isometric", 64, 64, 64, 32, 40},
      {"staggered", 40, 80, 64, 32, 31},
      {"hexagonal", 64, 48, 32, 28, 30},
  };
  for (const auto& level : levels) {
    SCOPED_TRACE(level.orientation);
    const EditorMap map = levelMap(level.orientation, level.width, level.height, level.tileWidth, level.tileHeight);
    ASSERT_EQ(map.visibleLayers(), 30);
    expectLoads(map, std::string(level.orientation) + ".tmx", level.maxPeakMiB);
  }
}

// The maps the last rules refused: a 100 x 100 map of 32 px tiles with 24
// layers, 15 of them painted whole and shown; an isometric map of 64 x 32
// tiles with 4 visible layers; 32 px ground under a layer of 128 px props.
TEST_F(TileMapsHonestTest, MapsTheViewRuleOnceRefusedLoad) {
  {
    SCOPED_TRACE("24 layers, 15 visible");
    EditorMap map("orthogonal", 100, 100, 32, 32);
    map.add({"terrain", 1, 32, 32, 8, 64, true});
    for (int i = 0; i < 24; ++i) {
      map.add({"layer " + std::to_string(i), painted(map.cells(), 1, 64, 1, i), kEncodings[i % 5], i < 15});
    }
    expectLoads(map, "wide.tmx", 121);
  }
  {
    SCOPED_TRACE("isometric, 4 visible layers");
    EditorMap map("isometric", 64, 64, 64, 32);
    map.add({"terrain", 1, 64, 32, 8, 64, true});
    for (int i = 0; i < 4; ++i) map.add({"layer " + std::to_string(i), painted(map.cells(), 1, 64, 1, i), Encoding::CSV, true});
    expectLoads(map, "isometric.tmx", 8);
  }
  {
    SCOPED_TRACE("32 px ground, 128 px props");
    EditorMap map("orthogonal", 100, 100, 32, 32);
    map.add({"ground", 1, 32, 32, 8, 64, false});
    map.add({"props", 65, 128, 128, 4, 16, true});
    map.add({"ground", painted(map.cells(), 1, 64, 1, 0), Encoding::ZLIB, true});
    map.add({"props", painted(map.cells(), 65, 16, 23, 0), Encoding::ZLIB, true});
    expectLoads(map, "props.tmx", 10);
  }
}

// An infinite map of 256 x 256 cells in 16 x 16 chunks, CSV or base64 +
// zlib, and a 500 x 500 map of zstd data load with every cell, at what a
// finite map of as many cells costs.
TEST_F(TileMapsHonestTest, InfiniteAndZstdMapsLoadWithTheirCells) {
  sheet_fixtures::Canvas picture(8 * 32, 8 * 32);
  dir.write("terrain.png", picture.png());
  const auto mapOf = [](int side, const std::string& more, const std::string& layers) {
    const std::string n = std::to_string(side);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\"" + n + "\" height=\"" + n + "\" tilewidth=\"32\" tileheight=\"32\"" +
           more + ">\n <tileset firstgid=\"1\" name=\"terrain\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" "
           "columns=\"8\">\n  <image source=\"terrain.png\" width=\"256\" height=\"256\"/>\n </tileset>\n" + layers +
           "</map>\n";
  };
  const char* const names[] = {"ground", "walls", "decor"};
  const auto expectCells = [this](const std::string& path, const std::vector<std::vector<uint32_t>>& layers,
                                  uint64_t maxPeakMiB) {
    for (bool layout : {false, true}) {
      SCOPED_TRACE(layout ? "in a layout" : "alone");
      const Loaded loaded = layout ? inLayout(path) : alone(path);
      ASSERT_NE(loaded.map, nullptr) << loaded.log;
      EXPECT_EQ(loaded.log, "");
      honest::expectPeakWithin(loaded.peak, maxPeakMiB, path);
      ASSERT_EQ(loaded.map->getChildrenCount(), layers.size());
      for (size_t i = 0; i < layers.size(); ++i) {
        const auto* layer = dynamic_cast<kite::TMXLayer*>(loaded.map->getChildren().at(ssize_t(i)));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(),
                  ssize_t(layers[i].size()) - std::count(layers[i].begin(), layers[i].end(), 0u));
      }
    }
  };
  for (Encoding encoding : {Encoding::CSV, Encoding::ZLIB}) {
    SCOPED_TRACE(tmx_fixtures::encodingName(encoding));
    std::string text, finiteText;
    std::vector<std::vector<uint32_t>> cells;
    for (int i = 0; i < 3; ++i) {
      cells.push_back(painted(256 * 256, 1, 64, 1 + i, i));
      const std::string open = " <layer id=\"" + std::to_string(i + 1) + "\" name=\"" + names[i] + "\" width=\"";
      text += open + "30\" height=\"20\">\n" + tmx_fixtures::chunkedData(cells.back(), 256, 256, 16, encoding) +
              "\n </layer>\n";
      finiteText += open + "256\" height=\"256\">\n" + tmx_fixtures::data(cells.back(), encoding, 256) + "\n </layer>\n";
    }
    // Its peak is the finite map's, read first so that neither pays for
    // what the first load of a process makes.
    const Loaded finite = alone(dir.write("finite.tmx", mapOf(256, "", finiteText)));
    ASSERT_NE(finite.map, nullptr) << finite.log;
    const std::string path = dir.write("infinite.tmx", mapOf(30, " infinite=\"1\" nextlayerid=\"4\"", text));
    const Loaded infinite = alone(path);
    EXPECT_LE(infinite.peak, finite.peak + finite.peak / 8) << (infinite.peak >> 10) << " KiB against "
                                                            << (finite.peak >> 10) << " KiB";
    expectCells(path, cells, 120);
  }
  std::string text;
  std::vector<std::vector<uint32_t>> cells;
  for (int i = 0; i < 2; ++i) {
    cells.push_back(painted(500 * 500, 1, 64, 1 + i, i));
    text += " <layer id=\"" + std::to_string(i + 1) + "\" name=\"" + names[i] + "\" width=\"500\" height=\"500\">\n" +
            tmx_fixtures::data(cells.back(), Encoding::ZSTD) + "\n </layer>\n";
  }
  expectCells(dir.write("zstd.tmx", mapOf(500, "", text)), cells, 180);
}

// A parallax background of four full-HD image layers that repeat across,
// under three tile layers, one of them scrolling slower: each tile layer
// draws from its own tileset, not from the last background's picture, and
// the backgrounds are sprites under them, all standing still.
TEST_F(TileMapsHonestTest, ImageLayersUnderTileLayersLoad) {
  EditorMap map("orthogonal", 60, 34, 32, 32);
  map.add({"terrain", 1, 32, 32, 8, 64, false});
  map.add({"props", 65, 64, 64, 4, 8, true});
  for (int i = 0; i < 4; ++i) {
    map.addImageLayer("bg" + std::to_string(i), 1920, 1080,
                      " repeatx=\"1\" parallaxx=\"" + std::to_string(0.2 * i).substr(0, 3) + "\"");
  }
  map.add({"ground", painted(map.cells(), 1, 64, 1, 0), Encoding::CSV, true});
  map.add({"detail", painted(map.cells(), 1, 64, 5, 1), Encoding::ZLIB, true, " parallaxx=\"0.9\" parallaxy=\"0.9\""});
  map.add({"props", painted(map.cells(), 65, 8, 17, 2), Encoding::CSV, true});
  expectLoads(map, "background.tmx", 130,
              "the parallax of image layer \"bg0\" and 4 more, the repeat of image layer \"bg0\" and 3 more");
}

// Water and torches: an external tileset whose 64 tiles all animate, under
// 4 CSV layers that draw them, loads as their first frames with one line;
// a map that draws none of a tileset's 4 animated tiles loads without one.
// Props of separate pictures placed by tile objects load too.
TEST_F(TileMapsHonestTest, AnimatedTilesAndPropsLoad) {
  {
    SCOPED_TRACE("64 animated tiles");
    EditorMap map("orthogonal", 100, 100, 32, 32);
    map.add({"water", 1, 32, 32, 8, 64, true, 64});
    for (int i = 0; i < 4; ++i) {
      map.add({"layer " + std::to_string(i), painted(map.cells(), 1, 64, 1 + i, i), Encoding::CSV, true});
    }
    expectLoads(map, "water.tmx", 62, "the animation of 64 tiles");
  }
  {
    SCOPED_TRACE("4 animated tiles not drawn, props");
    EditorMap map("orthogonal", 100, 100, 32, 32);
    map.add({"ground", 1, 32, 32, 8, 64, true, 4});
    map.add({"ground", painted(map.cells(), 5, 60, 1, 0), Encoding::CSV, true});
    map.addProps("crates", 65, 6);
    expectLoads(map, "props.tmx", 6);
  }
}

}  // namespace tile_maps_honest_test
