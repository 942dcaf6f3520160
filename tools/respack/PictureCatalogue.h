#pragma once
// Every picture of the pack: the ones the game loads by name, the ones the
// data file names (palette and skill icons, stage and title pictures), the
// screen and map backgrounds. Each is a flat shape, outlined unless it is
// laid edge to edge, and those that tell the player something carry a
// caption or mark.
#include <string>
#include <vector>

namespace respack {

// Triangle stands on its base, apex up; the arrows are triangles pointing
// their way. Every arrow the game turns or mirrors is drawn pointing right.
enum class Shape { Rect, RoundRect, Ellipse, Diamond, Triangle, RightArrow, LeftArrow, DownArrow };

struct PictureSpec {
  std::string path;
  int width;
  int height;
  Shape shape;
  // 0xRRGGBB fill; 0 lets the pack choose a colour of the picture's own.
  unsigned rgb = 0;
  // Lettered over the fill in the pack's lettering; empty for none.
  std::string label = {};
  // False for a background laid edge to edge with copies of itself: an
  // outline would show as a dark seam wherever two copies meet.
  bool outlined = true;
};

std::vector<PictureSpec> pictureCatalogue();

// The screens and popups that have a background picture of their own.
std::vector<std::string> screensWithBackground();

}  // namespace respack
