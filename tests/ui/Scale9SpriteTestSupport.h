#pragma once
// Nine-slice sprite tests: a subclass that shows the slices and the sizes
// the layout works from, and images generated on disk.
#include <gtest/gtest.h>

#include <string>

#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "ui/Scale9Sprite.h"

namespace scale9_test_support {

class Scale9Probe : public kite::ui::Scale9Sprite {
 public:
  // Autoreleased and empty.
  static Scale9Probe* create() {
    auto* probe = new Scale9Probe();
    probe->init();
    probe->autorelease();
    return probe;
  }

  using Slice = kite::ui::Scale9Sprite::Slice;
  using kite::ui::Scale9Sprite::SLICE_COUNT;

  kite::Sprite* slice(int which) const { return _slices[which]; }
  const kite::Size& topLeftSize() const { return _topLeftSize; }
  const kite::Size& centerSize() const { return _centerSize; }
  const kite::Size& bottomRightSize() const { return _bottomRightSize; }
  const kite::Vec2& centerOffset() const { return _centerOffset; }
  const kite::Rect& internalCapInsets() const { return _capInsetsInternal; }
  float storedScaleX() const { return _scaleX; }
  const kite::Vector<kite::Node*>& protectedChildren() const { return _protectedChildren; }
  // Fits the slices now, as the next draw would.
  void layOut() { sortAllProtectedChildren(); }
};

// Slice names in the order of the slice fields, for messages.
inline const char* sliceName(int which) {
  static const char* const names[] = {"top-left", "top",         "top-right", "left",        "centre",
                                      "right",    "bottom-left", "bottom",    "bottom-right"};
  return names[which];
}

using sheet_fixtures::filledCanvas;

inline void fillRect(sheet_fixtures::Canvas* canvas, int x, int y, int w, int h, const kite::Color4B& colour) {
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) {
      uint8_t* p = &canvas->pixels[static_cast<size_t>((row * canvas->width + column) * 4)];
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
      p[3] = colour.a;
    }
  }
}

}  // namespace scale9_test_support
