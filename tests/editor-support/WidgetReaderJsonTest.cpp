// The older JSON export through the widget, button and image-view readers.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>

#include "WidgetReaderTestSupport.h"
#include "editor-support/ButtonReader.h"
#include "editor-support/GUIReader.h"
#include "editor-support/ImageViewReader.h"
#include "editor-support/WidgetReader.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Scale9Sprite.h"

namespace widget_reader_json_test {

using widget_reader_test::parameterState;
using widget_reader_test::widgetState;

class WidgetReaderJsonTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  void TearDown() override {
    // GUIReader is a single shared instance, so a file path set by one test would stay in force
    // for every later test; GUIReaderTest below expects it to be empty when it starts.
    editor::GUIReader::getInstance()->setFilePath("");
    WidgetReaderFixture::TearDown();
  }

  // The reader's JSON pass; the base reader's own pass leaves colours to
  // the readers, so for it they are applied after.
  static void apply(editor::WidgetReader* reader, kite::ui::Widget* widget, const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str());
    // A malformed test string stops this helper before any reader runs, and the failure message
    // shows the JSON.
    ASSERT_FALSE(document.HasParseError()) << json;
    reader->setPropsFromJsonDictionary(widget, document);
    // The check compares pointers, so only the base WidgetReader singleton gets the extra colour
    // pass; ButtonReader and ImageViewReader are different objects and must set colours in their
    // own pass, which the shared-state test below relies on.
    if (reader == editor::WidgetReader::getInstance()) reader->setColorPropsFromJsonDictionary(widget, document);
  }
};

TEST_F(WidgetReaderJsonTest, EveryReaderLeavesTheSharedPartInTheSameFinalState) {
  // Every shared key is set away from its default, and layoutParameter type 2 asks for a relative
  // parameter.
  const std::string json = R"({"ignoreSize": false, "sizeType": 0, "positionType": 0, "sizePercentX": 0.5,
      "sizePercentY": 0.25, "positionPercentX": 0.1, "positionPercentY": 0.2, "width": 40, "height": 30, "tag": 3,
      "actiontag": 7, "touchAble": true, "name": "w", "x": 10, "y": 20, "scaleX": 2, "scaleY": 0.5,
      "visible": false, "ZOrder": 4, "opacity": 128, "colorR": 10, "colorG": 20, "colorB": 30,
      "anchorPointX": 0.25, "anchorPointY": 0.75, "flipX": true, "flipY": false,
      "layoutParameter": {"type": 2, "relativeName": "me", "relativeToName": "other", "align": 3,
                          "marginLeft": 1, "marginTop": 2, "marginRight": 3, "marginDown": 4}})";
  // The colour (10, 20, 30) is expected from the Button and ImageView readers too, although apply
  // runs the colour pass explicitly only for the base reader.
  const std::string expected =
      "name 'w' pos (10, 20) scale (2, 0.5) skew (0, 0) anchor (0.25, 0.75) z 4 visible 0 size (40, 30) opacity 128 "
      "colour (10, 20, 30) tag 3 cascade 0 0 extension none; no layout | flip 1 0 ignore 0 touch 1 action 7 "
      "callback '' '' percent size (0.5, 0.25) position (0.1, 0.2)";
  // Each row pairs a reader singleton with a fresh widget of the class that reader handles.
  const struct {
    editor::WidgetReader* reader;
    kite::ui::Widget* widget;
  } readers[] = {
      {editor::WidgetReader::getInstance(), kite::ui::Widget::create()},
      {editor::ButtonReader::getInstance(), kite::ui::Button::create()},
      {editor::ImageViewReader::getInstance(), kite::ui::ImageView::create()},
  };
  for (const auto& row : readers) {
    apply(row.reader, row.widget, json);
    // The widget's description in the failure message shows which class went wrong.
    EXPECT_EQ(widgetState(row.widget), expected) << row.widget->getDescription();
    // The margins come from marginLeft, marginTop, marginRight and marginDown, in that order.
    EXPECT_EQ(parameterState(row.widget), "relative 'me' to 'other' align 3 margin 1 2 3 4")
        << row.widget->getDescription();
  }
}

