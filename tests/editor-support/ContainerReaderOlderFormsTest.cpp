// The container readers in the older JSON and binary exports: defaults by
// class, the panel keys and the closing calls, and what the scroll and list
// views add.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "ContainerReaderTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "base/Director.h"
#include "editor-support/GUIReader.h"
#include "editor-support/LayoutReader.h"
#include "editor-support/ListViewReader.h"
#include "editor-support/PageViewReader.h"
#include "editor-support/ScrollViewReader.h"
#include "ui/PageView.h"

namespace container_reader_older_forms_test {

using container_reader_test::listState;
using container_reader_test::panelState;
using container_reader_test::scrollState;
using widget_reader_test::applyBinary;
using widget_reader_test::applyJson;

// A scroll or list view read from `json` by `reader`, and the scroll part
// (and list part) it should end with.
struct ViewCase {
  // The reader applied to the freshly created view. For a list case this must be the list reader,
  // whose results the expected line records.
  editor::WidgetReader* reader;
  // True creates a ListView instead of a ScrollView and appends the list part after the scroll
  // part, separated by one space, so `expected` must then hold both.
  bool list;
  const char* json;
  std::string expected;
};

// The array size is deduced from the reference, so each test passes its plain case array with no
// separate count.
template <size_t count>
void expectViewStates(void (*apply)(editor::WidgetReader*, kite::ui::Widget*, const std::string&),
                      const ViewCase (&cases)[count]) {
  for (const ViewCase& c : cases) {
    // A list view is held through a ScrollView pointer, so scrollState reads its scroll part
    // exactly as it reads a plain scroll view's.
    kite::ui::ScrollView* view = c.list ? kite::ui::ListView::create() : kite::ui::ScrollView::create();
    apply(c.reader, view, c.json);
    std::string state = scrollState(view);
    // The cast holds only because `list` also chose ListView::create above for this same case.
    if (c.list) state += " " + listState(static_cast<kite::ui::ListView*>(view));
    // Printing the JSON identifies the failing case, since several cases share one reader.
    EXPECT_EQ(state, c.expected) << c.json;
  }
}

// Sets the GUI reader's file path to the test's temporary directory after the base setup, so
// relative image paths in the JSON resolve there and the expected image names start with
// dir.path(). Tear-down undoes this in reverse order.
class ContainerReaderOlderFormsTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  void SetUp() override {
    WidgetReaderFixture::SetUp();
    editor::GUIReader::getInstance()->setFilePath(dir.path());
  }
  void TearDown() override {
    // Cleared before the base tear-down so no later test resolves image paths against this
    // directory.
    editor::GUIReader::getInstance()->setFilePath("");
    WidgetReaderFixture::TearDown();
  }
};

// Each reader gets an empty object on a new widget of its own class, so the line records only
// defaults. The four expected lines differ only in their solid and end colours and in the list
// view's layout 2.
TEST_F(ContainerReaderOlderFormsTest, JsonDefaultsByClass) {
  const struct {
    editor::WidgetReader* reader;
    kite::ui::Layout* widget;
    std::string expected;
  } cases[] = {
      {editor::LayoutReader::getInstance(), kite::ui::Layout::create(),
       "clip 0 scale9 0 type 1 solid 150 200 255 start 255 255 255 end 150 200 255 opacity 100 vector (0, -0.5) "
       "image '' 0x0 insets 0 0 0 0 image colour 255 255 255 opacity 255 layout 0 size 0x0"},
      {editor::ScrollViewReader::getInstance(), kite::ui::ScrollView::create(),
       "clip 0 scale9 0 type 1 solid 255 150 100 start 255 255 255 end 255 150 100 opacity 100 vector (0, -0.5) "
       "image '' 0x0 insets 0 0 0 0 image colour 255 255 255 opacity 255 layout 0 size 0x0"},
      // A list view is a scroll view too: its own row comes first.
      {editor::ListViewReader::getInstance(), kite::ui::ListView::create(),
       "clip 0 scale9 0 type 1 solid 150 150 255 start 255 255 255 end 150 150 255 opacity 100 vector (0, -0.5) "
       "image '' 0x0 insets 0 0 0 0 image colour 255 255 255 opacity 255 layout 2 size 0x0"},
      {editor::PageViewReader::getInstance(), kite::ui::PageView::create(),
       "clip 0 scale9 0 type 1 solid 150 150 100 start 255 255 255 end 255 150 100 opacity 100 vector (0, -0.5) "
       "image '' 0x0 insets 0 0 0 0 image colour 255 255 255 opacity 255 layout 0 size 0x0"},
  };
  for (const auto& c : cases) {
    applyJson(c.reader, c.widget, "{}");
    // getDescription names the widget's class in a failure.
    EXPECT_EQ(panelState(c.widget), c.expected) << c.widget->getDescription();
  }
}

