#include "2d/TMXViewFill.h"

#include <algorithm>
#include <cmath>

#include "2d/TMXStaggerGrid.h"

namespace kite {

namespace {

// One axis of the layer's grid: `count` rows (or cells of a row) a
// `spacing` apart, each quad `quad` long, seen through a view `view` long.
// Each quad fills at most its clipped length; the grid repeats every
// spacing, and each repetition holds `quad` of quad length, so a view holds
// at most as many of those as it spans repetitions (one at least); and no
// point lies under more than ceil(quad / spacing) quads.
double axisFill(double count, double spacing, double quad, double view) {
  if (!(count > 0) || !(quad > 0) || !(view > 0)) return 0.0;
  double fill = count * std::min(quad, view);
  if (spacing > 0) {
    const double periods = std::max(1.0, std::ceil(view / spacing));
    fill = std::min({fill, periods * quad, view * std::ceil(quad / spacing)});
  }
  return fill;
}

}  // namespace

bool tmxQuadTurns(TMXOrientation orientation, uint32_t gid) {
  const bool diagonal = (gid & TMXTileFlags::DIAGONAL) != 0;
  if (orientation != TMXOrientation::HEXAGONAL) return diagonal;
  return diagonal != ((gid & TMXTileFlags::HEXAGONAL_120) != 0);
}

Size tmxTurnedQuad(TMXOrientation orientation, const Size& quad) {
  if (orientation != TMXOrientation::HEXAGONAL) return Size(quad.height, quad.width);
  // Turned 60 or 120 degrees: each side spans half its length along its
  // axis and sin 60 of it across.
  const float sine = 0.8660254f;
  return Size(quad.width / 2 + quad.height * sine, quad.width * sine + quad.height / 2);
}

double tmxViewFill(const TMXLayerShape& shape, uint64_t cells, double viewWidth, double viewHeight) {
  if (cells == 0) return 0.0;
  const double w = shape.gridTile.width;
  const double h = shape.gridTile.height;
  // How the cells line up along each axis: the spacing of the rows (or
  // columns) that axis crosses, the cells of a row, and how many rows.
  double spacingX = w, spacingY = h;
  double countX = shape.columns, countY = shape.rows;
  switch (shape.orientation) {
    case TMXOrientation::ORTHOGONAL:
      break;
    case TMXOrientation::ISOMETRIC:
      // Rows of one x + y lie half a tile apart, a tile every whole tile
      // width; there are columns + rows - 1 of them, none longer than the
      // layer's shorter side.
      spacingY = h / 2;
      countX = std::min(shape.columns, shape.rows);
      countY = shape.columns + shape.rows - 1;
      break;
    case TMXOrientation::STAGGERED:
    case TMXOrientation::HEXAGONAL: {
      // Along the stagger axis, rows (or columns) lie about half a tile
      // apart plus half the hexagon's side (none on a staggered map);
      // across it, a tile apart: the least steps the layer places its
      // cells by (columns of odd halves lie a pixel further every other
      // step).
      const TMXStaggerGrid grid(shape.orientation, shape.staggerAxis, TMXStaggerIndex::ODD, shape.gridTile,
                                shape.hexSideLength);
      spacingX = grid.columnStep();
      spacingY = grid.rowStep();
      break;
    }
  }
  const double quadWidth = shape.quad.width;
  const double quadHeight = shape.quad.height;
  if (!(quadWidth > 0) || !(quadHeight > 0)) return 0.0;
  const double own = static_cast<double>(cells) * std::min(quadWidth, viewWidth) * std::min(quadHeight, viewHeight);
  const double grid =
      axisFill(countX, spacingX, quadWidth, viewWidth) * axisFill(countY, spacingY, quadHeight, viewHeight);
  return std::min(own, grid);
}

}  // namespace kite
