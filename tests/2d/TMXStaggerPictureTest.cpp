// Isometric, staggered and hexagonal maps drawn by the director where and
// as the map editor draws them. The expectations come from the editor's
// own rules, written here apart from the engine: its grid in whole pixels
// (tile sizes rounded down to even), map sizes and spot cells as literals,
// the turns of a hexagonal tile as the literal angles where its marks
// land, and a honeycomb, a map of odd sides and isometric maps of every
// shape compared pixel for pixel.
//
// The tiles are transparent but for small marks, so the probes see one
// tile each whatever order overlapping boxes are drawn in; the forests,
// of opaque trees taller than the grid, are what the order decides.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXLayer.h"
#include "2d/TMXTiledMap.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/TempDir.h"
#include "renderer/PictureColours.h"
#include "renderer/PictureTestSupport.h"

namespace tmx_stagger_picture_test {

using kite::Color4B;

constexpr int kColumns = 4;
constexpr int kRows = 4;
// The tiles of the placement test: 16 × 16, taller than most grids' rows,
// standing on their cell's bottom edge.
constexpr int kTile = 16;
// Where the map's origin lies in the view.
constexpr int kOriginX = 16;
constexpr int kOriginY = 16;
constexpr double kPi = 3.14159265358979323846;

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

// The four tiles' colours of the hexagon pictures.
const Color4B kHexagonColours[] = {picture_colours::kRed, picture_colours::kGreen, picture_colours::kBlue,
                                   picture_colours::kYellow};

// Whether (x, y) of a tile of w x h lies in its hexagon of flat top and
// bottom, whose top and bottom sides are `side` long, 1.5 px in from the
// box's edges so that no two cells share a pixel.
bool insideHexagon(double x, double y, int w, int h, int side) {
  const double u = std::fabs(x - w / 2.0);
  const double v = std::fabs(y - h / 2.0);
  return v < h / 2.0 - 1.5 && u + v * ((w - side) / 2.0) / (h / 2.0) < w / 2.0 - 1.5;
}

// The editor's grid of a staggered or hexagonal map, from its description:
// whole pixels, the tile rounded down to even; along the stagger axis a
// step of half the tile's rest beside the hexagon's side plus that side,
// across it a whole tile, and every other column (row) pushed half a tile
// across. Along x the editor lays each row in two passes, the higher
// columns then the pushed ones, each stepping two columns a tile and a
// side apart; the higher pass starts at the higher column just left of the
// map (-2 or -1), a step before the pushed pass's, each where the step puts
// it.
struct EditorGrid {
  bool alongX;
  bool evenPushed;
  int tileWidth;
  int tileHeight;
  int side;

  int width() const { return tileWidth / 2 * 2; }
  int height() const { return tileHeight / 2 * 2; }
  int columnStep() const { return alongX ? (width() - side) / 2 + side : width(); }
  int rowStep() const { return alongX ? height() : (height() - side) / 2 + side; }
  bool pushed(int i) const { return ((i % 2 + 2) % 2 == 0) == evenPushed; }
  int left(int column, int row) const {
    if (!alongX) return column * columnStep() + (pushed(row) ? width() / 2 : 0);
    const int higherStart = evenPushed ? -1 : -2;
    const int start = pushed(column) ? higherStart + 1 : higherStart;
    return start * columnStep() + (column - start) / 2 * (width() + side);
  }
  int top(int column, int row) const {
    return row * rowStep() + (alongX && pushed(column) ? height() / 2 : 0);
  }
};

class TMXStaggerPictureTest : public kite_test::PictureTest {
 protected:
  TMXStaggerPictureTest() : PictureTest(240, 288) {}

  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
    scene = kite::Scene::create();
    runScene(scene);
    attachView();
  }

  // The map of the text alone in the scene at (x, y), drawn and read back.
  kite::TMXTiledMap* show(const std::string& text, int x = kOriginX, int y = kOriginY) {
    kite::TMXTiledMap* map =
        kite::TMXTiledMap::createWithXML(text, files.path().substr(0, files.path().size() - 1));
    if (map == nullptr) return nullptr;
    map->setPosition(float(x), float(y));
    scene->removeAllChildren();
    scene->addChild(map);
    renderFrame();
    return map;
  }

