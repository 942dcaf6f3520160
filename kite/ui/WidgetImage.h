#pragma once
// Loading a widget renderer's image by how its name is to be read: a file
// (LOCAL) or a sprite frame name (PLIST). Other types load nothing.
#include <string>

#include "2d/Sprite.h"
#include "ui/Scale9Sprite.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {

inline void loadWidgetImage(Sprite* sprite, const std::string& name, Widget::TextureResType type) {
  switch (type) {
    case Widget::TextureResType::LOCAL:
      sprite->setTexture(name);
      break;
    case Widget::TextureResType::PLIST:
      sprite->setSpriteFrame(name);
      break;
  }
}

inline void loadWidgetImage(Scale9Sprite* renderer, const std::string& name, Widget::TextureResType type) {
  switch (type) {
    case Widget::TextureResType::LOCAL:
      renderer->initWithFile(name);
      break;
    case Widget::TextureResType::PLIST:
      renderer->initWithSpriteFrameName(name);
      break;
  }
}

}  // namespace ui
}  // namespace kite