TEST_F(WidgetReaderJsonTest, SharedKeysEdgeCases) {
  const kite::Size window = kite::Director::getInstance()->getWinSize();
  // Among the layout cases, type 1 gives a linear parameter with gravity and margins, type 2 gives
  // a relative one whose absent names read empty and whose absent align and margins read 0, and
  // type 3 gives no parameter at all.
  const struct {
    const char* json;
    std::function<void(kite::ui::Widget*)> check;
  } cases[] = {
      {R"({"adaptScreen": true, "width": 1, "height": 2})",
       [&](kite::ui::Widget* w) { EXPECT_EQ(w->getContentSize(), window); }},
      {R"({"adaptScreen": false, "width": 1, "height": 2})",
       [](kite::ui::Widget* w) { EXPECT_EQ(w->getContentSize(), kite::Size(1, 2)); }},
      {R"({"width": 1, "height": 2})", [](kite::ui::Widget* w) { EXPECT_EQ(w->getContentSize(), kite::Size(1, 2)); }},
      // The widget starts hidden, coloured, anchored at (0.3, 0.6) and at opacity 9.
      {R"({})",
       [](kite::ui::Widget* w) {
         // With no keys, the visibility, anchor and opacity set before apply survive, and the name
         // stays "default". The colour pass still resets (1, 2, 3) to white.
         EXPECT_FALSE(w->isVisible());
         EXPECT_EQ(w->getColor(), kite::Color3B::WHITE);
         EXPECT_EQ(w->getAnchorPoint(), kite::Vec2(0.3f, 0.6f));
         EXPECT_EQ(w->getOpacity(), 9);
         EXPECT_EQ(w->getName(), "default");
         EXPECT_EQ(parameterState(w), "none");
       }},
      {R"({"visible": 1, "name": null, "opacity": 300})",
       [](kite::ui::Widget* w) {
         // An integer 1 is not taken as a boolean, so the widget stays hidden, and a null name is
         // skipped. Opacity 300 wraps to 300 & 0xFF = 44.
         EXPECT_FALSE(w->isVisible());
         EXPECT_EQ(w->getName(), "default");
         EXPECT_EQ(w->getOpacity(), 300 & 0xFF);
       }},
      {R"({"visible": true, "name": "", "anchorPointY": 0.9, "colorG": 7})",
       [](kite::ui::Widget* w) {
         // An empty name still replaces "default". anchorPointY alone keeps the old X of 0.3.
         // colorG alone gives (255, 7, 255): the absent channels read as 255, not as the earlier 1
         // and 3.
         EXPECT_TRUE(w->isVisible());
         EXPECT_EQ(w->getName(), "");
         EXPECT_EQ(w->getAnchorPoint(), kite::Vec2(0.3f, 0.9f));
         EXPECT_EQ(w->getColor(), kite::Color3B(255, 7, 255));
       }},
      {R"({"layoutParameter": {"type": 1, "gravity": 2, "marginDown": 5}})",
       [](kite::ui::Widget* w) { EXPECT_EQ(parameterState(w), "linear gravity 2 margin 0 0 0 5"); }},
      {R"({"layoutParameter": {"type": 3, "gravity": 2}})",
       [](kite::ui::Widget* w) { EXPECT_EQ(parameterState(w), "none"); }},
      {R"({"layoutParameter": {"type": 2}})",
       [](kite::ui::Widget* w) { EXPECT_EQ(parameterState(w), "relative '' to '' align 0 margin 0 0 0 0"); }},
  };
  for (const auto& c : cases) {
    // A fresh widget for each case, set away from its defaults so every check shows whether an
    // absent key keeps or overwrites the old value.
    kite::ui::Widget* widget = kite::ui::Widget::create();
    widget->setVisible(false);
    widget->setColor(kite::Color3B(1, 2, 3));
    widget->setAnchorPoint(kite::Vec2(0.3f, 0.6f));
    widget->setOpacity(9);
    apply(editor::WidgetReader::getInstance(), widget, c.json);
    SCOPED_TRACE(c.json);
    c.check(widget);
  }
}

