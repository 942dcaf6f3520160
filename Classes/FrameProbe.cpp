/*
 * Reads KITE_FRAME_PROBE once. When it holds "X,Y FILE", an after-draw listener samples one pixel
 * of each frame and appends a line to FILE. The listener captures the file handle, the coordinates
 * and a shared frame counter; the file is never closed. It must start after the director has a
 * view, since each callback asks the view for its size.
 */
#include "FrameProbe.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/Scene.h"
#include "platform/GLView.h"
#include "renderer/GLFunctions.h"

namespace frame_probe {

namespace {

bool parse(const std::string& text, int* x, int* y, std::string* file) {
  int used = 0;
  // %n counts the characters consumed, spaces after Y included. The checks demand at least one
  // space and a file name after it. For example, "3,4 out.txt" gives used 4 and file "out.txt",
  // while "3,4" and "3,4 " are refused.
  const bool read = std::sscanf(text.c_str(), "%d,%d %n", x, y, &used) == 2 && used > 0 &&
                    text[static_cast<size_t>(used) - 1] == ' ' && static_cast<size_t>(used) < text.size();
  if (!read || *x < 0 || *y < 0) {
    kite::log("FrameProbe: ignoring KITE_FRAME_PROBE=%s (not \"X,Y FILE\")", text.c_str());
    return false;
  }
  *file = text.substr(static_cast<size_t>(used));
  return true;
}

}  // namespace

void startFromEnvironment() {
  const char* asked = std::getenv("KITE_FRAME_PROBE");
  if (asked == nullptr || *asked == '\0') return;
  int x = 0;
  int y = 0;
  std::string path;
  if (!parse(asked, &x, &y, &path)) return;
  // Kept open to the process's end, each line flushed: a game that dies
  // mid-way leaves every frame it drew.
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    kite::log("FrameProbe: cannot write %s", path.c_str());
    return;
  }
  // Held through a pointer because the lambda's captured copies cannot change, yet the count must
  // grow across calls.
  auto frames = std::make_shared<unsigned long>(0);
  kite::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
      kite::Director::EVENT_AFTER_DRAW, [out, x, y, frames](kite::EventCustom*) {
        kite::Director* director = kite::Director::getInstance();
        // Drawn, not yet shown: the back buffer holds the frame, rows bottom up.
        const kite::Size size = director->getOpenGLView()->getFrameSize();
        // Turns a top-left y into a bottom-up row: in a window 720 high, y 0 reads row 719.
        const int row = static_cast<int>(size.height) - 1 - y;
        unsigned char pixel[4] = {0, 0, 0, 0};
        if (x < static_cast<int>(size.width) && row >= 0)
          kite::gl.ReadPixels(x, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const kite::Scene* scene = director->getRunningScene();
        const std::string name = scene != nullptr && !scene->getName().empty() ? scene->getName() : "-";
        std::fprintf(out, "%lu %s #%02x%02x%02x\n", ++*frames, name.c_str(), pixel[0], pixel[1], pixel[2]);
        std::fflush(out);
      });
}

}  // namespace frame_probe
