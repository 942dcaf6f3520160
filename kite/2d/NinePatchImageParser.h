#pragma once
// Reads the stretchable centre marked in the one-pixel border of a nine-patch
// image ("name.9.png"): opaque pixels in the top row give its horizontal
// range, those in the left column its vertical range.
#include <string>

#include "math/Geometry.h"

namespace kite {

class Image;

class NinePatchImageParser {
 public:
  // True when the path is at least 7 characters long and ends in ".9.png".
  static bool isNinePatchImage(const std::string& filepath);

  // The image is not retained; `frameRect` is in pixels of the image. A
  // rotated frame lies turned a quarter clockwise in the image.
  NinePatchImageParser(Image* image, const Rect& frameRect, bool rotated);

  // x, y, width and height of the centre, in points, relative to the inside
  // of the border; zero along an axis without marks.
  Rect parseCapInset() const;

 private:
  // First and last marked pixel along a line of `count` pixels starting at
  // (x, y) and stepping by (dx, dy); false when none is marked.
  bool markedRange(int x, int y, int dx, int dy, int count, int* first, int* last) const;

  Image* _image;
  Rect _frame;
  bool _rotated;
};

}  // namespace kite
