#pragma once
// editor::WidgetPropertiesReader: reads one of the scene editor's older UI
// files (the JSON export or the binary container) into a widget tree, each
// widget's options going to the reader of its class. A caller makes one
// reader for one file and deletes it afterwards; the version of the format
// picks the concrete class (editor::WidgetPropertiesReader0300).
#include <string>

#include <rapidjson/fwd.h>

#include "base/Ref.h"

namespace kite {
namespace ui {
class Widget;
}
}  // namespace kite

namespace editor {

class KiteLoader;
struct KiteBinaryNode;
class WidgetReaderProtocol;

class WidgetPropertiesReader : public kite::Ref {
 public:
  ~WidgetPropertiesReader() override = default;

  // The root widget of a parsed JSON file; `fullPath` is the file's folder,
  // ending in "/". Null when the file yields no root.
  virtual kite::ui::Widget* createWidget(const rapidjson::Value& document, const char* fullPath,
                                         const char* fileName) = 0;
  // One widget dictionary and its subtree; null without a widget.
  virtual kite::ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& dictionary) = 0;
  virtual void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, kite::ui::Widget* widget,
                                                      const rapidjson::Value& options) = 0;
  virtual void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& className, kite::ui::Widget* widget,
                                                            const rapidjson::Value& customOptions) = 0;

  // The same for the binary container, from its root node.
  virtual kite::ui::Widget* createWidgetFromBinary(KiteLoader* loader, KiteBinaryNode* root,
                                                   const char* fileName) = 0;
  virtual kite::ui::Widget* widgetFromBinary(KiteLoader* loader, KiteBinaryNode* node) = 0;
  virtual void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, kite::ui::Widget* widget,
                                              KiteLoader* loader, KiteBinaryNode* options) = 0;
};

}  // namespace editor
