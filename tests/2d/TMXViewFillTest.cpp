// What a full layer of each grid fills of a 1920 × 1080 view: rows (or
// columns) that lie half a tile apart put two quads over each pixel, so
// an isometric or staggered layer counts twice an orthogonal one's.
#include <gtest/gtest.h>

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
    uint64_t cells;
    // Views of 1920 × 1080.
    double views;
  };
  const Case cases[] = {
      {"orthogonal", TMXOrientation::ORTHOGONAL, TMXStaggerAxis::Y, 0, 40000, 1},
      {"isometric", TMXOrientation::ISOMETRIC, TMXStaggerAxis::Y, 0, 40000, 2},
      {"staggered along y", TMXOrientation::STAGGERED, TMXStaggerAxis::Y, 0, 40000, 2},
      {"staggered along x", TMXOrientation::STAGGERED, TMXStaggerAxis::X, 0, 40000, 2},
      // Columns 48 pixels apart, so two quads over each of a view's 40.
      {"hexagonal along x, sides of 32", TMXOrientation::HEXAGONAL, TMXStaggerAxis::X, 32, 40000, 40.0 * 64 / 1920},
      // Rows 24 pixels apart: 45 a view, two over each.
      {"hexagonal along y, sides of 16", TMXOrientation::HEXAGONAL, TMXStaggerAxis::Y, 16, 40000, 45.0 * 32 / 1080},
      // Few cells count their own area, whatever the grid.
      {"isometric, ten cells", TMXOrientation::ISOMETRIC, TMXStaggerAxis::Y, 0, 10, 10.0 * 64 * 32 / (1920 * 1080)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kite::TMXLayerShape shape;
    shape.orientation = c.orientation;
    shape.staggerAxis = c.axis;
    shape.hexSideLength = c.side;
    shape.columns = 200;
    shape.rows = 200;
    shape.gridTile = kite::Size(64, 32);
    shape.quad = kite::Size(64, 32);
    EXPECT_DOUBLE_EQ(kite::tmxViewFill(shape, c.cells, 1920, 1080) / (1920.0 * 1080.0), c.views);
  }
}

}  // namespace tmx_view_fill_test
