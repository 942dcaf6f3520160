/*
 * Computes an anti-aliased distance transform of a coverage image. computeEdgeGradient gives each
 * partly covered pixel a unit gradient. estimateEdgeDistance turns that gradient and the coverage
 * into a sub-pixel distance from the pixel centre to the edge. antialiasedDistanceTransform seeds
 * every pixel from its own coverage, then sweeps: each open pixel takes offers from its neighbours
 * through Sweep, whose candidateDistance follows a neighbour's offsets back to an edge pixel and
 * measures from there. The gradient arrays must be filled before the transform runs, and the
 * sweeps repeat until no pixel improves.
 */
#include "2d/DistanceField.h"

#include <cmath>
#include <utility>

namespace kite {

void computeEdgeGradient(const double* img, int w, int h, double* gx, double* gy) {
  const double s = 1.4142136;  // sqrt(2): weights the direct neighbours
  // The loops stop one pixel short of every border because the kernel reads all eight neighbours
  // of k.
  for (int y = 1; y < h - 1; ++y) {
    for (int x = 1; x < w - 1; ++x) {
      const int k = y * w + x;
      if (img[k] <= 0.0 || img[k] >= 1.0) continue;
      gx[k] = -img[k - w - 1] - s * img[k - 1] - img[k + w - 1] + img[k - w + 1] + s * img[k + 1] + img[k + w + 1];
      gy[k] = -img[k - w - 1] - s * img[k - w] - img[k - w + 1] + img[k + w - 1] + s * img[k + w] + img[k + w + 1];
      const double squared = gx[k] * gx[k] + gy[k] * gy[k];
      // A flat neighbourhood sums to zero; the gradient is left zero rather than divided, and
      // estimateEdgeDistance then treats it as an axis-aligned edge.
      if (squared > 0.0) {
        const double length = std::sqrt(squared);
        gx[k] /= length;
        gy[k] /= length;
      }
    }
  }
}

double estimateEdgeDistance(double gx, double gy, double a) {
  // Either component zero means an axis-aligned edge: at coverage 0.25 the centre lies 0.25
  // outside it, and at 0.75 it lies 0.25 inside.
  if (gx == 0.0 || gy == 0.0) return 0.5 - a;  // a straight edge: linear in the coverage
  const double length = std::sqrt(gx * gx + gy * gy);
  if (length > 0.0) {
    gx /= length;
    gy /= length;
  }
  // Folding into one octant with gx >= gy lets one set of formulas serve every edge direction.
  gx = std::fabs(gx);
  gy = std::fabs(gy);
  if (gx < gy) std::swap(gx, gy);
  // a1 is the coverage below which the covered part is a corner triangle rather than a band; for a
  // 45° edge (gx = gy = 0.7071) a1 = 0.5, so coverage 0.25 gives 0.7071 - sqrt(2 * 0.5 * 0.25) =
  // 0.207, and coverage 0.5 gives 0.
  const double a1 = 0.5 * gy / gx;
  if (a < a1) return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);  // a corner of the pixel covered
  if (a < 1.0 - a1) return (0.5 - a) * gx;                              // the edge crosses the pixel
  return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));       // a corner left uncovered
}

double candidateDistance(const double* img, const double* gx, const double* gy, int w, int c, int xc, int yc,
                         int xi, int yi) {
  // The edge pixel is found by subtracting c's offsets from its index: offsets (2, 1) in a row of
  // width 10 go back 2 + 10 = 12 entries.
  const int edge = c - xc - yc * w;
  double a = img[edge];
  if (a < 0.0) a = 0.0;
  if (a > 1.0) a = 1.0;
  // An uncovered target has no edge to measure from, so the candidate loses to any known distance.
  if (a == 0.0) return kDistanceUnknown;
  const double di = std::sqrt(static_cast<double>(xi * xi + yi * yi));
  if (di == 0.0) return estimateEdgeDistance(gx[edge], gy[edge], a);
  // Away from the edge pixel, the direction to it stands in for its gradient.
  return di + estimateEdgeDistance(xi, yi, a);
}

namespace distance_field_detail {

// An offer must beat the stored distance by more than this, so rounding-sized gains cannot keep
// the sweep loop going.
constexpr double kEpsilon = 0.001;

// One pass over the pixels; `changed` records any improvement.
struct Sweep {
  const double* img;
  const double* gx;
  const double* gy;
  int w;
  int16_t* distx;
  int16_t* disty;
  double* dist;
  bool changed = false;

