/*
 * Builds a widget tree from an older UI file in either of its two forms, JSON or the binary
 * container, inside one kite::LoadAllowance scope per file. createWidget and
 * createWidgetFromBinary open the scope, run the matching tree walk, and return the root only if
 * the scope still accepts the built nodes. Each walk loads the file's sprite sheets, stores the
 * design size, builds the widgets recursively and then hands the root to ActionManagerEx. The
 * recursive builders share _depth, which enterWidget raises and a WidgetLevel guard lowers. The
 * binary builder also shares _builtRecords; both walks reset _depth and the binary walk clears
 * _builtRecords, so a reader reads one file at a time.
 */
#include "editor-support/WidgetPropertiesReader0300.h"

#include <rapidjson/document.h>

#include <cstring>
#include <string>

#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/ktUtils.h"
#include "editor-support/ActionManagerEx.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/GUIReader.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/WidgetReaderProtocol.h"
#include "platform/DocumentCensus.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"

namespace editor {

namespace widget_properties_reader_detail {

// Leaves one level of the walk when it goes out of scope.
class WidgetLevel {
 public:
  explicit WidgetLevel(int* depth) : _depth(depth) {}
  ~WidgetLevel() { --*_depth; }

 private:
  int* _depth;
};

// Calls visit(child, name) for every child of a container node, in order.
template <typename Visit>
void forEachNamedChild(KiteLoader* loader, KiteBinaryNode* node, Visit visit) {
  // A null loader or node visits nothing, so an absent options or children record reads as empty.
  if (loader == nullptr || node == nullptr) return;
  KiteBinaryNode* children = node->getChildArray(loader);
  const int count = node->getChildNum(loader);
  // A null child array ends the loop even when the count is positive.
  for (int i = 0; i < count && children != nullptr; ++i) visit(&children[i], children[i].getName(loader));
}

}  // namespace widget_properties_reader_detail

// Example: at _depth 3 this asks withinDepth(4, file); on success _depth becomes 4, and the
// caller's WidgetLevel brings it back to 3 when that widget's subtree is done.
bool WidgetPropertiesReader0300::enterWidget() {
  // The tree's depth is the file's to choose, so the load bounds it; each
  // widget counts as a node when it is made.
  const std::string& file = _fileName.empty() ? std::string("widget file") : _fileName;
  if (!kite::LoadAllowance::withinDepth(static_cast<uint64_t>(_depth) + 1, file)) return false;
  ++_depth;
  return true;
}

void WidgetPropertiesReader0300::storeDesignSize(const char* fileName, float width, float height) {
  GUIReader* gui = GUIReader::getInstance();
  if (gui == nullptr) return;
  // NaN counts as not positive.
  if (!(width > 0.0f) || !(height > 0.0f)) gui->storeFileDesignSize(fileName, kite::Director::getInstance()->getWinSize());
  else gui->storeFileDesignSize(fileName, kite::Size(width, height));
}

void WidgetPropertiesReader0300::sizeEmptyRoot(kite::ui::Widget* root, float width, float height) {
  // Only a root of exactly zero size is resized, and it takes the raw design values even where
  // storeDesignSize fell back to the window.
  if (root != nullptr && root->getContentSize().equals(kite::Size::ZERO)) root->setContentSize(kite::Size(width, height));
}

kite::ui::Widget* WidgetPropertiesReader0300::createWidget(const rapidjson::Value& document, const char* fullPath,
                                                           const char* fileName) {
  // Set before the scope opens so the scope and enterWidget use the same file label.
  _fileName = fileName != nullptr ? fileName : "";
  kite::LoadAllowance::Scope scope(_fileName);
  kite::ui::Widget* root = scope.ok() ? widgetTreeFromJson(document, fullPath, fileName) : nullptr;
  // When the scope refuses the built nodes, the root is not returned.
  return root != nullptr && scope.prepareNodes() ? root : nullptr;
}

kite::ui::Widget* WidgetPropertiesReader0300::widgetTreeFromJson(const rapidjson::Value& document, const char* fullPath,
                                                                 const char* fileName) {
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (dict == nullptr) return nullptr;
  // Each file's walk starts from the top level, whatever an earlier file left.
  _depth = 0;
  const std::string folder = fullPath != nullptr ? fullPath : "";
  const int sheetCount = dict->getArrayCountJson(document, "textures");
  for (int i = 0; i < sheetCount; ++i) {
    const char* sheet = dict->getStringValueFromArrayJson(document, "textures", static_cast<uint32_t>(i), "");
    // Sheet names are relative to the file's folder; with no folder they are used as they stand.
    kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder + sheet);
  }
  const float width = dict->getFloatValueJson(document, "designWidth");
  const float height = dict->getFloatValueJson(document, "designHeight");
  storeDesignSize(fileName, width, height);