  // `count` tiles of w × h side by side, each painted by `paintTile`.
  template <typename Paint>
  void writeTiles(const std::string& name, int count, int w, int h, Paint paintTile) {
    sheet_fixtures::Canvas canvas(w * count, h);
    for (int id = 0; id < count; ++id) {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          Color4B colour;
          if (paintTile(id, x, y, &colour)) paint(canvas, id * w + x, y, colour);
        }
      }
    }
    files.write(name, canvas.png());
  }

  // The pixels of the map's picture, `width` x `height` as the editor
  // draws it with `expected` (x right, y down from its top-left corner),
  // that the frame does not show where the map at (x, y) puts them; the
  // first named in `first`, and the frame saved under `name` when any.
  template <typename Expected>
  int wrongPixels(int x, int y, int width, int height, Expected expected, const std::string& name,
                  std::string* first) const {
    int wrong = 0;
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        const Color4B seen = pixel(x + column, y + height - 1 - row);
        if (seen == expected(column, row)) continue;
        if (wrong++ == 0) *first = "first at " + std::to_string(column) + ", " + std::to_string(row);
      }
    }
    if (wrong != 0) saveFrame(name);
    return wrong;
  }

  kite::Scene* scene = nullptr;
  kite::testing_support::TempDir files;
};

std::string mapText(const std::string& orientation, const std::string& stagger, int width, int height, int tileWidth,
                    int tileHeight, const std::string& body, const std::string& more = "") {
  return "<map version=\"1.10\" orientation=\"" + orientation + "\" " + stagger + " " + more + " width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
         std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\">" + body + "</map>";
}

TEST_F(TMXStaggerPictureTest, EveryStaggerAxisIndexAndSideDrawsWhereTheEditorPutsIt) {
  // Tile k is transparent but for a 4 × 4 core of its colour, pixels 6..9.
  writeTiles("cores.png", 16, kTile, kTile, [](int id, int x, int y, Color4B* c) {
    *c = colourOfTile(id);
    return x >= 6 && x < 10 && y >= 6 && y < 10;
  });
  struct Case {
    const char* orientation;
    const char* axis;
    const char* index;
    int side;
    int tileWidth, tileHeight;
    // The editor's map size, and the top-left of cell (1, 1), y down.
    kite::Size size;
    kite::Vec2 cell11;
  };
  const Case cases[] = {
      {"staggered", "y", "odd", 0, 16, 12, {72, 30}, {24, 6}},
      {"staggered", "y", "even", 0, 16, 12, {72, 30}, {16, 6}},
      {"staggered", "x", "odd", 0, 16, 12, {40, 54}, {8, 18}},
      {"staggered", "x", "even", 0, 16, 12, {40, 54}, {8, 12}},
      {"hexagonal", "x", "odd", 8, 16, 12, {52, 54}, {12, 18}},
      {"hexagonal", "x", "even", 8, 16, 12, {52, 54}, {12, 12}},
      {"hexagonal", "y", "odd", 6, 16, 12, {72, 39}, {24, 9}},
      {"hexagonal", "y", "even", 6, 16, 12, {72, 39}, {16, 9}},
      {"hexagonal", "x", "odd", 4, 16, 12, {46, 54}, {10, 18}},
      {"hexagonal", "x", "even", 10, 16, 12, {55, 54}, {13, 12}},
      {"hexagonal", "y", "odd", 2, 16, 12, {72, 33}, {24, 7}},
      {"hexagonal", "y", "even", 4, 16, 12, {72, 36}, {16, 8}},
      // Odd sides: rows a whole number of pixels apart, 8; columns 11 or
      // 12, two columns 23: column 0 at 1, 1 at 12, 2 at 24.
      {"hexagonal", "y", "even", 5, 16, 12, {72, 35}, {16, 8}},
      {"hexagonal", "x", "odd", 7, 16, 12, {48, 54}, {12, 18}},
      // An odd tile is the even one below it.
      {"hexagonal", "y", "odd", 5, 17, 13, {72, 35}, {24, 8}},
      {"staggered", "x", "odd", 0, 17, 13, {40, 54}, {8, 18}},
  };
  std::vector<uint32_t> gids;
  for (int cell = 0; cell < kColumns * kRows; ++cell) gids.push_back(uint32_t(cell + 1));
  for (const Case& c : cases) {
    const std::string name = std::string(c.orientation) + " along " + c.axis + ", " + c.index + ", sides " +
                             std::to_string(c.side) + ", tiles " + std::to_string(c.tileWidth) + "x" +
                             std::to_string(c.tileHeight);
    SCOPED_TRACE(name);
    const std::string stagger = "staggeraxis=\"" + std::string(c.axis) + "\" staggerindex=\"" + c.index + "\"" +
                                (c.side > 0 ? " hexsidelength=\"" + std::to_string(c.side) + "\"" : "");
    kite::TMXTiledMap* map =
        show(mapText(c.orientation, stagger, kColumns, kRows, c.tileWidth, c.tileHeight,
                     tmx_fixtures::tileset(1, kTile, kTile, "cores.png") +
                         tmx_fixtures::layer("ground", kColumns, kRows, gids, tmx_fixtures::Encoding::CSV)));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getContentSize(), c.size);
    kite::TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), c.size);

    const EditorGrid grid{std::string(c.axis) == "x", std::string(c.index) == "even", c.tileWidth, c.tileHeight,
                          c.side};
    EXPECT_EQ(kite::Vec2(float(grid.left(1, 1)), float(grid.top(1, 1))), c.cell11);
    std::vector<Probe> probes;
    std::vector<std::string> where;
    where.reserve(size_t(kColumns * kRows));
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        // The box's bottom-left corner, y up from the map's bottom.
        const kite::Vec2 corner(float(grid.left(column, row)),
                                c.size.height - float(grid.top(column, row) + grid.height()));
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
    expectProbes(probes, "tmx_stagger_" + std::string(c.orientation) + "_" + c.axis + "_" + c.index + "_" +
                             std::to_string(c.side));
  }
}

