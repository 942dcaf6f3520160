#pragma once
// Finding a screen's widgets by name in its loaded layout, and attaching
// button handlers that act on the touch-ended event only. A widget that is
// missing or of another class is skipped.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "editor-support/SceneLoader.h"
#include "ui/Button.h"
#include "ui/Helper.h"

namespace screen_widgets {

// A text or file name with one number put in.
inline std::string formatted(const char* format, int value) {
  char text[128];
  snprintf(text, sizeof text, format, value);
  return text;
}

// The layout under "KiteRes/", or null when it cannot be loaded.
inline kite::Node* loadLayout(const std::string& file) { return kite::SceneLoader::getInstance()->createNode(file); }

template <typename T = kite::ui::Widget>
T* find(kite::Node* root, const std::string& name) {
  if (root == nullptr) return nullptr;
  return dynamic_cast<T*>(kite::ui::Helper::seekWidgetByName(root, name));
}

// Calls `handler` with the button when a touch of it ends on it.
inline void onEnded(kite::ui::Button* button, std::function<void(kite::Ref*)> handler) {
  if (button == nullptr) return;
  button->addTouchEventListener(
      [handler = std::move(handler)](kite::Ref* sender, kite::ui::Widget::TouchEventType type) {
        if (type == kite::ui::Widget::TouchEventType::ENDED) handler(sender);
      });
}

// The named button with an ended-touch handler, or null when missing.
inline kite::ui::Button* onEnded(kite::Node* root, const std::string& name, std::function<void(kite::Ref*)> handler) {
  auto* button = find<kite::ui::Button>(root, name);
  onEnded(button, std::move(handler));
  return button;
}

// The named button with `handler` for all its touch events, or null when
// missing.
inline kite::ui::Button* attach(kite::Node* root, const std::string& name, kite::ui::Widget::TouchCallback handler) {
  auto* button = find<kite::ui::Button>(root, name);
  if (button != nullptr) button->addTouchEventListener(std::move(handler));
  return button;
}

}  // namespace screen_widgets
