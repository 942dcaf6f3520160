#pragma once
// Font choice of the text widgets' labels: a name of an existing file is a
// TrueType font, anything else a system font name.
#include <string>

#include "2d/Label.h"
#include "platform/FileUtils.h"

namespace kite {
namespace ui {

// Gives the label the font; returns whether it is now a TrueType font. A
// label coming back from TrueType redraws with the system font.
inline bool applyTextLabelFontName(Label* label, const std::string& name, int fontSize, bool wasTrueType) {
  if (FileUtils::getInstance()->isFileExist(name)) {
    TTFConfig config = label->getTTFConfig();
    config.fontFilePath = name;
    config.fontSize = fontSize;
    label->setTTFConfig(config);
    return true;
  }
  label->setSystemFontName(name);
  if (wasTrueType) label->requestSystemFontRefresh();
  return false;
}

inline void applyTextLabelFontSize(Label* label, int size, bool trueType) {
  if (trueType) {
    TTFConfig config = label->getTTFConfig();
    config.fontSize = size;
    label->setTTFConfig(config);
  } else {
    label->setSystemFontSize(static_cast<float>(size));
  }
}

}  // namespace ui
}  // namespace kite