TEST_F(TMXStaggerPictureTest, BigMapsHaveTheEditorsSize) {
  struct Case {
    const char* name;
    std::string text;
    kite::Size size;
  };
  writeTiles("one.png", 1, 8, 8, [](int, int, int, Color4B* c) {
    *c = picture_colours::kRed;
    return true;
  });
  const std::string tiles = tmx_fixtures::tileset(1, 8, 8, "one.png");
  const auto full = [&tiles](int columns, int rows) {
    return tiles + tmx_fixtures::layer("ground", columns, rows, std::vector<uint32_t>(size_t(columns * rows), 1u));
  };
  const Case cases[] = {
      {"8 x 8 of 28 x 32, sides of 14 along x",
       mapText("hexagonal", "staggeraxis=\"x\" staggerindex=\"odd\" hexsidelength=\"14\"", 8, 8, 28, 32, full(8, 8)),
       {175, 272}},
      {"one column along x hangs nothing below", mapText("hexagonal", "staggeraxis=\"x\" hexsidelength=\"14\"", 1, 3,
                                                          28, 32, full(1, 3)),
       {28, 96}},
      {"one row along y pushes nothing aside", mapText("staggered", "staggeraxis=\"y\"", 3, 1, 32, 16, full(3, 1)),
       {96, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kite::TMXTiledMap* map = show(c.text);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getContentSize(), c.size);
  }
}

// A honeycomb of the editor's example form: hexagons of 60 × 60 with sides
// of 30, staggered along x, odd columns pushed. The editor puts columns 45
// px apart and the odd ones 30 px lower, in a map of 4 × 45 + 15 by
// 3 × 60 + 30 px; the map drawn at its own origin covers exactly that.
TEST_F(TMXStaggerPictureTest, AHoneycombOfTheEditorsExampleFormMatchesItPixelForPixel) {
  const auto& colours = kHexagonColours;
  // The corners at (0, 30) and (60, 30), the top and bottom sides from x 15 to 45.
  const auto inside = [](double x, double y) { return insideHexagon(x, y, 60, 60, 30); };
  writeTiles("honeycomb.png", 4, 60, 60, [&](int id, int x, int y, Color4B* c) {
    *c = colours[id];
    return inside(x + 0.5, y + 0.5);
  });
  std::vector<uint32_t> gids;
  for (int cell = 0; cell < 12; ++cell) gids.push_back(uint32_t(cell % 4 + 1));
  kite::TMXTiledMap* map =
      show(mapText("hexagonal", "staggeraxis=\"x\" staggerindex=\"odd\" hexsidelength=\"30\"", 4, 3, 60, 60,
                   tmx_fixtures::tileset(1, 60, 60, "honeycomb.png") +
                       tmx_fixtures::layer("ground", 4, 3, gids, tmx_fixtures::Encoding::CSV)),
           0, 0);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getContentSize(), kite::Size(195, 210));

  const Color4B background = pixel(frameWidth - 1, frameHeight - 1);
  for (const Color4B& c : colours) ASSERT_FALSE(background == c);
  int wrong = 0;
  std::string first;
  for (int y = 0; y < frameHeight; ++y) {
    for (int x = 0; x < frameWidth; ++x) {
      // The editor's pixel, y down from the map's top.
      const double ex = x + 0.5;
      const double ey = 210 - (y + 0.5);
      Color4B expected = background;
      for (int cell = 0; cell < 12; ++cell) {
        const int column = cell % 4;
        const int row = cell / 4;
        if (inside(ex - column * 45, ey - (row * 60 + (column % 2 == 1 ? 30 : 0)))) expected = colours[cell % 4];
      }
      if (pixel(x, y) == expected) continue;
      if (wrong++ == 0) first = "first at " + std::to_string(x) + ", " + std::to_string(y);
    }
  }
  EXPECT_EQ(wrong, 0) << first;
  if (wrong != 0) saveFrame("tmx_honeycomb");
}

