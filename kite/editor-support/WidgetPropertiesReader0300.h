#pragma once
// editor::WidgetPropertiesReader0300: the reader of the older UI files as
// the editor writes them today. A file holds its sprite sheets
// ("textures"), its design size, the widget tree ("widgetTree": class name,
// options and children of every widget) and its old action list
// ("animation"). Each widget is made from its class name (old names
// included) and read by the reader of that class, or, for a custom class,
// by the reader of the widget's own class with its "customProperty" going
// to the callback registered with editor::GUIReader.
//
// Children are attached by the parent's kind: pages of a page view, items
// of a list view, plain children of a layout, and under any other widget
// moved from the parent's anchor point to its origin.
//
// The files come from outside: a widget without a class name, or of a
// class that makes no widget, is dropped with its subtree. Reading a file is
// a load (kite::LoadAllowance), or part of the one open: every widget draws
// a node, and a tree deeper than LoadAllowance::kMaxTreeDepth refuses the
// load; a refused file gives null. Records of a binary container can be
// shared or loop back on themselves: each record builds at most one widget
// per file.
#include <string>
#include <unordered_set>

#include "editor-support/WidgetPropertiesReader.h"

namespace editor {

class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
 public:
  WidgetPropertiesReader0300() = default;
  ~WidgetPropertiesReader0300() override = default;

  kite::ui::Widget* createWidget(const rapidjson::Value& document, const char* fullPath,
                                 const char* fileName) override;
  kite::ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& dictionary) override;
  void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, kite::ui::Widget* widget,
                                              const rapidjson::Value& options) override;
  void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& className, kite::ui::Widget* widget,
                                                    const rapidjson::Value& customOptions) override;

  kite::ui::Widget* createWidgetFromBinary(KiteLoader* loader, KiteBinaryNode* root, const char* fileName) override;
  kite::ui::Widget* widgetFromBinary(KiteLoader* loader, KiteBinaryNode* node) override;
  void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, kite::ui::Widget* widget, KiteLoader* loader,
                                      KiteBinaryNode* options) override;

 private:
  kite::ui::Widget* widgetTreeFromJson(const rapidjson::Value& document, const char* fullPath, const char* fileName);
  kite::ui::Widget* widgetTreeFromBinary(KiteLoader* loader, KiteBinaryNode* root, const char* fileName);
  // Counts the levels of one walk and draws the widget's node; false when
  // the load refuses either, and nothing more is built there.
  bool enterWidget();
  void leaveWidget() { --_depth; }

  // Stores the file's design size (the window's unless both are positive).
  static void storeDesignSize(const char* fileName, float width, float height);
  // A root still without a size takes the file's design size.
  static void sizeEmptyRoot(kite::ui::Widget* root, float width, float height);
  // Parses a "customProperty" text and hands it on; absent or broken text
  // is an empty object.
  void setCustomProperties(const std::string& className, kite::ui::Widget* widget, const char* text);
  static void attachChild(kite::ui::Widget* parent, kite::ui::Widget* child);

  int _depth = 0;
  // The file being read, for the load's lines.
  std::string _fileName;
  // The binary widget records read so far.
  std::unordered_set<const KiteBinaryNode*> _builtRecords;
};

}  // namespace editor