  kite::ui::Widget* root = widgetFromJsonDictionary(dict->getSubDictionaryJson(document, "widgetTree"));
  if (root == nullptr) return nullptr;
  sizeEmptyRoot(root, width, height);
  // Actions are bound only once a root exists, since they are set up against it.
  if (ActionManagerEx* actions = ActionManagerEx::getInstance()) {
    actions->initWithDictionary(fileName, dict->getSubDictionaryJson(document, "animation"), root);
  }
  return root;
}

kite::ui::Widget* WidgetPropertiesReader0300::widgetFromJsonDictionary(const rapidjson::Value& dictionary) {
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  GUIReader* gui = GUIReader::getInstance();
  // enterWidget comes last, so the depth rises only when both singletons exist.
  if (dict == nullptr || gui == nullptr || !enterWidget()) return nullptr;
  // Made only after enterWidget succeeded, so a refused level is never decremented.
  const widget_properties_reader_detail::WidgetLevel level(&_depth);

  const char* className = dict->getStringValueJson(dictionary, "classname");
  kite::ui::Widget* widget = className != nullptr ? gui->createGUI(className) : nullptr;
  if (widget == nullptr) return nullptr;
  const rapidjson::Value& options = dict->getSubDictionaryJson(dictionary, "options");
  // First the reader named for the file's class name.
  if (WidgetReaderProtocol* reader = gui->createWidgetReaderProtocol(GUIReader::getWidgetReaderClassName(className))) {
    setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
  } else if (WidgetReaderProtocol* widgetReader =
                 gui->createWidgetReaderProtocol(GUIReader::getWidgetReaderClassName(widget))) {
    setPropsForAllWidgetFromJsonDictionary(widgetReader, widget, options);
    setCustomProperties(className, widget, dict->getStringValueJson(options, "customProperty"));
  }

  const int childCount = dict->getArrayCountJson(dictionary, "children");
  // Children are built in file order; a child that yields null is skipped with its subtree and its
  // siblings still load.
  for (int i = 0; i < childCount; ++i) {
    kite::ui::Widget* child =
        widgetFromJsonDictionary(dict->getDictionaryFromArrayJson(dictionary, "children", static_cast<uint32_t>(i)));
    if (child != nullptr) attachChild(widget, child);
  }
  return widget;
}