// Hexagons of 28 x 32 with sides of 15 along x: half a tile's rest beside
// the side is 6.5, so the editor's columns are 21 px wide and its map
// 8 x 21 + 6 = 174 px wide; each row's passes step two columns 28 + 15 =
// 43 px apart, the higher ones from column -2 (-1 for even pushed) at
// -42 (-21), the pushed from -1 (0) at -21 (0). The columns drift a pixel
// every two from the column widths, and the last pushed one reaches past
// the map (the editor's picture cuts it).
TEST_F(TMXStaggerPictureTest, OddSidesAlongXLayTwoColumnsATileAndASideApart) {
  const auto& colours = kHexagonColours;
  // The corners at (0, 16) and (28, 16), the top and bottom sides from x 6.5 to 21.5.
  const auto inside = [](double x, double y) { return insideHexagon(x, y, 28, 32, 15); };
  writeTiles("odd.png", 4, 28, 32, [&](int id, int x, int y, Color4B* c) {
    *c = colours[id];
    return inside(x + 0.5, y + 0.5);
  });
  struct Case {
    const char* index;
    // The left edge of each column, and whether the even ones are pushed.
    int lefts[8];
    bool evenPushed;
  };
  const Case cases[] = {
      {"odd", {1, 22, 44, 65, 87, 108, 130, 151}, false},
      {"even", {0, 22, 43, 65, 86, 108, 129, 151}, true},
  };
  std::vector<uint32_t> gids;
  for (int cell = 0; cell < 64; ++cell) gids.push_back(uint32_t((cell % 8 + cell / 8) % 4 + 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.index) + " columns pushed");
    kite::TMXTiledMap* map = show(
        mapText("hexagonal",
                "staggeraxis=\"x\" staggerindex=\"" + std::string(c.index) + "\" hexsidelength=\"15\"", 8, 8,
                28, 32,
                tmx_fixtures::tileset(1, 28, 32, "odd.png") +
                    tmx_fixtures::layer("ground", 8, 8, gids, tmx_fixtures::Encoding::CSV)),
        0, 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getContentSize(), kite::Size(174, 272));
    kite::TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    const auto top = [&c](int column, int row) { return row * 32 + ((column % 2 == 0) == c.evenPushed ? 16 : 0); };
    for (int column = 0; column < 8; ++column) {
      for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(layer->getPositionAt(kite::Vec2(float(column), float(row))),
                  kite::Vec2(float(c.lefts[column]), float(272 - top(column, row) - 32)))
            << column << "," << row;
      }
    }
    const Color4B background = pixel(frameWidth - 1, frameHeight - 1);
    std::string first;
    const int wrong = wrongPixels(
        0, 0, 174, 272,
        [&](int x, int y) {
          for (int cell = 0; cell < 64; ++cell) {
            const int column = cell % 8;
            const int row = cell / 8;
            if (inside(x + 0.5 - c.lefts[column], y + 0.5 - top(column, row))) return colours[gids[size_t(cell)] - 1];
          }
          return background;
        },
        std::string("tmx_odd_sides_") + c.index, &first);
    EXPECT_EQ(wrong, 0) << first;
  }
}

