/*
 * Reads a nine-patch image's stretch marks from the alpha of an RGBA8888 image. One scan runs
 * along the frame's first texture row and another down a column, each giving where a mark starts
 * and ends. parseCapInset checks that the frame lies in the image before scanning, then turns the
 * two marks into an inset rectangle divided by the director's content scale. setSpriteFrameInfo
 * points the same parser at another image and frame.
 */
#include "renderer/NinePatchImageParser.h"

#include <cmath>

#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Image.h"

namespace kite {

// The path must be longer than the suffix, so a bare ".9.png" does not match, while "btn.9.png"
// does.
bool NinePatchImageParser::isNinePatchImage(const std::string& path) {
  static const std::string suffix = ".9.png";
  return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

NinePatchImageParser::NinePatchImageParser(Image* image, const Rect& frame, bool rotated)
    : _image(image), _imageFrame(frame), _isRotated(rotated) {}

void NinePatchImageParser::setSpriteFrameInfo(Image* image, const Rect& frame, bool rotated) {
  _image = image;
  _imageFrame = frame;
  _isRotated = rotated;
}

// Reads the alpha at byte + 3 of each pixel, step bytes apart. A change to a nonzero alpha sets
// start, including a change between two nonzero values, and the first return to 0 ends the mark.
// For example, alphas 0, 0, 255, 255, 0 give {2, 4}.
NinePatchImageParser::Stretch NinePatchImageParser::scanLine(long offset, long step, float origin,
                                                             int length) const {
  const unsigned char* data = _image->getData();
  const long dataLen = static_cast<long>(_image->getDataLen());
  const int first = static_cast<int>(origin);
  const int end = static_cast<int>(origin + length);
  // A negative length or missing pixel data gives the empty stretch {0, 0}.
  if (first > end || data == nullptr) return {0, 0};

  int start = 0;
  bool open = false;  // the last pixel read was opaque
  unsigned char previousAlpha = 0;
  for (int i = 0;; ++i) {
    const long byte = offset + i * step;
    if (byte < 0 || byte + 3 >= dataLen) break;  // never leave the pixels
    const unsigned char alpha = data[byte + 3];
    if (i == 0) previousAlpha = alpha;
    if (alpha != previousAlpha) {
      if (alpha == 0) return {start, i};
      start = i;
    }
    previousAlpha = alpha;
    open = alpha != 0;
    if (first + i >= end) break;
  }
  // A mark still open at the end of the line reaches the frame's edge.
  return {start, open ? length : 0};
}

NinePatchImageParser::Stretch NinePatchImageParser::parseHorizontalMargin() const {
  const long width = _image->getWidth();
  // This is the byte offset of the frame's top-left pixel at four bytes a pixel; origin (3, 2) in
  // a 10-wide image gives (2 * 10 + 3) * 4 = 92.
  const long base = (static_cast<long>(_imageFrame.origin.y) * width + static_cast<long>(_imageFrame.origin.x)) * 4;
  const float length = _isRotated ? _imageFrame.size.height : _imageFrame.size.width;
  // The origin only sets first and end, which differ by the length, so it affects the early return
  // and not which bytes are read.
  return scanLine(base, 4, _imageFrame.origin.x, static_cast<int>(length));
}

NinePatchImageParser::Stretch NinePatchImageParser::parseVerticalMargin() const {
  const long width = _image->getWidth();
  long base = (static_cast<long>(_imageFrame.origin.y) * width + static_cast<long>(_imageFrame.origin.x)) * 4;
  // A rotated frame's top border runs down its last texture column.
  if (_isRotated) base += static_cast<long>(_imageFrame.size.height) * 4 - 4;
  const float length = _isRotated ? _imageFrame.size.width : _imageFrame.size.height;
  // A step of width * 4 bytes is one whole row, so the scan walks down a single column.
  return scanLine(base, width * 4, _imageFrame.origin.y, static_cast<int>(length));
}

// Rejects non-finite values and any frame that runs past the image, with its sides swapped when
// rotated; the sums are taken in double.
bool NinePatchImageParser::frameLiesInImage() const {
  const Rect& f = _imageFrame;
  if (!std::isfinite(f.origin.x) || !std::isfinite(f.origin.y) || !std::isfinite(f.size.width) ||
      !std::isfinite(f.size.height))
    return false;
  // A rotated frame lies on its side in the texture.
  const float wide = _isRotated ? f.size.height : f.size.width;
  const float high = _isRotated ? f.size.width : f.size.height;
  return f.origin.x >= 0 && f.origin.y >= 0 && wide >= 0 && high >= 0 &&
         double(f.origin.x) + wide <= double(_image->getWidth()) &&
         double(f.origin.y) + high <= double(_image->getHeight());
}

Rect NinePatchImageParser::parseCapInset() const {
  // The scans take every fourth byte as alpha, so only RGBA8888 images are read; any other format
  // gives an empty Rect.
  if (_image == nullptr || _image->getRenderFormat() != Texture2D::PixelFormat::RGBA8888) return Rect();
  if (!frameLiesInImage()) {
    kite::log("NinePatchImageParser: frame (%g, %g, %g, %g) does not lie inside the %d x %d image; no insets",
              _imageFrame.origin.x, _imageFrame.origin.y, _imageFrame.size.width, _imageFrame.size.height,
              _image->getWidth(), _image->getHeight());
    return Rect();
  }
  const Stretch h = parseHorizontalMargin();
  const Stretch v = parseVerticalMargin();
  Rect insets;
  if (_isRotated) {
    // For a rotated frame, the vertical scan gives x and width, and the horizontal scan is flipped
    // against the height: height 20 and h = {4, 12} give y 8 and height 8.
    insets = Rect(v.start, _imageFrame.size.height - h.end, v.end - v.start, h.end - h.start);
  } else {
    insets = Rect(h.start, v.start, h.end - h.start, v.end - v.start);
  }
  Director* director = Director::getInstanceIfExists();
  // Without a director the scale is 1, so the insets stay in pixels; at scale 2, a 10-pixel inset
  // becomes 5.
  const float scale = director != nullptr ? director->getContentScaleFactor() : 1.0f;
  return Rect(insets.origin.x / scale, insets.origin.y / scale, insets.size.width / scale, insets.size.height / scale);
}

}  // namespace kite