void WidgetPropertiesReader0300::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader,
                                                                        kite::ui::Widget* widget,
                                                                        const rapidjson::Value& options) {
  if (reader != nullptr) reader->setPropsFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForAllCustomWidgetFromJsonDictionary(const std::string& className,
                                                                              kite::ui::Widget* widget,
                                                                              const rapidjson::Value& customOptions) {
  GUIReader* gui = GUIReader::getInstance();
  if (gui == nullptr) return;
  kite::Ref* object = gui->getParseObjectMap()[className];
  const GUIReader::ParseCallback callback = gui->getParseCallBackMap()[className];
  // The callback runs only when both an object and a callback are registered for the class; it is
  // called as a member function of that object.
  if (object != nullptr && callback != nullptr) (object->*callback)(className, widget, customOptions);
}

void WidgetPropertiesReader0300::setCustomProperties(const std::string& className, kite::ui::Widget* widget,
                                                     const char* text) {
  rapidjson::Document document;
  // Text past the load's values is read as no properties, like text that
  // does not parse.
  const bool admitted = text != nullptr && kite::DocumentCensus::admitJson(text, std::strlen(text), "");
  // Iterative: properties nested deep must not exhaust the stack.
  if (admitted) document.Parse<rapidjson::kParseIterativeFlag>(text);
  // The callback always receives an object, empty when the text was refused, absent or broken.
  if (!admitted || document.HasParseError()) document.SetObject();
  setPropsForAllCustomWidgetFromJsonDictionary(className, widget, document);
}

kite::ui::Widget* WidgetPropertiesReader0300::createWidgetFromBinary(KiteLoader* loader, KiteBinaryNode* root,
                                                                     const char* fileName) {
  _fileName = fileName != nullptr ? fileName : "";
  kite::LoadAllowance::Scope scope(_fileName);
  kite::ui::Widget* rootWidget = scope.ok() ? widgetTreeFromBinary(loader, root, fileName) : nullptr;
  return rootWidget != nullptr && scope.prepareNodes() ? rootWidget : nullptr;
}

kite::ui::Widget* WidgetPropertiesReader0300::widgetTreeFromBinary(KiteLoader* loader, KiteBinaryNode* root,
                                                                   const char* fileName) {
  using widget_properties_reader_detail::forEachNamedChild;
  _depth = 0;
  // Records from an earlier file must not block this file's records.
  _builtRecords.clear();
  float width = 0.0f;
  float height = 0.0f;
  kite::ui::Widget* rootWidget = nullptr;
  KiteBinaryNode* animation = nullptr;
  // Keys are handled in file order, so the design size counts only when it comes before
  // "widgetTree"; if "designWidth" follows it, storeDesignSize sees width 0 and stores the window
  // size.
  forEachNamedChild(loader, root, [&](KiteBinaryNode* child, const char* name) {
    if (std::strcmp(name, "textures") == 0) {
      forEachNamedChild(loader, child, [&](KiteBinaryNode* sheet, const char*) {
        kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet->getValue(loader));
      });
    } else if (std::strcmp(name, "designWidth") == 0) {
      width = static_cast<float>(kite::utils::atof(child->getValue(loader)));
    } else if (std::strcmp(name, "designHeight") == 0) {
      height = static_cast<float>(kite::utils::atof(child->getValue(loader)));
    } else if (std::strcmp(name, "widgetTree") == 0) {
      storeDesignSize(fileName, width, height);
      // A "widgetTree" that is not an object builds no root.
      if (child->getType(loader) == kKiteObject) rootWidget = widgetFromBinary(loader, child);
      sizeEmptyRoot(rootWidget, width, height);
    } else if (std::strcmp(name, "animation") == 0 && animation == nullptr) {
      animation = child;
    }
  });
  // The actions are set up after the whole walk, so they see the finished tree.
  if (rootWidget != nullptr && animation != nullptr) {
    if (ActionManagerEx* actions = ActionManagerEx::getInstance()) {
      actions->initWithBinary(fileName, rootWidget, loader, animation);
    }
  }
  return rootWidget;
}