// Isometric maps of 12 x 8, 8 x 12 and 10 x 10 cells of 16 x 8: the
// editor's picture is (W + H) half tiles each way, 160 x 80 for all three,
// its top corner H half tiles from the left, cell (x, y)'s box x - y + H - 1
// half tiles from the left and x + y half tiles from the top, its tile
// standing on the box's bottom edge. Trees 12 px tall reach over the cells
// behind them; the sky, an image layer drawn over them, lies 3 px from the
// picture's left and 5 from its top. Every render order draws alike.
TEST_F(TMXStaggerPictureTest, IsometricMapsOfEveryShapeDrawWhereTheEditorPutsThem) {
  writeTiles("trees.png", 16, 16, 12, [](int id, int, int, Color4B* c) {
    *c = colourOfTile(id);
    return true;
  });
  files.write("sky.png", sheet_fixtures::filledCanvas(20, 10, picture_colours::kWhite).png());
  struct Case {
    int columns, rows;
    // The bottom-left corners of the boxes of the top, right, left and
    // bottom corner cells, y up from the picture's bottom; the object's y,
    // counted up in the editor's projection of rows × 8 px.
    kite::Vec2 corners[4];
    float objectY;
  };
  const Case cases[] = {
      {12, 8, {{56, 72}, {144, 28}, {0, 44}, {88, 0}}, 54},
      {8, 12, {{88, 72}, {144, 44}, {0, 28}, {56, 0}}, 86},
      {10, 10, {{72, 72}, {144, 36}, {0, 36}, {72, 0}}, 70},
  };
  for (const Case& c : cases) {
    // Neighbours and the cells a tree reaches over differ in colour.
    std::vector<uint32_t> gids;
    for (int cell = 0; cell < c.columns * c.rows; ++cell) {
      gids.push_back(uint32_t((cell % c.columns + 4 * (cell / c.columns)) % 16 + 1));
    }
    for (const char* order : {"right-down", "right-up", "left-down", "left-up"}) {
      const std::string name = std::to_string(c.columns) + "x" + std::to_string(c.rows) + " " + order;
      SCOPED_TRACE(name);
      kite::TMXTiledMap* map =
          show(mapText("isometric", "", c.columns, c.rows, 16, 8,
                       tmx_fixtures::tileset(1, 16, 12, "trees.png") +
                           tmx_fixtures::layer("forest", c.columns, c.rows, gids, tmx_fixtures::Encoding::CSV) +
                           "<imagelayer name=\"sky\" offsetx=\"3\" offsety=\"5\"><image source=\"sky.png\"/>"
                           "</imagelayer><objectgroup name=\"things\"><object x=\"2\" y=\"6\" width=\"8\" "
                           "height=\"4\"/></objectgroup>",
                       "renderorder=\"" + std::string(order) + "\""));
      ASSERT_NE(map, nullptr);
      EXPECT_EQ(map->getContentSize(), kite::Size(160, 80));
      kite::TMXLayer* layer = map->getLayer("forest");
      ASSERT_NE(layer, nullptr);
      EXPECT_EQ(layer->getContentSize(), kite::Size(160, 80));
      const float right = float(c.columns - 1);
      const float bottom = float(c.rows - 1);
      EXPECT_EQ(layer->getPositionAt(kite::Vec2(0, 0)), c.corners[0]);
      EXPECT_EQ(layer->getPositionAt(kite::Vec2(right, 0)), c.corners[1]);
      EXPECT_EQ(layer->getPositionAt(kite::Vec2(0, bottom)), c.corners[2]);
      EXPECT_EQ(layer->getPositionAt(kite::Vec2(right, bottom)), c.corners[3]);
      auto* sky = dynamic_cast<kite::Sprite*>(map->getChildByName("sky"));
      ASSERT_NE(sky, nullptr);
      EXPECT_EQ(sky->getBoundingBox().origin, kite::Vec2(3, 80 - 5 - 10));
      kite::TMXObjectGroup* things = map->getObjectGroup("things");
      ASSERT_NE(things, nullptr);
      ASSERT_EQ(things->getObjects().size(), 1u);
      EXPECT_EQ(things->getObjects()[0].asValueMap().at("x").asFloat(), 2.0f);
      EXPECT_EQ(things->getObjects()[0].asValueMap().at("y").asFloat(), c.objectY);

      // The trees reach 4 px above the picture: compare from there.
      const Color4B background = pixel(frameWidth - 1, frameHeight - 1);
      std::string first;
      const int wrong = wrongPixels(
          kOriginX, kOriginY, 160, 84,
          [&](int x, int y) {
            const int mapY = y - 4;
            if (x >= 3 && x < 23 && mapY >= 5 && mapY < 15) return picture_colours::kWhite;
            // The front tree: the cells of one diagonal x + y stand side
            // by side, each diagonal in front of those above it.
            Color4B colour = background;
            int front = -1;
            for (int cell = 0; cell < c.columns * c.rows; ++cell) {
              const int cx = cell % c.columns;
              const int cy = cell / c.columns;
              const int left = (cx - cy + c.rows - 1) * 8;
              const int foot = (cx + cy) * 4 + 8;
              if (x >= left && x < left + 16 && mapY >= foot - 12 && mapY < foot && cx + cy > front) {
                front = cx + cy;
                colour = colourOfTile(int(gids[size_t(cell)]) - 1);
              }
            }
            return colour;
          },
          "tmx_isometric_" + std::to_string(c.columns) + "x" + std::to_string(c.rows), &first);
      EXPECT_EQ(wrong, 0) << first;
    }
  }
}

