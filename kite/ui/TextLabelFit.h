#pragma once
// Fits the label of a text widget to the widget: natural size when the
// widget follows its renderer, else stretched to fill the widget's size.
#include "2d/Label.h"
#include "math/Geometry.h"

namespace kite {
namespace ui {

inline void fitTextLabelToWidget(Label* label, const Size& widgetSize, bool ignoreSize) {
  if (ignoreSize) {
    label->setScale(1.0f);
  } else {
    const Size& textSize = label->getContentSize();
    // An empty label keeps its place: there is nothing to stretch.
    if (textSize.width <= 0.0f || textSize.height <= 0.0f) {
      label->setScale(1.0f);
      return;
    }
    label->setScaleX(widgetSize.width / textSize.width);
    label->setScaleY(widgetSize.height / textSize.height);
  }
  label->setPosition(widgetSize.width / 2.0f, widgetSize.height / 2.0f);
}

}  // namespace ui
}  // namespace kite
