#pragma once
// editor::WidgetCallBackHandlerProtocol: a node class that supplies, by
// name, the callbacks of the widgets loaded inside its own scene-editor
// file. The loader keeps the handlers of the files being loaded on a stack
// and binds each widget's stored callback name to the innermost one.
#include <string>

#include "ui/Widget.h"

namespace editor {

class WidgetCallBackHandlerProtocol {
 public:
  virtual ~WidgetCallBackHandlerProtocol() = default;

  // Each answers an empty function for a name it does not know.
  virtual kite::ui::Widget::TouchCallback locateTouchCallback(const std::string& callBackName) {
    (void)callBackName;
    return {};
  }
  virtual kite::ui::Widget::ClickCallback locateClickCallback(const std::string& callBackName) {
    (void)callBackName;
    return {};
  }
  virtual kite::ui::Widget::EventCallback locateEventCallback(const std::string& callBackName) {
    (void)callBackName;
    return {};
  }
};

}  // namespace editor