kite::ui::Widget* WidgetPropertiesReader0300::widgetFromBinary(KiteLoader* loader, KiteBinaryNode* node) {
  using widget_properties_reader_detail::forEachNamedChild;
  GUIReader* gui = GUIReader::getInstance();
  if (gui == nullptr || loader == nullptr || node == nullptr) return nullptr;
  // A record seen before yields null, so a shared record is attached only once and a loop back to
  // an ancestor ends. The record is marked before the depth check, so it stays marked even when
  // the load refuses its level.
  if (!_builtRecords.insert(node).second || !enterWidget()) return nullptr;
  const widget_properties_reader_detail::WidgetLevel level(&_depth);

  // The last non-empty class name counts.
  std::string className;
  KiteBinaryNode* children = nullptr;
  KiteBinaryNode* options = nullptr;
  forEachNamedChild(loader, node, [&](KiteBinaryNode* child, const char* name) {
    if (std::strcmp(name, "classname") == 0) {
      const char* value = child->getValue(loader);
      // An empty value does not overwrite: "Button" followed by "" stays "Button".
      if (value[0] != '\0') className = value;
    } else if (std::strcmp(name, "children") == 0) {
      children = child;
    } else if (std::strcmp(name, "options") == 0) {
      options = child;
    }
  });
  kite::ui::Widget* widget = className.empty() ? nullptr : gui->createGUI(className);
  if (widget == nullptr) return nullptr;

  // The same reader choice as the JSON path: the file's class first, then the widget's actual
  // class together with its custom properties.
  if (WidgetReaderProtocol* reader = gui->createWidgetReaderProtocol(GUIReader::getWidgetReaderClassName(className))) {
    setPropsForAllWidgetFromBinary(reader, widget, loader, options);
  } else if (WidgetReaderProtocol* widgetReader =
                 gui->createWidgetReaderProtocol(GUIReader::getWidgetReaderClassName(widget))) {
    setPropsForAllWidgetFromBinary(widgetReader, widget, loader, options);
    const char* customProperty = nullptr;
    // The first "customProperty" wins; with no options record there is none, and the callback gets
    // an empty object.
    forEachNamedChild(loader, options, [&](KiteBinaryNode* child, const char* name) {
      if (customProperty == nullptr && std::strcmp(name, "customProperty") == 0) customProperty = child->getValue(loader);
    });
    setCustomProperties(className, widget, customProperty);
  }

  // Children are read only from an array record; entries that are not objects are skipped.
  if (children != nullptr && children->getType(loader) == kKiteArray) {
    forEachNamedChild(loader, children, [&](KiteBinaryNode* entry, const char*) {
      if (entry->getType(loader) != kKiteObject) return;
      if (kite::ui::Widget* child = widgetFromBinary(loader, entry)) attachChild(widget, child);
    });
  }
  return widget;
}

void WidgetPropertiesReader0300::setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader,
                                                                kite::ui::Widget* widget, KiteLoader* loader,
                                                                KiteBinaryNode* options) {
  if (reader != nullptr) reader->setPropsFromBinary(widget, loader, options);
}

void WidgetPropertiesReader0300::attachChild(kite::ui::Widget* parent, kite::ui::Widget* child) {
  // Pages and items are placed by their view.
  if (auto* pageView = dynamic_cast<kite::ui::PageView*>(parent)) {
    // Only a layout can be a page; anything else is dropped.
    if (auto* page = dynamic_cast<kite::ui::Layout*>(child)) pageView->addPage(page);
    return;
  }
  if (auto* listView = dynamic_cast<kite::ui::ListView*>(parent)) {
    listView->pushBackCustomItem(child);
    return;
  }
  // Layouts keep child positions as stored. Example: a parent with anchor (0.5, 0.5) and size 100
  // by 40 has anchor in points (50, 20), so a child stored at (10, 5) ends at (60, 25); a percent
  // position is shifted by (0.5, 0.5) as well.
  if (dynamic_cast<kite::ui::Layout*>(parent) == nullptr) {
    // Other widgets hold their children from their anchor point; the files
    // place them from the origin.
    if (child->getPositionType() == kite::ui::Widget::PositionType::PERCENT) {
      child->setPositionPercent(child->getPositionPercent() + parent->getAnchorPoint());
    }
    child->setPosition(child->getPosition() + parent->getAnchorPointInPoints());
  }
  parent->addChild(child);
}

}  // namespace editor
