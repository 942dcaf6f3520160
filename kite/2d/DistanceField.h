#pragma once
// Anti-aliased Euclidean distance transform of a coverage image, for
// distance-field glyphs. Coverage between 0 and 1 places the outline inside
// an edge pixel, so distances are accurate to a fraction of a pixel. Plain
// functions over the caller's row-major w x h arrays: nothing is allocated
// and no state is kept.
#include <cstdint>

namespace kite {

// The distance a pixel starts with before any edge is known.
constexpr double kDistanceUnknown = 1000000.0;

// Fills gx, gy with the unit coverage gradient at the edge pixels (0 < v < 1)
// off the image border; every other pixel keeps what the caller put there.
void computeEdgeGradient(const double* img, int w, int h, double* gx, double* gy);

// Distance from a pixel's centre to an edge crossing it with gradient
// direction (gx, gy) and coverage a.
double estimateEdgeDistance(double gx, double gy, double a);

// Distance of the pixel at offset (xi, yi) from the edge pixel that pixel c
// points to through its offsets (xc, yc).
double candidateDistance(const double* img, const double* gx, const double* gy, int w, int c, int xc, int yc,
                         int xi, int yi);

// Fills dist with each pixel's distance to the outline (0 inside, where
// coverage is 1) and distx, disty with the offset to its nearest edge pixel,
// which lies at (x - distx, y - disty). Sweeps until nothing changes.
void antialiasedDistanceTransform(const double* img, const double* gx, const double* gy, int w, int h,
                                  int16_t* distx, int16_t* disty, double* dist);

}  // namespace kite
