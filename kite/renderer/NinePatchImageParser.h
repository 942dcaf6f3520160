#pragma once
// Reads the stretch marks of a nine-patch image (opaque pixels in its
// one-pixel top and left border) into cap insets.
#include <string>

#include "math/Geometry.h"

namespace kite {

class Image;

class NinePatchImageParser {
 public:
  // Names ending in ".9.png" with something before it.
  static bool isNinePatchImage(const std::string& path);

  NinePatchImageParser() = default;
  // The image must hold RGBA8888 pixels; the frame is in pixels.
  NinePatchImageParser(Image* image, const Rect& frame, bool rotated);
  virtual ~NinePatchImageParser() = default;

  void setSpriteFrameInfo(Image* image, const Rect& frame, bool rotated);

  // In points. Zero without an RGBA8888 image.
  Rect parseCapInset() const;

 private:
  struct Stretch {
    int start;
    int end;
  };
  Stretch parseHorizontalMargin() const;
  Stretch parseVerticalMargin() const;
  // Walks `length` + 1 pixels from byte `offset`, `step` bytes apart.
  Stretch scanLine(long offset, long step, float origin, int length) const;
  // The frame is finite and lies inside the image (sprite sheets come from outside).
  bool frameLiesInImage() const;

  Image* _image = nullptr;  // not owned
  Rect _imageFrame;
  bool _isRotated = false;
};

}  // namespace kite
