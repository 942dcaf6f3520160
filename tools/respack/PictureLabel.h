#pragma once
// A picture's caption or mark, lettered in the pack's dot lettering over the
// picture's fill: white dots with a dark edge, as large as fit the middle of
// the picture.
#include <cstdint>
#include <string>
#include <vector>

namespace respack {

// Letters `text` over the opaque pixels of RGBA8888 rows of width × height,
// edged in `edgeRgb`. The lettering keeps off a few pixels round the
// picture's centre pixel, moving as little as it must, so the centre still
// shows the fill. Characters the lettering lacks leave a gap.
void drawLabel(std::vector<uint8_t>& rgba, int width, int height, const std::string& text, unsigned edgeRgb);

}  // namespace respack
