/*
 * Turns a loaded panel, scroll view or list view into one line of text. A test can then compare a
 * reader's whole result with a single EXPECT_EQ, and a failure shows every field at once.
 * panelState covers clipping, background colours, image, insets, layout type and size. scrollState
 * and listState cover the views' own parts, which the older-forms tests join with a space.
 */
#pragma once
// The container readers' tests: a panel's whole loaded background and size
// as one line, and the scroll and list view parts.
#include <cstdio>
#include <string>

#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/Scale9Sprite.h"
#include "ui/ScrollView.h"

namespace container_reader_test {

inline std::string panelState(kite::ui::Layout* layout) {
  const kite::Color3B& solid = layout->getBackGroundColor();
  const kite::Color3B& start = layout->getBackGroundStartColor();
  const kite::Color3B& end = layout->getBackGroundEndColor();
  const kite::Rect& insets = layout->getBackGroundImageCapInsets();
  const kite::Color3B& imageColour = layout->getBackGroundImageColor();
  // The loaded image's own size, whatever size it is drawn at.
  const kite::ui::Scale9Sprite* image = layout->getBackGroundImage();
  // Without a background image the size reads 0x0, which is why an unset image prints as '' 0x0.
  const kite::Size imageSize = image != nullptr ? image->getOriginalSize() : kite::Size();
  // snprintf cuts an over-long line at the buffer size rather than writing past it.
  char text[640];
  snprintf(text, sizeof(text),
           "clip %d scale9 %d type %d solid %d %d %d start %d %d %d end %d %d %d opacity %d vector (%g, %g) "
           "image '%s' %gx%g insets %g %g %g %g image colour %d %d %d opacity %d layout %d size %gx%g",
           layout->isClippingEnabled(), layout->isBackGroundImageScale9Enabled(),
           static_cast<int>(layout->getBackGroundColorType()), solid.r, solid.g, solid.b, start.r, start.g, start.b,
           end.r, end.g, end.b, layout->getBackGroundColorOpacity(), layout->getBackGroundColorVector().x,
           layout->getBackGroundColorVector().y, layout->getBackGroundImageFileName().c_str(), imageSize.width,
           imageSize.height,
           insets.origin.x, insets.origin.y, insets.size.width, insets.size.height, imageColour.r, imageColour.g,
           imageColour.b, layout->getBackGroundImageOpacity(), static_cast<int>(layout->getLayoutType()),
           layout->getContentSize().width, layout->getContentSize().height);
  return text;
}

inline std::string scrollState(kite::ui::ScrollView* view) {
  char text[128];
  snprintf(text, sizeof(text), "inner %gx%g direction %d bounce %d", view->getInnerContainerSize().width,
           view->getInnerContainerSize().height, static_cast<int>(view->getDirection()), view->isBounceEnabled());
  return text;
}

inline std::string listState(kite::ui::ListView* list) {
  char text[96];
  snprintf(text, sizeof(text), "direction %d gravity %d margin %g", static_cast<int>(list->getDirection()),
           static_cast<int>(list->getGravity()), list->getItemsMargin());
  return text;
}

}  // namespace container_reader_test
