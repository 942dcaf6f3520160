#include "2d/LabelAtlas.h"

namespace kite {

LabelAtlas* LabelAtlas::create() {
  auto* label = new LabelAtlas();
  label->autorelease();
  return label;
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D*, int, int, int) {
  setString(text);
  return true;
}

}  // namespace kite
