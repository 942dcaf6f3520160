// Staggered and hexagonal maps of every stagger axis and index, and
// hexagons of several side lengths, drawn by the director: each cell's tile
// shows where the TMX format's geometry puts it, computed here from that
// geometry, and the layer's cell queries agree with the drawing.
//
// Each tile is transparent but for a 4 × 4 core of its own colour, so the
// probes see one tile each whatever order overlapping boxes are drawn in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXLayer.h"
#include "2d/TMXTiledMap.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/TempDir.h"
#include "renderer/PictureTestSupport.h"

namespace tmx_stagger_picture_test {

using kite::Color4B;

constexpr int kColumns = 4;
constexpr int kRows = 4;
// The grid; the tiles are 16 × 16, taller than a row, and stand on their
// cell's bottom edge.
constexpr int kGridWidth = 16;
constexpr int kGridHeight = 12;
constexpr int kTile = 16;
// Where the map's origin lies in the view.
constexpr int kOriginX = 16;
constexpr int kOriginY = 16;

Color4B colourOfTile(int id) {
  return Color4B(uint8_t(30 + id * 14), uint8_t(250 - id * 12), uint8_t((id * 53) % 256), 255);
}

class TMXStaggerPictureTest : public kite_test::PictureTest {
 protected:
  TMXStaggerPictureTest() : PictureTest(128, 128) {}

  // 16 tiles in a 4 × 4 image; tile k's core is pixels 6..9 of its box.
  void writeTileset() {
    sheet_fixtures::Canvas canvas(64, 64);
    for (int id = 0; id < 16; ++id) {
      const Color4B c = colourOfTile(id);
      for (int y = 6; y < 10; ++y) {
        for (int x = 6; x < 10; ++x) {
          uint8_t* p = &canvas.pixels[size_t((((id / 4) * kTile + y) * 64 + (id % 4) * kTile + x) * 4)];
          p[0] = c.r;
          p[1] = c.g;
          p[2] = c.b;
          p[3] = 255;
        }
      }
    }
    files.write("cores.png", canvas.png());
  }

  kite::testing_support::TempDir files;
};

// Where the editor puts a cell's box, in its pixels (y down), from the
// format's description: along the stagger axis the rows (or columns) step
// by half a tile plus half the hexagon's side (a staggered map's sides are
// of no length), and every other one, odd or even as the index says, is
// pushed half a tile along the other axis.
struct EditorGeometry {
  bool alongX;
  bool oddShifted;
  float side;

  bool shifted(int i) const { return (i % 2 == 1) == oddShifted; }
  float boxLeft(int column, int row) const {
    if (alongX) return column * (kGridWidth + side) / 2;
    return column * kGridWidth + (shifted(row) ? kGridWidth / 2.0f : 0);
  }
  float boxTop(int column, int row) const {
    if (alongX) return row * kGridHeight + (shifted(column) ? kGridHeight / 2.0f : 0);
    return row * (kGridHeight + side) / 2;
  }
  // The map's height in the editor.
  float mapHeight() const {
    if (alongX) return kRows * kGridHeight + kGridHeight / 2.0f;
    return kRows * (kGridHeight + side) / 2 + (kGridHeight - side) / 2;
  }
  // The engine counts y up from the map's bottom; the columns a map
  // staggered along x pushes down hang below it by half a row.
  float engineTop() const { return alongX ? mapHeight() - kGridHeight / 2.0f : mapHeight(); }
};

TEST_F(TMXStaggerPictureTest, EveryStaggerAxisIndexAndSideDrawsWhereTheFormatPutsIt) {
  kite::Director::getInstance()->setContentScaleFactor(1.0f);
  writeTileset();
  struct Case {
    const char* orientation;
    const char* axis;
    const char* index;
    int side;
  };
  const Case cases[] = {
      {"staggered", "y", "odd", 0},  {"staggered", "y", "even", 0}, {"staggered", "x", "odd", 0},
      {"staggered", "x", "even", 0}, {"hexagonal", "x", "odd", 8},  {"hexagonal", "x", "even", 8},
      {"hexagonal", "y", "odd", 6},  {"hexagonal", "y", "even", 6}, {"hexagonal", "x", "odd", 4},
      {"hexagonal", "x", "even", 10}, {"hexagonal", "y", "odd", 2}, {"hexagonal", "y", "even", 4},
  };
  std::vector<uint32_t> gids;
  for (int cell = 0; cell < kColumns * kRows; ++cell) gids.push_back(uint32_t(cell + 1));
  kite::Scene* scene = kite::Scene::create();
  runScene(scene);
  attachView();
  for (const Case& c : cases) {
    const std::string name = std::string(c.orientation) + " along " + c.axis + ", " + c.index + ", sides " +
                             std::to_string(c.side);
    SCOPED_TRACE(name);
    const bool hexagonal = std::string(c.orientation) == "hexagonal";
    const std::string text =
        "<map version=\"1.10\" orientation=\"" + std::string(c.orientation) + "\" width=\"4\" height=\"4\" " +
        "tilewidth=\"16\" tileheight=\"12\" staggeraxis=\"" + c.axis + "\" staggerindex=\"" + c.index + "\"" +
        (hexagonal ? " hexsidelength=\"" + std::to_string(c.side) + "\"" : std::string()) + ">" +
        tmx_fixtures::tileset(1, kTile, kTile, "cores.png") +
        tmx_fixtures::layer("ground", kColumns, kRows, gids, tmx_fixtures::Encoding::CSV) + "</map>";
    kite::TMXTiledMap* map =
        kite::TMXTiledMap::createWithXML(text, files.path().substr(0, files.path().size() - 1));
    ASSERT_NE(map, nullptr);
    map->setPosition(float(kOriginX), float(kOriginY));
    scene->removeAllChildren();
    scene->addChild(map);
    renderFrame();

    const EditorGeometry geometry{std::string(c.axis) == "x", std::string(c.index) == "odd", float(c.side)};
    kite::TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    std::vector<Probe> probes;
    std::vector<std::string> where;
    where.reserve(size_t(kColumns * kRows));
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        // The box's bottom-left corner in the map, y up.
        const kite::Vec2 corner(geometry.boxLeft(column, row),
                                geometry.engineTop() - geometry.boxTop(column, row) - kGridHeight);
        const kite::Vec2 cell{static_cast<float>(column), static_cast<float>(row)};
        EXPECT_EQ(layer->getPositionAt(cell), corner) << column << "," << row;
        const int id = row * kColumns + column;
        EXPECT_EQ(layer->getTileGIDAt(cell), uint32_t(id + 1));
        // The core covers pixels 6..9 up from the tile's bottom and right
        // of its left edge.
        where.push_back("cell " + std::to_string(column) + "," + std::to_string(row));
        probes.push_back({where.back().c_str(), kOriginX + int(corner.x) + 7, kOriginY + int(corner.y) + 7,
                          colourOfTile(id)});
      }
    }
    expectProbes(probes, "tmx_stagger_" + std::string(c.orientation) + "_" + c.axis + "_" + c.index);
  }
}

}  // namespace tmx_stagger_picture_test
