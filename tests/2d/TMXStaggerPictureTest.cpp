// Staggered and hexagonal maps of every stagger axis and index, and
// hexagons of several side lengths, drawn by the director: each cell's tile
// shows where the TMX format's geometry puts it, computed here from that
// geometry, and the layer's cell queries agree with the drawing.
//
// Each tile is transparent but for a 4 × 4 core of its own colour, so the
// probes see one tile each whatever order overlapping boxes are drawn in.
//
// A hexagonal map turns its tiles in steps of 60 degrees: every one of the
// 16 combinations of the four flag bits is drawn on both stagger axes and
// read back against the turn and mirrors computed here.
#include <gtest/gtest.h>

#include <cmath>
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

// One opaque pixel of a picture.
void paint(sheet_fixtures::Canvas& canvas, int x, int y, const Color4B& c) {
  uint8_t* p = &canvas.pixels[size_t((y * canvas.width + x) * 4)];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = 255;
}

Color4B colourOfTile(int id) {
  return Color4B(uint8_t(30 + id * 14), uint8_t(250 - id * 12), uint8_t((id * 53) % 256), 255);
}

// One hexagon-like tile of 40 × 36: a disc of radius 16 about its centre
// cut into six sectors of 60 degrees, each of its own colour (sector k from
// k × 60 degrees, clockwise from the right, y down), transparent outside, so
// that every turn and mirror of a hexagon shows as a different picture and
// no tile reaches its neighbours.
constexpr int kHexWidth = 40;
constexpr int kHexHeight = 36;
constexpr double kPi = 3.14159265358979323846;

const Color4B kSectors[6] = {Color4B(230, 30, 30, 255), Color4B(240, 200, 20, 255), Color4B(40, 190, 40, 255),
                             Color4B(20, 200, 220, 255), Color4B(40, 40, 230, 255), Color4B(210, 40, 210, 255)};

// The sector of a point of the picture, from its centre, y down.
int sectorAt(double u, double v) {
  double degrees = std::atan2(v, u) * 180 / kPi;
  if (degrees < 0) degrees += 360;
  return int(degrees / 60) % 6;
}

class TMXStaggerPictureTest : public kite_test::PictureTest {
 protected:
  TMXStaggerPictureTest() : PictureTest(200, 200) {}

  // 16 tiles in a 4 × 4 image; tile k's core is pixels 6..9 of its box.
  void writeTileset() {
    sheet_fixtures::Canvas canvas(64, 64);
    for (int id = 0; id < 16; ++id) {
      const Color4B c = colourOfTile(id);
      for (int y = 6; y < 10; ++y) {
        for (int x = 6; x < 10; ++x) paint(canvas, (id % 4) * kTile + x, (id / 4) * kTile + y, c);
      }
    }
    files.write("cores.png", canvas.png());
  }