TEST_F(ContainerReaderOlderFormsTest, JsonPanelKeys) {
  const kite::Size window = kite::Director::getInstance()->getWinSize();
  // In the first case bgColorR 300 comes out as 44, its low byte (300 − 256). A start or end
  // colour given one channel keeps the others from the defaults: start 4 255 255, end 150 200 9.
  // capInsetsX without scale-9 leaves the insets at 0, and a resourceType 0 path resolves under
  // dir.path(). In the last case a null path gives no image, while layoutType 3 is still read.
  const struct {
    const char* json;
    std::string expected;
  } cases[] = {
      {R"({"width": 40, "height": 30, "clipAble": true, "bgColorR": 300, "bgColorG": 2, "bgColorB": 3,
           "bgStartColorR": 4, "bgEndColorB": 9, "vectorX": 1, "vectorY": 0, "bgColorOpacity": 128, "colorType": 2,
           "backGroundImageData": {"path": "red.png", "resourceType": 0}, "capInsetsX": 2, "layoutType": 2,
           "colorR": 10, "colorG": 20, "colorB": 30, "opacity": 40})",
       "clip 1 scale9 0 type 2 solid 44 2 3 start 4 255 255 end 150 200 9 opacity 128 vector (1, 0) image '" +
           dir.path() + "red.png' 8x8 insets 0 0 0 0 image colour 10 20 30 opacity 40 layout 2 size 40x30"},
      // Insets only with scale-9, defaulting to 0, 0, 1, 1; frames by their name.
      {R"({"width": 40, "height": 30, "backGroundScale9Enable": true, "capInsetsX": 2,
           "backGroundImageData": {"path": "green.png", "resourceType": 1}})",
       "clip 0 scale9 1 type 1 solid 150 200 255 start 255 255 255 end 150 200 255 opacity 100 vector (0, -0.5) "
       "image 'green.png' 6x6 insets 2 0 1 1 image colour 255 255 255 opacity 255 layout 0 size 40x30"},
      {R"({"width": 40, "height": 30, "backGroundImageData": {"path": null}, "layoutType": 3})",
       "clip 0 scale9 0 type 1 solid 150 200 255 start 255 255 255 end 150 200 255 opacity 100 vector (0, -0.5) "
       "image '' 0x0 insets 0 0 0 0 image colour 255 255 255 opacity 255 layout 3 size 40x30"},
  };
  for (const auto& c : cases) {
    // A fresh layout per case keeps one case's keys from showing up in the next.
    auto* panel = kite::ui::Layout::create();
    applyJson(editor::LayoutReader::getInstance(), panel, c.json);
    EXPECT_EQ(panelState(panel), c.expected) << c.json;
  }

  // "adaptScreen" true takes the window size whatever the width and height say.
  auto* adapting = kite::ui::Layout::create();
  applyJson(editor::LayoutReader::getInstance(), adapting, R"({"adaptScreen": true, "width": 1, "height": 2})");
  EXPECT_EQ(adapting->getContentSize(), window);
  auto* notAdapting = kite::ui::Layout::create();
  // With adaptScreen false, the same width and height become the content size.
  applyJson(editor::LayoutReader::getInstance(), notAdapting, R"({"adaptScreen": false, "width": 1, "height": 2})");
  EXPECT_EQ(notAdapting->getContentSize(), kite::Size(1, 2));

  // Without "layoutType" the panel keeps its own; the widget's colour comes last.
  auto* vertical = kite::ui::Layout::create();
  // Set before applying so the check below can tell a reader that keeps the layout type from one
  // that resets it.
  vertical->setLayoutType(kite::ui::Layout::Type::VERTICAL);
  applyJson(editor::LayoutReader::getInstance(), vertical, R"({"colorR": 10, "opacity": 40, "flipX": true})");
  EXPECT_EQ(vertical->getLayoutType(), kite::ui::Layout::Type::VERTICAL);
  // Only colorR is given, and the green and blue channels come out 255.
  EXPECT_EQ(vertical->getColor(), kite::Color3B(10, 255, 255));
  EXPECT_EQ(vertical->getOpacity(), 40);
}