TEST_F(WidgetReaderJsonTest, ButtonImagesTitleAndNineSlice) {
  // Image paths in the JSON resolve against this directory; TearDown clears it again.
  editor::GUIReader::getInstance()->setFilePath(dir.path());
  auto* button = kite::ui::Button::create();
  button->setTitleText("kept");
  // Normal image as a file, pressed image with resourceType 1 as a sprite frame name, disabled
  // image with an empty path, a null text, and only scale9Width of the two nine-slice sizes.
  apply(editor::ButtonReader::getInstance(), button, R"({"normalData": {"path": "red.png", "resourceType": 0},
      "pressedData": {"path": "green.png", "resourceType": 1}, "disabledData": {"path": "", "resourceType": 0},
      "text": null, "scale9Enable": true, "capInsetsX": 1, "capInsetsY": 1, "capInsetsWidth": 2,
      "capInsetsHeight": 2, "scale9Width": 50})");
  // red.png read as a file gives 8x8; the pressed renderer below got green.png as a frame, 6x6.
  EXPECT_EQ(button->getNormalTextureSize(), kite::Size(8, 8));
  EXPECT_EQ(button->getRendererClicked()->getContentSize(), kite::Size(6, 6));
  // A null text leaves the title set before apply.
  EXPECT_EQ(button->getTitleText(), "kept");
  // With no font keys, the test expects size 14 and a white title.
  EXPECT_EQ(button->getTitleFontSize(), 14.0f);
  EXPECT_EQ(button->getTitleColor(), kite::Color3B::WHITE);
  EXPECT_EQ(button->getCapInsetsNormalRenderer(), kite::Rect(1, 1, 2, 2));
  // Only both nine-slice sizes together set the size.
  EXPECT_NE(button->getContentSize().width, 50.0f);

  // Second pass on the same button: title keys, and both nine-slice sizes this time.
  apply(editor::ButtonReader::getInstance(), button,
        R"({"text": "Go", "fontSize": 20, "textColorR": 1, "textColorG": 2, "textColorB": 3, "scale9Enable": true,
            "scale9Width": 50, "scale9Height": 40})");
  EXPECT_EQ(button->getTitleText(), "Go");
  EXPECT_EQ(button->getTitleFontSize(), 20.0f);
  EXPECT_EQ(button->getTitleColor(), kite::Color3B(1, 2, 3));
  EXPECT_EQ(button->getContentSize(), kite::Size(50, 40));
}

TEST_F(WidgetReaderJsonTest, ImageViewPathAndNineSliceDefaults) {
  editor::GUIReader::getInstance()->setFilePath(dir.path());
  auto* image = kite::ui::ImageView::create();
  // Nine-slice is switched on with no insets or size keys; the expectations below show what the
  // reader fills in.
  apply(editor::ImageViewReader::getInstance(), image,
        R"({"fileNameData": {"path": "red.png", "resourceType": 0}, "scale9Enable": true})");
  EXPECT_EQ(image->getVirtualRendererSize(), kite::Size(8, 8));
  EXPECT_EQ(image->getContentSize(), kite::Size(80, 80));
  EXPECT_EQ(image->getCapInsets(), kite::Rect(0, 0, 1, 1));

  // Three ways of giving no image: an empty path, a data object without a path, and no data object
  // at all.
  for (const char* json : {R"({"fileNameData": {"path": "", "resourceType": 0}})", R"({"fileNameData": {}})", "{}"}) {
    auto* empty = kite::ui::ImageView::create();
    apply(editor::ImageViewReader::getInstance(), empty, json);
    EXPECT_EQ(empty->getVirtualRendererSize(), kite::Size()) << json;
    // Nine-slice also stays off, since none of these strings has scale9Enable.
    EXPECT_FALSE(empty->isScale9Enabled()) << json;
  }
}

// This is a plain test without the fixture, so it has to restore the empty path itself at the end.
TEST(GUIReaderTest, FilePathStartsEmptyAndIsKept) {
  editor::GUIReader* reader = editor::GUIReader::getInstance();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->getFilePath(), "");
  reader->setFilePath("ui/");
  EXPECT_EQ(editor::GUIReader::getInstance()->getFilePath(), "ui/");
  reader->setFilePath("");
}

}  // namespace widget_reader_json_test
