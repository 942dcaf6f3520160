/*
 * Lays out a staggered or hexagonal map in whole pixels: the constructor derives each step and
 * offset once, and shifted, cellTopLeft and mapSize only read them.
 */
#include "2d/TMXStaggerGrid.h"

#include <algorithm>

namespace kite {

namespace {

// Halves rounding down rather than toward zero: 3 gives 1, -1 gives -1, -2 gives -1, -3 gives -2.
int64_t floorHalf(int64_t value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

}  // namespace

TMXStaggerGrid::TMXStaggerGrid(TMXOrientation orientation, TMXStaggerAxis axis, TMXStaggerIndex index,
                               const Size& tileSize, double hexSideLength)
    : _staggerX(axis == TMXStaggerAxis::X), _staggerEven(index == TMXStaggerIndex::EVEN) {
  // Halves of an odd size would drift a pixel every other row.
  _tileWidth = tmxTruncate(tileSize.width) & ~int32_t(1);
  _tileHeight = tmxTruncate(tileSize.height) & ~int32_t(1);
  const int64_t side = orientation == TMXOrientation::HEXAGONAL ? std::max(tmxTruncate(hexSideLength), 0) : 0;
  _sideLengthX = _staggerX ? side : 0;
  _sideLengthY = _staggerX ? 0 : side;
  _sideOffsetX = (_tileWidth - _sideLengthX) / 2;
  _sideOffsetY = (_tileHeight - _sideLengthY) / 2;
  _columnWidth = _sideOffsetX + _sideLengthX;
  _rowHeight = _sideOffsetY + _sideLengthY;
  // For a tile width of 64 and a side of 31 along x, the side offset is 16 and the column width
  // 47, so a pair's step of 95 leaves a spare of 1; with a side of 30 the spare is 0.
  _pairSpare = _tileWidth + _sideLengthX - 2 * _columnWidth;
}

bool TMXStaggerGrid::shifted(int64_t column, int64_t row) const {
  // The index parity, flipped for EVEN: with ODD row 1 is pushed, with EVEN row 0; odd negative
  // indices count as odd too.
  return (((_staggerX ? column : row) & 1) != 0) != _staggerEven;
}

Vec2 TMXStaggerGrid::cellTopLeft(double column, double row) const {
  const int64_t wholeColumn = tmxTruncate(column);
  const bool pushed = shifted(wholeColumn, tmxTruncate(row));
  // Along x, the higher columns from the map's first to this one each add
  // the spare pixel.
  const int64_t higher = floorHalf(wholeColumn + (_staggerEven ? 1 : 2));
  const double spare = _staggerX ? double(_pairSpare * higher) : 0.0;
  const double left = column * columnStep() + spare + (!_staggerX && pushed ? double(_columnWidth) : 0.0);
  const double top = row * rowStep() + (_staggerX && pushed ? double(_rowHeight) : 0.0);
  return Vec2(float(left), float(top));
}

Size TMXStaggerGrid::mapSize(double columns, double rows) const {
  // The pushed columns (rows) reach past the others by one push.
  if (_staggerX) {
    return Size(float(columns * double(_columnWidth) + double(_sideOffsetX)),
                float(rows * rowStep() + (columns > 1 ? double(_rowHeight) : 0.0)));
  }
  return Size(float(columns * columnStep() + (rows > 1 ? double(_columnWidth) : 0.0)),
              float(rows * double(_rowHeight) + double(_sideOffsetY)));
}

double TMXStaggerGrid::columnStep() const {
  return double(_staggerX ? _columnWidth : _tileWidth + _sideLengthX);
}

double TMXStaggerGrid::rowStep() const { return double(_staggerX ? _tileHeight + _sideLengthY : _rowHeight); }

}  // namespace kite
