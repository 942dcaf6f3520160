#pragma once
#include "base/Types.h"

namespace kite {

// The colour a node gives its quads: its displayed colour at its displayed
// opacity, the colour scaled by the opacity when the texture is premultiplied.
inline Color4B quadColor(const Color3B& displayedColor, GLubyte displayedOpacity, bool opacityModifiesRGB) {
  Color4B color(displayedColor.r, displayedColor.g, displayedColor.b, displayedOpacity);
  if (opacityModifiesRGB) {
    color.r = static_cast<GLubyte>(color.r * displayedOpacity / 255);
    color.g = static_cast<GLubyte>(color.g * displayedOpacity / 255);
    color.b = static_cast<GLubyte>(color.b * displayedOpacity / 255);
  }
  return color;
}

}  // namespace kite
