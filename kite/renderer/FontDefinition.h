#pragma once
// Description of text drawn with a system font: what labels keep and what the
// platform text rasteriser renders.
#include <string>

#include "base/Types.h"
#include "math/Geometry.h"

namespace kite {

enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };

enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

struct FontShadow {
  bool _shadowEnabled = false;
  Size _shadowOffset;
  float _shadowBlur = 0.0f;
  float _shadowOpacity = 0.0f;
};

struct FontStroke {
  bool _strokeEnabled = false;
  Color3B _strokeColor{0, 0, 0};
  GLubyte _strokeAlpha = 255;
  float _strokeSize = 0.0f;
};

struct FontDefinition {
  std::string _fontName;
  int _fontSize = 0;
  TextHAlignment _alignment = TextHAlignment::CENTER;
  TextVAlignment _vertAlignment = TextVAlignment::TOP;
  // Text box; a zero width or height means that side fits the text.
  Size _dimensions;
  Color3B _fontFillColor{255, 255, 255};
  GLubyte _fontAlpha = 255;
  FontShadow _shadow;
  FontStroke _stroke;
};

}  // namespace kite