// The editor mirrors a hexagonal map's tile about its centre (bit 31
// left-right, bit 30 top-bottom), then turns it clockwise on screen, 60
// degrees for bit 29 and 120 for bit 28. The tile bears two marks 12 px
// from its centre: red at 30 degrees (clockwise from the right, y down),
// green at 120. Where each lands for every combination, worked by hand
// from that rule: a left-right mirror takes an angle a to 180 - a, a
// top-bottom one to -a, both to 180 + a; the turn then adds.
TEST_F(TMXStaggerPictureTest, EveryTurnAndMirrorOfAHexagonalTileDrawsAsTheEditorTurnsIt) {
  constexpr int kWidth = 40;
  constexpr int kHeight = 36;
  constexpr double kRadius = 12;
  const auto markAt = [](double degrees, double x, double y) {
    const double mx = kWidth / 2.0 + kRadius * std::cos(degrees * kPi / 180);
    const double my = kHeight / 2.0 + kRadius * std::sin(degrees * kPi / 180);
    return (x - mx) * (x - mx) + (y - my) * (y - my) <= 2.5 * 2.5;
  };
  writeTiles("marks.png", 1, kWidth, kHeight, [&](int, int x, int y, Color4B* c) {
    const bool red = markAt(30, x + 0.5, y + 0.5);
    *c = red ? picture_colours::kRed : picture_colours::kGreen;
    return red || markAt(120, x + 0.5, y + 0.5);
  });
  // Cell k holds the tile with flags k: 1 left-right, 2 top-bottom, 4 the
  // 60-degree turn, 8 the 120-degree one.
  struct Landing {
    int red;
    int green;
  };
  const Landing landings[16] = {
      {30, 120},  {150, 60},  {330, 240}, {210, 300},  // no turn
      {90, 180},  {210, 120}, {30, 300},  {270, 0},    // 60
      {150, 240}, {270, 180}, {90, 0},    {330, 60},   // 120
      {210, 300}, {330, 240}, {150, 60},  {30, 120},   // 180
  };
  std::vector<uint32_t> gids;
  for (uint32_t k = 0; k < 16; ++k) {
    gids.push_back(1u | (k & 1 ? 0x80000000u : 0) | (k & 2 ? 0x40000000u : 0) | (k & 4 ? 0x20000000u : 0) |
                   (k & 8 ? 0x10000000u : 0));
  }
  for (const char* axis : {"x", "y"}) {
    for (const char* index : {"odd", "even"}) {
      SCOPED_TRACE(std::string("staggered along ") + axis + ", " + index);
      // Sides of half the tile along the stagger axis.
      const bool alongX = std::string(axis) == "x";
      const int side = alongX ? kWidth / 2 : kHeight / 2;
      kite::TMXTiledMap* map =
          show(mapText("hexagonal",
                       "staggeraxis=\"" + std::string(axis) + "\" staggerindex=\"" + index + "\" hexsidelength=\"" +
                           std::to_string(side) + "\"",
                       4, 4, kWidth, kHeight,
                       tmx_fixtures::tileset(1, kWidth, kHeight, "marks.png") +
                           tmx_fixtures::layer("ground", 4, 4, gids, tmx_fixtures::Encoding::CSV)));
      ASSERT_NE(map, nullptr);
      const EditorGrid grid{alongX, std::string(index) == "even", kWidth, kHeight, side};
      // Along x: 4 rows of 36 and the pushed columns' 18; along y: 4 rows
      // 27 apart and the last row's 9 below its step.
      const double mapHeight = alongX ? 162 : 117;
      EXPECT_EQ(map->getContentSize().height, float(mapHeight));
      std::vector<Probe> probes;
      std::vector<std::string> where;
      where.reserve(32);
      for (int k = 0; k < 16; ++k) {
        const int column = k % 4;
        const int row = k / 4;
        // The tile's centre in the view, y up.
        const double centreX = kOriginX + grid.left(column, row) + kWidth / 2.0;
        const double centreY = kOriginY + mapHeight - (grid.top(column, row) + kHeight / 2.0);
        for (const auto& mark : {std::make_pair(landings[k].red, picture_colours::kRed),
                                 std::make_pair(landings[k].green, picture_colours::kGreen)}) {
          const double angle = mark.first * kPi / 180;
          where.push_back("flags " + std::to_string(k) + ", mark at " + std::to_string(mark.first));
          probes.push_back({where.back().c_str(), int(std::floor(centreX + kRadius * std::cos(angle))),
                            int(std::floor(centreY - kRadius * std::sin(angle))), mark.second});
        }
      }
      expectProbes(probes, std::string("tmx_hexagonal_turns_") + axis + "_" + index);
    }
  }
}

