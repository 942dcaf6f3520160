#pragma once
// A label drawn from fixed-size character cells of one texture.
#include <string>

#include "base/Node.h"

namespace kite {

class Texture2D;

class LabelAtlas : public Node {
 public:
  // A new, empty, autoreleased label.
  static LabelAtlas* create();

  // Keeps the text; no glyphs are drawn yet.
  bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                      int startCharMap);
  void setString(const std::string& text) { _string = text; }
  const std::string& getString() const { return _string; }

 private:
  std::string _string;
};

}  // namespace kite
