#pragma once
// editor::GUIReader: the vocabulary of the scene editor's older UI files.
// It maps the files' class names (old ones included) to widget classes and
// to reader classes, and makes widgets and readers by name through the
// object factory, whose names it registers when first used (a name already
// registered keeps its first creator). It also holds the folder of the
// layout file being loaded (ending in "/", or empty), which the widget
// readers put before the file names they read from the older exports, and
// the design size of every file loaded. editor::WidgetPropertiesReader0300
// reads the files themselves.
#include <map>
#include <string>

#include <rapidjson/fwd.h>

#include "base/Ref.h"
#include "base/Value.h"
#include "math/Geometry.h"

namespace kite {
namespace ui {
class Widget;
}
}  // namespace kite

namespace editor {

class WidgetReaderProtocol;

class GUIReader : public kite::Ref {
 public:
  // Called on the object registered for a custom widget class with the
  // class name, the widget and its "customProperty" document.
  using ParseCallback = void (kite::Ref::*)(const std::string& className, kite::ui::Widget* widget,
                                            const rapidjson::Value& customOptions);

  // Made on first use and never destroyed; null when it cannot be allocated.
  static GUIReader* getInstance();
  // The instance when one exists; never creates one (making it registers
  // the reader names).
  static GUIReader* peekInstance();

  const std::string& getFilePath() const { return _filePath; }
  void setFilePath(const std::string& path) { _filePath = path; }

  // Keeps `size` under fileName + "width" and fileName + "height".
  void storeFileDesignSize(const char* fileName, const kite::Size& size);
  const kite::ValueMap& getFileDesignSizes() const { return _fileDesignSizes; }

  // The widget class of an old class name ("Panel" is "Layout"); any other
  // name as it is.
  static std::string getGUIClassName(const std::string& name);
  // The reader class of a class name: its widget class + "Reader".
  static std::string getWidgetReaderClassName(const std::string& className);
  // The reader class of a widget's own class, derived classes before their
  // bases; "WidgetReader" for any other widget, "" for null.
  static std::string getWidgetReaderClassName(kite::ui::Widget* widget);

  // A widget of the class a (possibly old) name stands for; null when the
  // factory makes none or makes something else. Autoreleased.
  kite::ui::Widget* createGUI(const std::string& className);
  // The reader registered under exactly `className`; null when there is none.
  WidgetReaderProtocol* createWidgetReaderProtocol(const std::string& className);

  // Custom widget classes: the object and its callback, by class name.
  // Reading them inserts empty entries for names not yet there.
  std::map<std::string, kite::Ref*>& getParseObjectMap() { return _parseObjects; }
  std::map<std::string, ParseCallback>& getParseCallBackMap() { return _parseCallbacks; }

 private:
  GUIReader();

  std::string _filePath;
  kite::ValueMap _fileDesignSizes;
  std::map<std::string, ParseCallback> _parseCallbacks;
  std::map<std::string, kite::Ref*> _parseObjects;
};

}  // namespace editor
