#pragma once
// What one tile layer fills of a view each frame, in pixels, counted with
// overlaps: the budget a map's visible layers share is drawn from this.
//
// A layer puts one quad of its tileset's tile size at each non-empty cell,
// the cells laid out by the map's orientation on a grid of the map's tile
// size. Along each axis the cells form rows of a fixed spacing; a view
// shows what lies within its width and height. The fill is the least of
// the quads' own area (each clipped to the view) and what the grid can put
// in one view, so a layer larger than the view counts the view it fills,
// and a layer of tiles larger than the grid counts their overlaps.
#include <cstdint>

#include "2d/TMXMapInfo.h"
#include "math/Geometry.h"

namespace kite {

struct TMXLayerShape {
  TMXOrientation orientation = TMXOrientation::ORTHOGONAL;
  // Staggered and hexagonal grids: which cells are shifted, and the
  // hexagon's straight side along that axis.
  TMXStaggerAxis staggerAxis = TMXStaggerAxis::Y;
  double hexSideLength = 0;
  // The layer's size, in cells.
  double columns = 0;
  double rows = 0;
  // The map's tile size: the grid, in pixels.
  Size gridTile;
  // The size of the quads, in pixels: the layer's tileset's tiles.
  Size quad;
};

// Whether a cell's flag bits turn its quad so that it spans other sides: a
// quarter turn by the diagonal flag, or on a hexagonal map a turn of 60 or
// 120 degrees (a half turn spans what the tile does).
bool tmxQuadTurns(TMXOrientation orientation, uint32_t gid);
// The box that such a turned quad spans.
Size tmxTurnedQuad(TMXOrientation orientation, const Size& quad);

// The pixels a view of `viewWidth` x `viewHeight` shows of `cells` quads of
// the layer, none turned (count turned cells with tmxTurnedQuad's box).
// Sizes from a file may
// be anything: NaN, zero and negatives count as nothing; quads all at one
// place (a grid of no size) count each.
double tmxViewFill(const TMXLayerShape& shape, uint64_t cells, double viewWidth, double viewHeight);

}  // namespace kite
