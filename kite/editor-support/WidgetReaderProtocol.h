#pragma once
// editor::WidgetReaderProtocol: what a widget reader adds for the scene
// editor's older UI exports: applying a widget's options from the JSON form
// or from the binary container (editor::KiteLoader).
#include <rapidjson/fwd.h>

namespace kite {
namespace ui {
class Widget;
}
}  // namespace kite

namespace editor {

class KiteLoader;
struct KiteBinaryNode;

class WidgetReaderProtocol {
 public:
  virtual ~WidgetReaderProtocol() = default;

  // `options` is the widget's "options" object.
  virtual void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) = 0;
  // `options` is the node record of the widget's options in `loader`.
  virtual void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) = 0;
};

}  // namespace editor