  // Neighbour c proposes the pixel's offsets (cx + dx, cy + dy), where
  // (cx, cy) are c's own offsets and (dx, dy) the step from c to the pixel.
  void tryNeighbour(int i, int c, int dx, int dy) {
    const int cx = distx[c];
    const int cy = disty[c];
    const int nx = cx + dx;
    const int ny = cy + dy;
    // Measuring from the edge pixel c reaches, not from c, keeps each distance a straight line to
    // an edge rather than a sum along the path.
    const double candidate = candidateDistance(img, gx, gy, w, c, cx, cy, nx, ny);
    if (candidate < dist[i] - kEpsilon) {
      distx[i] = static_cast<int16_t>(nx);
      disty[i] = static_cast<int16_t>(ny);
      dist[i] = candidate;
      changed = true;
    }
  }
  // Each helper names where c lies from i: up reads i - w, the row above, so the step from c to i
  // is (0, +1); upRight reads i - w + 1, giving (-1, +1).
  void up(int i) { tryNeighbour(i, i - w, 0, 1); }
  void upRight(int i) { tryNeighbour(i, i - w + 1, -1, 1); }
  void right(int i) { tryNeighbour(i, i + 1, -1, 0); }
  void rightDown(int i) { tryNeighbour(i, i + w + 1, -1, -1); }
  void down(int i) { tryNeighbour(i, i + w, 0, -1); }
  void downLeft(int i) { tryNeighbour(i, i + w - 1, 1, -1); }
  void left(int i) { tryNeighbour(i, i - 1, 1, 0); }
  void leftUp(int i) { tryNeighbour(i, i - w - 1, 1, 1); }
};

}  // namespace distance_field_detail

void antialiasedDistanceTransform(const double* img, const double* gx, const double* gy, int w, int h,
                                  int16_t* distx, int16_t* disty, double* dist) {
  if (w < 1 || h < 1) return;
  for (int i = 0; i < w * h; ++i) {
    distx[i] = 0;
    disty[i] = 0;
    // Uncovered pixels start unknown, partly covered ones at their own estimate (negative above
    // half coverage), full ones at 0; every offset starts at 0, pointing at the pixel itself.
    if (img[i] <= 0.0) {
      dist[i] = kDistanceUnknown;
    } else if (img[i] < 1.0) {
      dist[i] = estimateEdgeDistance(gx[i], gy[i], img[i]);
    } else {
      dist[i] = 0.0;
    }
  }

  distance_field_detail::Sweep sweep{img, gx, gy, w, distx, disty, dist};
  // Pixels on or inside the outline never move.
  auto open = [dist](int i) { return dist[i] > 0.0; };
  do {
    sweep.changed = false;

    // The forward pass runs rows downward from row 1, taking offers from the left and the row
    // above, then sweeps the row back to take offers from the right; end columns drop the
    // neighbours off the row.
    for (int y = 1; y < h; ++y) {
      int i = y * w;
      if (open(i)) {
        sweep.up(i);
        if (w > 1) sweep.upRight(i);
      }
      for (int x = 1; x < w - 1; ++x) {
        i = y * w + x;
        if (!open(i)) continue;
        sweep.left(i);
        sweep.leftUp(i);
        sweep.up(i);
        sweep.upRight(i);
      }
      i = y * w + w - 1;
      if (w > 1 && open(i)) {
        sweep.left(i);
        sweep.leftUp(i);
        sweep.up(i);
      }
      for (int x = w - 2; x >= 0; --x) {
        i = y * w + x;
        if (open(i)) sweep.right(i);
      }
    }

    // The backward pass mirrors it from the second-last row up to row 0, taking offers from the
    // right and the row below, then from the left.
    for (int y = h - 2; y >= 0; --y) {
      int i = y * w + w - 1;
      if (open(i)) {
        sweep.down(i);
        if (w > 1) sweep.downLeft(i);
      }
      for (int x = w - 2; x >= 1; --x) {
        i = y * w + x;
        if (!open(i)) continue;
        sweep.right(i);
        sweep.rightDown(i);
        sweep.down(i);
        sweep.downLeft(i);
      }
      i = y * w;
      if (w > 1 && open(i)) {
        sweep.right(i);
        sweep.rightDown(i);
        sweep.down(i);
      }
      for (int x = 1; x < w; ++x) {
        i = y * w + x;
        if (open(i)) sweep.left(i);
      }
    }
  } while (sweep.changed);
}

}  // namespace kite
