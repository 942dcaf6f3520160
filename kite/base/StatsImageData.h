#pragma once
// The statistics labels' built-in image: PNG bytes of a 999 x 54 RGBA image
// holding "." to "~" in one row of 12 x 32 cells.

namespace kite {

const unsigned char* getStatsImageData();
unsigned int getStatsImageDataLength();

}  // namespace kite
