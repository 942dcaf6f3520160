/*
 * Supplies the name tables behind GUIReader. One table holds the creators that building the
 * instance registers with the factory. One maps renamed classes from older files to current ones.
 * One picks a reader from a widget's dynamic type. Widgets and readers are created by name through
 * kite::ObjectFactory, and a dynamic_cast then checks that the object is of the kind requested.
 * The instance pointer lives at namespace scope, so peekInstance can read it without creating one.
 */
#include "editor-support/GUIReader.h"

#include <iterator>
#include <new>

#include "base/ObjectFactory.h"
#include "editor-support/ButtonReader.h"
#include "editor-support/CheckBoxReader.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/ImageViewReader.h"
#include "editor-support/LayoutReader.h"
#include "editor-support/ListViewReader.h"
#include "editor-support/LoadingBarReader.h"
#include "editor-support/PageViewReader.h"
#include "editor-support/ScrollViewReader.h"
#include "editor-support/SliderReader.h"
#include "editor-support/TextAtlasReader.h"
#include "editor-support/TextBMFontReader.h"
#include "editor-support/TextFieldReader.h"
#include "editor-support/TextReader.h"
#include "editor-support/WidgetReaderProtocol.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

namespace editor {

namespace gui_reader_detail {

// What the older files name, in registration order.
const FlatBuffersSerialize::ReaderRegistration kOldUiClasses[] = {
    {"ButtonReader", &ButtonReader::createInstance},
    {"CheckBoxReader", &CheckBoxReader::createInstance},
    {"SliderReader", &SliderReader::createInstance},
    {"ImageViewReader", &ImageViewReader::createInstance},
    {"LoadingBarReader", &LoadingBarReader::createInstance},
    {"TextAtlasReader", &TextAtlasReader::createInstance},
    {"TextReader", &TextReader::createInstance},
    {"TextBMFontReader", &TextBMFontReader::createInstance},
    {"TextFieldReader", &TextFieldReader::createInstance},
    {"LayoutReader", &LayoutReader::createInstance},
    {"PageViewReader", &PageViewReader::createInstance},
    {"ScrollViewReader", &ScrollViewReader::createInstance},
    {"ListViewReader", &ListViewReader::createInstance},
    {"Button", &kite::ui::Button::createInstance},
    {"CheckBox", &kite::ui::CheckBox::createInstance},
    {"ImageView", &kite::ui::ImageView::createInstance},
    {"Text", &kite::ui::Text::createInstance},
    {"TextAtlas", &kite::ui::TextAtlas::createInstance},
    {"TextBMFont", &kite::ui::TextBMFont::createInstance},
    {"LoadingBar", &kite::ui::LoadingBar::createInstance},
    {"Slider", &kite::ui::Slider::createInstance},
    {"TextField", &kite::ui::TextField::createInstance},
    {"Layout", &kite::ui::Layout::createInstance},
    {"ListView", &kite::ui::ListView::createInstance},
    {"PageView", &kite::ui::PageView::createInstance},
    {"ScrollView", &kite::ui::ScrollView::createInstance},
};

// One rename: a class name used in older files and the widget class it now stands for.
struct OldClassName {
  const char* oldName;
  const char* className;
};

// Searched linearly by getGUIClassName; a name missing from this table passes through unchanged.
const OldClassName kOldClassNames[] = {
    {"Panel", "Layout"},          {"TextArea", "Text"},         {"TextButton", "Button"},
    {"Label", "Text"},            {"LabelAtlas", "TextAtlas"},  {"LabelBMFont", "TextBMFont"},
};

// dynamic_cast also succeeds for classes derived from WidgetClass, which is why the order of the
// rows in kReadersOfClasses matters.
template <typename WidgetClass>
bool isA(kite::ui::Widget* widget) {
  return dynamic_cast<WidgetClass*>(widget) != nullptr;
}

// A type test paired with the reader name to answer when the test passes.
struct ReaderOfClass {
  bool (*matches)(kite::ui::Widget*);
  const char* readerName;
};

// Derived classes stand before their bases: the first match wins.
const ReaderOfClass kReadersOfClasses[] = {
    {&isA<kite::ui::Button>, "ButtonReader"},
    {&isA<kite::ui::CheckBox>, "CheckBoxReader"},
    {&isA<kite::ui::ImageView>, "ImageViewReader"},
    {&isA<kite::ui::TextAtlas>, "TextAtlasReader"},
    {&isA<kite::ui::TextBMFont>, "TextBMFontReader"},
    {&isA<kite::ui::Text>, "TextReader"},
    {&isA<kite::ui::LoadingBar>, "LoadingBarReader"},
    {&isA<kite::ui::Slider>, "SliderReader"},
    {&isA<kite::ui::TextField>, "TextFieldReader"},
    {&isA<kite::ui::ListView>, "ListViewReader"},
    {&isA<kite::ui::PageView>, "PageViewReader"},
    {&isA<kite::ui::ScrollView>, "ScrollViewReader"},
    {&isA<kite::ui::Layout>, "LayoutReader"},
};

// Made on first use and never destroyed.
GUIReader* instance = nullptr;

}  // namespace gui_reader_detail

// A failed nothrow allocation leaves the pointer null, so the next call tries again; the
// constructor, and with it the registration, runs only when allocation succeeds.
GUIReader* GUIReader::getInstance() {
  if (gui_reader_detail::instance == nullptr) gui_reader_detail::instance = new (std::nothrow) GUIReader();
  return gui_reader_detail::instance;
}

GUIReader* GUIReader::peekInstance() { return gui_reader_detail::instance; }

// Registration is a side effect of construction, so these names are registered only once
// getInstance has built the instance; peekInstance alone registers nothing.
GUIReader::GUIReader() {
  FlatBuffersSerialize::registerReaders(gui_reader_detail::kOldUiClasses, std::size(gui_reader_detail::kOldUiClasses));
}

void GUIReader::storeFileDesignSize(const char* fileName, const kite::Size& size) {
  // A null name is stored under the bare keys "width" and "height". For example, "ui/a.json" with
  // size 480x320 gives "ui/a.jsonwidth" = 480 and "ui/a.jsonheight" = 320; storing the same name
  // again overwrites both.
  const std::string name = fileName != nullptr ? fileName : "";
  _fileDesignSizes[name + "width"] = kite::Value(size.width);
  _fileDesignSizes[name + "height"] = kite::Value(size.height);
}

std::string GUIReader::getGUIClassName(const std::string& name) {
  for (const auto& row : gui_reader_detail::kOldClassNames) {
    // The match is exact and case-sensitive: "Panel" becomes "Layout", while "panel" stays as it
    // is.
    if (name == row.oldName) return row.className;
  }
  return name;
}

std::string GUIReader::getWidgetReaderClassName(const std::string& className) {
  // For example, "TextButton" becomes "Button" and then "ButtonReader", while an unlisted
  // "MyWidget" becomes "MyWidgetReader" whether or not such a reader is registered.
  return getGUIClassName(className) + "Reader";
}

std::string GUIReader::getWidgetReaderClassName(kite::ui::Widget* widget) {
  if (widget == nullptr) return std::string();
  // Rows are tried in order and the first whose dynamic_cast succeeds names the reader, so a
  // widget that matches several rows gets the earliest one.
  for (const auto& row : gui_reader_detail::kReadersOfClasses) {
    if (row.matches(widget)) return row.readerName;
  }
  return "WidgetReader";
}

kite::ui::Widget* GUIReader::createGUI(const std::string& className) {
  // The old name is mapped first, so "Label" asks the factory for "Text"; an object that is not a
  // Widget makes the cast return null.
  kite::Ref* object = kite::ObjectFactory::getInstance()->createObject(getGUIClassName(className));
  return dynamic_cast<kite::ui::Widget*>(object);
}

WidgetReaderProtocol* GUIReader::createWidgetReaderProtocol(const std::string& className) {
  // No renaming here, unlike createGUI: the caller must pass the reader's registered name, such as
  // one returned by getWidgetReaderClassName.
  kite::Ref* object = kite::ObjectFactory::getInstance()->createObject(className);
  return dynamic_cast<WidgetReaderProtocol*>(object);
}

}  // namespace editor