  // The hexagon-like tile, alone in its picture.
  void writeHexagon() {
    sheet_fixtures::Canvas canvas(kHexWidth, kHexHeight);
    for (int y = 0; y < kHexHeight; ++y) {
      for (int x = 0; x < kHexWidth; ++x) {
        const double u = x + 0.5 - kHexWidth / 2.0;
        const double v = y + 0.5 - kHexHeight / 2.0;
        if (u * u + v * v <= 16.0 * 16.0) paint(canvas, x, y, kSectors[sectorAt(u, v)]);
      }
    }
    files.write("hexagon.png", canvas.png());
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

// The editor's turn of a hexagonal map's tile: 60 degrees clockwise for the
// diagonal bit, 120 for bit 28, about the tile's centre; then the mirrors,
// left-right and top-bottom. Where a point `s` of the drawing (from the
// tile's centre, y down) comes from in the picture.
struct HexagonalTurn {
  bool mirrorX;
  bool mirrorY;
  double degrees;

  explicit HexagonalTurn(uint32_t gid)
      : mirrorX((gid & 0x80000000u) != 0),
        mirrorY((gid & 0x40000000u) != 0),
        degrees(((gid & 0x20000000u) != 0 ? 60.0 : 0.0) + ((gid & 0x10000000u) != 0 ? 120.0 : 0.0)) {}

  void source(double su, double sv, double* u, double* v) const {
    // Undone in reverse: the mirrors, then the turn backwards (a clockwise
    // turn, y down, is the usual rotation matrix).
    if (mirrorY) sv = -sv;
    if (mirrorX) su = -su;
    const double a = -degrees * kPi / 180;
    *u = su * std::cos(a) - sv * std::sin(a);
    *v = su * std::sin(a) + sv * std::cos(a);
  }
};

TEST_F(TMXStaggerPictureTest, EveryTurnAndMirrorOfAHexagonalTileDrawsAsTheEditorTurnsIt) {
  kite::Director::getInstance()->setContentScaleFactor(1.0f);
  writeHexagon();
  // Cell k holds the tile with flag bits k: bit 0 left-right, 1 top-bottom,
  // 2 the 60-degree turn, 3 the 120-degree one.
  std::vector<uint32_t> gids;
  for (uint32_t k = 0; k < 16; ++k) {
    gids.push_back(1u | (k & 1 ? 0x80000000u : 0) | (k & 2 ? 0x40000000u : 0) | (k & 4 ? 0x20000000u : 0) |
                   (k & 8 ? 0x10000000u : 0));
  }
  kite::Scene* scene = kite::Scene::create();
  runScene(scene);
  attachView();
  for (const char* axis : {"x", "y"}) {
    SCOPED_TRACE(std::string("staggered along ") + axis);
    // Sides of half the tile along the stagger axis.
    const int side = std::string(axis) == "x" ? kHexWidth / 2 : kHexHeight / 2;
    const std::string text =
        "<map version=\"1.10\" orientation=\"hexagonal\" width=\"4\" height=\"4\" tilewidth=\"40\" "
        "tileheight=\"36\" staggeraxis=\"" + std::string(axis) + "\" staggerindex=\"odd\" hexsidelength=\"" +
        std::to_string(side) + "\">" + tmx_fixtures::tileset(1, kHexWidth, kHexHeight, "hexagon.png") +
        tmx_fixtures::layer("ground", 4, 4, gids, tmx_fixtures::Encoding::CSV) + "</map>";
    kite::TMXTiledMap* map = kite::TMXTiledMap::createWithXML(text, files.path().substr(0, files.path().size() - 1));
    ASSERT_NE(map, nullptr);
    map->setPosition(float(kOriginX), float(kOriginY));
    scene->removeAllChildren();
    scene->addChild(map);
    renderFrame();

    kite::TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    std::vector<Probe> probes;
    std::vector<std::string> where;
    where.reserve(16 * 12);
    for (int k = 0; k < 16; ++k) {
      const int column = k % 4;
      const int row = k / 4;
      EXPECT_EQ(layer->getTileGIDAt(kite::Vec2(float(column), float(row))), gids[size_t(k)]);
      // The tile's centre in the view, y up (the box's placement is held
      // by the test above).
      const kite::Vec2 corner = layer->getPositionAt(kite::Vec2(float(column), float(row)));
      const double centreX = kOriginX + corner.x + kHexWidth / 2.0;
      const double centreY = kOriginY + corner.y + kHexHeight / 2.0;
      const HexagonalTurn turn(gids[size_t(k)]);
      // On each sector's middle line, near the centre and near the rim.
      for (int sector = 0; sector < 6; ++sector) {
        for (const double radius : {7.0, 12.0}) {
          const double angle = (30 + 60 * sector) * kPi / 180;
          const double su = std::round(radius * std::cos(angle));
          const double sv = std::round(radius * std::sin(angle));
          double u = 0, v = 0;
          turn.source(su, sv, &u, &v);
          where.push_back("flags " + std::to_string(k) + ", drawn sector " + std::to_string(sector) + " at radius " +
                          std::to_string(int(radius)));
          // Pixel (x, y) is drawn from its centre, half a pixel past x.
          probes.push_back({where.back().c_str(), int(std::floor(centreX + su)), int(std::floor(centreY - sv)),
                            kSectors[sectorAt(u, v)]});
        }
      }
    }
    expectProbes(probes, std::string("tmx_hexagonal_turns_") + axis);
  }
}

}  // namespace tmx_stagger_picture_test