TEST_F(ContainerReaderOlderFormsTest, JsonScrollAndListViewKeys) {
  // Fractional directions are cut toward zero: 2.9 reads as 2, −0.5 as 0 and 1.7 as 1. A view
  // without innerWidth or innerHeight reports a 200x200 inner container.
  const ViewCase cases[] = {
      {editor::ScrollViewReader::getInstance(), false, "{}", "inner 200x200 direction 1 bounce 0"},
      {editor::ScrollViewReader::getInstance(), false,
       R"({"direction": 2.9, "innerWidth": 300, "innerHeight": 400, "bounceEnable": true})",
       "inner 300x400 direction 2 bounce 1"},
      {editor::ScrollViewReader::getInstance(), false, R"({"direction": -0.5})", "inner 200x200 direction 0 bounce 0"},
      // A list without "direction" is horizontal, with gravity 3 and no gap.
      {editor::ListViewReader::getInstance(), true, "{}",
       "inner 200x200 direction 2 bounce 0 direction 2 gravity 3 margin 0"},
      {editor::ListViewReader::getInstance(), true, R"({"direction": 1.7, "gravity": 2, "itemMargin": 7.5})",
       "inner 200x200 direction 1 bounce 0 direction 1 gravity 2 margin 7.5"},
  };
  expectViewStates(applyJson, cases);
}

TEST_F(ContainerReaderOlderFormsTest, BinaryPanelKeysAndClosingCalls) {
  // All binary values are strings. In "every key", a colour channel left unnamed reads 0, not 255
  // as in the JSON form: solid 44 2 0, start 0 0 6, end 7 0 0. The insets follow the capInsets
  // keys once scale-9 is on. Without colour keys the type is 0 rather than the JSON form's default
  // 1.
  const struct {
    const char* what;
    const char* json;
    std::string expected;
  } cases[] = {
      {"every key",
       R"({"width": "40", "height": "30", "clipAble": "1", "bgColorR": "300", "bgColorG": "2", "bgStartColorB": "6",
           "bgEndColorR": "7", "vectorX": "1", "vectorY": "0.5", "bgColorOpacity": "128", "colorType": "2",
           "backGroundScale9Enable": "1", "capInsetsX": "1", "capInsetsY": "2", "capInsetsWidth": "3",
           "capInsetsHeight": "4", "layoutType": "1", "colorR": "10", "opacity": "40",
           "backGroundImageData": {"path": "red.png", "plistFile": "", "resourceType": "0"}})",
       "clip 1 scale9 1 type 2 solid 44 2 0 start 0 0 6 end 7 0 0 opacity 128 vector (1, 0.5) image '" +
           dir.path() + "red.png' 8x8 insets 1 2 3 4 image colour 10 255 255 opacity 40 layout 1 size 40x30"},
      // No colour keys: black colours, no vector, the panel's own colour opacity.
      {"bare", R"({"width": "40", "height": "30"})",
       "clip 0 scale9 0 type 0 solid 0 0 0 start 0 0 0 end 0 0 0 opacity 77 vector (0, 0) image '' 0x0 "
       "insets 9 9 9 9 image colour 255 255 255 opacity 255 layout 0 size 40x30"},
      {"a frame", R"({"width": "40", "height": "30",
           "backGroundImageData": {"path": "green.png", "plistFile": "ui.plist", "resourceType": "1"}})",
       "clip 0 scale9 0 type 0 solid 0 0 0 start 0 0 0 end 0 0 0 opacity 77 vector (0, 0) image 'green.png' 6x6 "
       "insets 9 9 9 9 image colour 255 255 255 opacity 255 layout 0 size 40x30"},
      {"a path of two characters", R"({"width": "40", "height": "30",
           "backGroundImageData": {"path": "ab", "plistFile": "", "resourceType": "0"}})",
       "clip 0 scale9 0 type 0 solid 0 0 0 start 0 0 0 end 0 0 0 opacity 77 vector (0, 0) image '' 0x0 "
       "insets 9 9 9 9 image colour 255 255 255 opacity 255 layout 0 size 40x30"},
      // Short entries read their missing children as empty: no type is type 0, no path no image.
      {"an entry of the path alone", R"({"width": "40", "height": "30", "backGroundImageData": {"path": "red.png"},
           "x": "3", "y": "1"})",
       "clip 0 scale9 0 type 0 solid 0 0 0 start 0 0 0 end 0 0 0 opacity 77 vector (0, 0) image '" + dir.path() +
           "red.png' 8x8 insets 9 9 9 9 image colour 255 255 255 opacity 255 layout 0 size 40x30"},
      {"an empty entry", R"({"width": "40", "height": "30", "backGroundImageData": {}, "x": "green.png",
           "y": "1", "z": "1"})",
       "clip 0 scale9 0 type 0 solid 0 0 0 start 0 0 0 end 0 0 0 opacity 77 vector (0, 0) image '' 0x0 "
       "insets 9 9 9 9 image colour 255 255 255 opacity 255 layout 0 size 40x30"},
  };
  // In the last two cases, keys that follow the image entry look like a path and a type. Yet the
  // expected lines show they fill none of the entry's missing children. A frame's name is stored
  // without the dir.path() prefix.
  for (const auto& c : cases) {
    auto* panel = kite::ui::Layout::create();
    // These preset values show in the expected lines wherever the binary reader leaves them alone.
    // Without colour keys the opacity stays 77, and without inset keys the insets stay 9 9 9 9.
    panel->setBackGroundColorOpacity(77);
    panel->setBackGroundImageCapInsets(kite::Rect(9, 9, 9, 9));
    applyBinary(editor::LayoutReader::getInstance(), panel, c.json);
    EXPECT_EQ(panelState(panel), c.expected) << c.what;
  }
}