// A forest of opaque trees 16 × 24 on a grid of 16 × 8: each tree reaches
// up over those behind it. The editor draws such maps in one order,
// whatever render order the file names: the four draw alike, the front
// trees over the back ones.
TEST_F(TMXStaggerPictureTest, ForestsOfEveryRenderOrderDrawAlike) {
  writeTiles("trees.png", 16, 16, 24, [](int id, int, int, Color4B* c) {
    *c = colourOfTile(id);
    return true;
  });
  std::vector<uint32_t> gids;
  for (int cell = 0; cell < 16; ++cell) gids.push_back(uint32_t(cell + 1));
  struct Case {
    const char* orientation;
    const char* stagger;
    // A pixel, from the map's origin, where trees overlap, and the front
    // tree's cell (x + 4 y): worked out by hand from the editor's grid.
    int x, y;
    int front;
  };
  const Case cases[] = {
      // Cells (0, 0), (1, 0), (1, 1), (2, 1) and (2, 2) cover it.
      {"isometric", "", 36, 30, 10},
      // Cell (0, y) of every row covers it: the last row is in front.
      {"staggered", "staggeraxis=\"y\" staggerindex=\"odd\"", 12, 14, 12},
      // Cells (1, 3) and (2, 3): the pushed column 1 stands lower, in front.
      {"staggered", "staggeraxis=\"x\" staggerindex=\"odd\"", 20, 6, 13},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> first;
    for (const char* order : {"right-down", "right-up", "left-down", "left-up"}) {
      SCOPED_TRACE(std::string(c.orientation) + " " + c.stagger + " " + order);
      kite::TMXTiledMap* map =
          show(mapText(c.orientation, c.stagger, 4, 4, 16, 8,
                       tmx_fixtures::tileset(1, 16, 24, "trees.png") +
                           tmx_fixtures::layer("forest", 4, 4, gids, tmx_fixtures::Encoding::CSV),
                       "renderorder=\"" + std::string(order) + "\""));
      ASSERT_NE(map, nullptr);
      expectProbes({{"the front tree", kOriginX + c.x, kOriginY + c.y, colourOfTile(c.front)}},
                   std::string("tmx_forest_") + c.orientation + "_" + order);
      if (first.empty()) {
        first = pixels;
      } else {
        EXPECT_TRUE(pixels == first);
      }
    }
  }
}

}  // namespace tmx_stagger_picture_test
