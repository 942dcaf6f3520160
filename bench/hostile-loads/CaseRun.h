#pragma once
// One case in a process of its own: the game's window (offscreen when
// SDL_VIDEODRIVER says so) with a running scene, the top file loaded through
// the engine's own loader into it, then the frames. The clock runs from the
// load's start to the end of the last frame.
//
// The engine's log goes to standard output; the lines logged from the load
// on are those between the two markers. The figures go to `resultFile` as
// key=value lines.
#include <string>

#include "HostileCase.h"

namespace hostile_loads {

constexpr const char* kLoadStarts = "hostile-loads: load starts";
constexpr const char* kFramesEnd = "hostile-loads: frames end";

struct RunLimits {
  int frames = 600;
  // Frames stop once the load and the frames so far have taken this long.
  double seconds = 60.0;
};

// The process's exit code: 0 when the figures were written.
int runCase(const HostileCase& hostile, const std::string& top, const std::string& resultFile, const RunLimits& limits);

}  // namespace hostile_loads
