/*
 * Recognises nine-patch files by name and reads the marked centre from the border pixels of an
 * RGBA8888 image. parseCapInset checks the top row and left column of the frame, or the matching
 * lines of a rotated frame, with markedRange, which finds the first and last pixel whose alpha is
 * not zero. It then turns pixels into points with the director's content scale.
 */
#include "2d/NinePatchImageParser.h"

#include "base/Director.h"
#include "renderer/Image.h"

namespace kite {

bool NinePatchImageParser::isNinePatchImage(const std::string& filepath) {
  static const std::string suffix = ".9.png";
  // ".9.png" is 6 characters, so 7 demands a name before it.
  return filepath.size() >= 7 && filepath.compare(filepath.size() - suffix.size(), suffix.size(), suffix) == 0;
}

NinePatchImageParser::NinePatchImageParser(Image* image, const Rect& frameRect, bool rotated)
    : _image(image), _frame(frameRect), _rotated(rotated) {}

bool NinePatchImageParser::markedRange(int x, int y, int dx, int dy, int count, int* first, int* last) const {
  const int width = _image->getWidth();
  const int height = _image->getHeight();
  const unsigned char* pixels = _image->getData();
  bool found = false;
  for (int i = 0; i < count; ++i, x += dx, y += dy) {
    // The scan stops at the image edge instead of reading past it.
    if (x < 0 || y < 0 || x >= width || y >= height) break;
    // Four bytes a pixel with alpha last; y*width is computed as long.
    const unsigned char alpha = pixels[(static_cast<long>(y) * width + x) * 4 + 3];
    if (alpha == 0) continue;
    // Indices count from the scan start, one pixel inside the border, so a mark at column left+5
    // gives i = 4.
    if (!found) *first = i;
    *last = i;
    found = true;
  }
  return found;
}

Rect NinePatchImageParser::parseCapInset() const {
  Rect insets;
  // Any other format, or no pixel data, gives an all-zero rect.
  if (_image == nullptr || _image->getData() == nullptr ||
      _image->getRenderFormat() != Texture2D::PixelFormat::RGBA8888) {
    return insets;
  }
  const int left = static_cast<int>(_frame.origin.x);
  const int top = static_cast<int>(_frame.origin.y);
  const int width = static_cast<int>(_frame.size.width);
  const int height = static_cast<int>(_frame.size.height);

  // Marks run between the corners. Turned a quarter clockwise, the original
  // top row is the frame's right column and its left column the top row,
  // read from right to left.
  int first = 0;
  int last = 0;
  const bool horizontal = _rotated ? markedRange(left + width - 1, top + 1, 0, 1, height - 2, &first, &last)
                                   : markedRange(left + 1, top, 1, 0, width - 2, &first, &last);
  if (horizontal) {
    insets.origin.x = static_cast<float>(first);
    // Marks at i = 4 to 9 give x 4 and width 6.
    insets.size.width = static_cast<float>(last - first + 1);
  }
  const bool vertical = _rotated ? markedRange(left + width - 2, top, -1, 0, width - 2, &first, &last)
                                 : markedRange(left, top + 1, 0, 1, height - 2, &first, &last);
  if (vertical) {
    insets.origin.y = static_cast<float>(first);
    insets.size.height = static_cast<float>(last - first + 1);
  }

  Director* director = Director::getInstanceIfExists();
  // Without a director the scale is 1; at scale 2, 6 pixels become 3 points.
  const float scale = director != nullptr ? director->getContentScaleFactor() : 1.0f;
  return Rect(insets.origin.x / scale, insets.origin.y / scale, insets.size.width / scale,
              insets.size.height / scale);
}

}  // namespace kite
