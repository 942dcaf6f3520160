#pragma once
// The grid of a staggered or hexagonal map, laid out as the map editor
// lays it: in whole pixels, the tile size rounded down to even, so that
// rows (or columns) lie a whole number of pixels apart however long the
// hexagon's side. Every other column (stagger axis x) or row (axis y) is
// pushed along the other axis; a hexagon's straight side, along the stagger
// axis, widens the step. A staggered map is one whose sides have no length.
//
// Along x the editor lays each row in two passes, its higher columns then
// its pushed ones, each pass stepping two columns a tile and a side apart;
// the higher pass starts at the higher column just left of the map (-2 or
// -1) and the pushed one a column width right of it. Where the halves
// beside the side are odd, a tile and a side is a pixel more than two
// column widths, so each higher column from the map's first on adds a
// pixel to the column widths before it (column 0 stands at 1 where it is
// a higher one). The map keeps its size in column widths: the last pushed
// column may reach a few pixels past it.
#include <cstdint>

#include "2d/TMXMapInfo.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace kite {

class TMXStaggerGrid {
 public:
  // `hexSideLength` counts on hexagonal maps only.
  TMXStaggerGrid(TMXOrientation orientation, TMXStaggerAxis axis, TMXStaggerIndex index, const Size& tileSize,
                 double hexSideLength);

  // Whether the cell's column (axis x) or row (axis y) is one of the pushed.
  bool shifted(int64_t column, int64_t row) const;
  // The top-left corner of the cell's box, in the editor's pixels, y down.
  Vec2 cellTopLeft(double column, double row) const;
  // The map's size in pixels: the box around every cell's box.
  Size mapSize(double columns, double rows) const;
  // Pixels from one column to the next, and from one row to the next.
  double columnStep() const;
  double rowStep() const;
  // The height of a cell's box: a tile stands on its bottom edge.
  int32_t tileHeight() const { return _tileHeight; }

 private:
  bool _staggerX;
  bool _staggerEven;
  int64_t _tileWidth;
  int32_t _tileHeight;
  int64_t _sideLengthX;
  int64_t _sideLengthY;
  int64_t _sideOffsetX;
  int64_t _sideOffsetY;
  int64_t _columnWidth;
  int64_t _rowHeight;
  // Along x, what two columns' step (a tile and a side) is past two
  // column widths: one pixel where the halves are odd.
  int64_t _pairSpare;
};

}  // namespace kite
