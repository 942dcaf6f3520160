#pragma once
// Every picture of the pack: the ones the game loads by name, the ones the
// data file names (palette and skill icons, stage and title pictures), the
// screen and map backgrounds. Each is a flat shape with an outline.
#include <string>
#include <vector>

namespace respack {

enum class Shape { Rect, RoundRect, Ellipse, Diamond, Triangle };

struct PictureSpec {
  std::string path;
  int width;
  int height;
  Shape shape;
  // 0xRRGGBB fill; 0 lets the pack choose a colour of the picture's own.
  unsigned rgb = 0;
};

std::vector<PictureSpec> pictureCatalogue();

// The screens and popups that have a background picture of their own.
std::vector<std::string> screensWithBackground();

}  // namespace respack