// The page view's binary reader applies the panel keys to a plain Layout here. adaptScreen "1"
// takes the window size over width and height, while "0" keeps 1x2.
TEST_F(ContainerReaderOlderFormsTest, BinaryAdaptScreenTakesTheWindowSize) {
  auto* panel = kite::ui::Layout::create();
  applyBinary(editor::PageViewReader::getInstance(), panel, R"({"adaptScreen": "1", "width": "1", "height": "2"})");
  EXPECT_EQ(panel->getContentSize(), kite::Director::getInstance()->getWinSize());
  auto* other = kite::ui::Layout::create();
  applyBinary(editor::PageViewReader::getInstance(), other, R"({"adaptScreen": "0", "width": "1", "height": "2"})");
  EXPECT_EQ(other->getContentSize(), kite::Size(1, 2));
}

TEST_F(ContainerReaderOlderFormsTest, BinaryScrollAndListViewKeys) {
  // A dimension given alone keeps 200 for the other, giving 300x200 and 200x400. The empty case
  // keeps the direction 1 and gravity 5 of a ListView from create(). The JSON form's empty object
  // gives 2 and 3 instead.
  const ViewCase cases[] = {
      // A dimension the node does not give is 200.
      {editor::ScrollViewReader::getInstance(), false, R"({"innerWidth": "300"})",
       "inner 300x200 direction 1 bounce 0"},
      {editor::ScrollViewReader::getInstance(), false,
       R"({"innerHeight": "400", "direction": "2", "bounceEnable": "1"})", "inner 200x400 direction 2 bounce 1"},
      {editor::ListViewReader::getInstance(), true, R"({"direction": "2", "gravity": "5", "itemMargin": "7.5"})",
       "inner 200x200 direction 2 bounce 0 direction 2 gravity 5 margin 7.5"},
      // Without keys the list keeps its own direction and gravity.
      {editor::ListViewReader::getInstance(), true, "{}",
       "inner 200x200 direction 1 bounce 0 direction 1 gravity 5 margin 0"},
  };
  // The same cases helper as the JSON test, with values passed as binary strings.
  expectViewStates(applyBinary, cases);
}

}  // namespace container_reader_older_forms_test
