// What a full layer of each grid fills of a 1920 × 1080 view: rows (or
// columns) that lie half a tile apart put two quads over each pixel, so
// an isometric or staggered layer counts twice an orthogonal one's; an
// isometric layer's screen rows run across its diagonals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "2d/TMXViewFill.h"

namespace tmx_view_fill_test {

using kite::TMXOrientation;
using kite::TMXStaggerAxis;

TEST(TMXViewFillTest, AFullLayerFillsTheViewAsOftenAsItsGridOverlaps) {
  struct Case {
    const char* name;
    TMXOrientation orientation;
    TMXStaggerAxis axis;
    double side;
    double columns;
    double rows;
    uint64_t cells;
    // Views of 1920 × 1080.
    double views;
  };
  const Case cases[] = {
      {"orthogonal", TMXOrientation::ORTHOGONAL, TMXStaggerAxis::Y, 0, 200, 200, 40000, 1},
      {"isometric", TMXOrientation::ISOMETRIC, TMXStaggerAxis::Y, 0, 200, 200, 40000, 2},
      {"staggered along y", TMXOrientation::STAGGERED, TMXStaggerAxis::Y, 0, 200, 200, 40000, 2},
      {"staggered along x", TMXOrientation::STAGGERED, TMXStaggerAxis::X, 0, 200, 200, 40000, 2},
      // Columns 48 pixels apart, so two quads over each of a view's 40.
      {"hexagonal along x, sides of 32", TMXOrientation::HEXAGONAL, TMXStaggerAxis::X, 32, 200, 200, 40000,
       40.0 * 64 / 1920},
      // Rows 24 pixels apart: 45 a view, two over each.
      {"hexagonal along y, sides of 16", TMXOrientation::HEXAGONAL, TMXStaggerAxis::Y, 16, 200, 200, 40000,
       45.0 * 32 / 1080},
      // Sides of 15: rows 23 pixels apart, whole pixels as the layer lays
      // them (not 23.5): 47 a view.
      {"hexagonal along y, sides of 15", TMXOrientation::HEXAGONAL, TMXStaggerAxis::Y, 15, 200, 200, 40000,
       47.0 * 32 / 1080},
      // Few cells count their own area, whatever the grid.
      {"isometric, ten cells", TMXOrientation::ISOMETRIC, TMXStaggerAxis::Y, 0, 200, 200, 10,
       10.0 * 64 * 32 / (1920 * 1080)},
      // A strip 10 rows deep runs down the view diagonally: each of its
      // screen rows, half a tile apart, holds 10 tiles (640 pixels), and
      // rows of two quads over each pixel cover the view's height. Counted
      // as an orthogonal grid's 10 rows it would fill a third of that.
      {"isometric strip narrower than the view", TMXOrientation::ISOMETRIC, TMXStaggerAxis::Y, 0, 200, 10, 2000,
       640.0 * 2 / 1920},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kite::TMXLayerShape shape;
    shape.orientation = c.orientation;
    shape.staggerAxis = c.axis;
    shape.hexSideLength = c.side;
    shape.columns = c.columns;
    shape.rows = c.rows;
    shape.gridTile = kite::Size(64, 32);
    shape.quad = kite::Size(64, 32);
    EXPECT_DOUBLE_EQ(kite::tmxViewFill(shape, c.cells, 1920, 1080) / (1920.0 * 1080.0), c.views);
  }
}

// A quad the flags turn spans another box: a quarter turn swaps its sides;
// on a hexagonal map, turns of 60 and 120 degrees widen it, and a half turn
// (both bits) or bit 28 on any other map leave it as it is.
TEST(TMXViewFillTest, AQuadCountsTheBoxItsFlagsTurnItTo) {
  struct Case {
    const char* name;
    TMXOrientation orientation;
    uint32_t flags;
    bool turns;
  };
  const Case cases[] = {
      {"diagonal, orthogonal", TMXOrientation::ORTHOGONAL, kite::TMXTileFlags::DIAGONAL, true},
      {"bit 28, orthogonal", TMXOrientation::ORTHOGONAL, kite::TMXTileFlags::HEXAGONAL_120, false},
      {"60 degrees", TMXOrientation::HEXAGONAL, kite::TMXTileFlags::DIAGONAL, true},
      {"120 degrees", TMXOrientation::HEXAGONAL, kite::TMXTileFlags::HEXAGONAL_120, true},
      {"180 degrees", TMXOrientation::HEXAGONAL, kite::TMXTileFlags::DIAGONAL | kite::TMXTileFlags::HEXAGONAL_120,
       false},
      {"mirrored only", TMXOrientation::HEXAGONAL, kite::TMXTileFlags::HORIZONTAL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kite::tmxQuadTurns(c.orientation, c.flags | 1u), c.turns);
  }
  EXPECT_EQ(kite::tmxTurnedQuad(TMXOrientation::ISOMETRIC, kite::Size(64, 32)), kite::Size(32, 64));
  // The corners of a 64 × 32 quad turned 60 degrees lie 32 + 16√3 apart
  // across and 32√3 + 16 down.
  const kite::Size turned = kite::tmxTurnedQuad(TMXOrientation::HEXAGONAL, kite::Size(64, 32));
  EXPECT_NEAR(turned.width, 32 + 16 * std::sqrt(3.0), 1e-3);
  EXPECT_NEAR(turned.height, 32 * std::sqrt(3.0) + 16, 1e-3);
}

}  // namespace tmx_view_fill_test
