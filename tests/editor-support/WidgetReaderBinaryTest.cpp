// The older binary export (containers encoded from JSON text) through the
// widget, button and image-view readers.
#include <gtest/gtest.h>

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

namespace widget_reader_binary_test {

using widget_reader_test::BinaryOptions;
using widget_reader_test::parameterState;
using widget_reader_test::widgetState;

class WidgetReaderBinaryTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  void TearDown() override {
    editor::GUIReader::getInstance()->setFilePath("");
    WidgetReaderFixture::TearDown();
  }

  static void apply(editor::WidgetReader* reader, kite::ui::Widget* widget, const std::string& json) {
    BinaryOptions options(json);
    reader->setPropsFromBinary(widget, options.loader(), options.root());
  }
};

// A reader whose adapt-screen flag is on, as the panel reader sets it.
class AdaptingReader : public editor::WidgetReader {
 public:
  AdaptingReader() { _isAdaptScreen = true; }
};

// All 29 common keys; numbers and booleans as the export writes them.
const char* const kEveryKey = R"({"ignoreSize": "0", "sizeType": "0", "positionType": "0", "sizePercentX": "0.5",
    "sizePercentY": "0.25", "positionPercentX": "0.1", "positionPercentY": "0.2", "width": "40", "height": "30",
    "tag": "3", "actiontag": "7", "touchAble": "1", "name": "w", "x": "10", "y": "20", "scaleX": "2",
    "scaleY": "0.5", "rotation": "0", "visible": "0", "ZOrder": "4",
    "layoutParameter": {"type": "2", "relativeName": "me", "relativeToName": "other", "align": "3",
                        "marginLeft": "1", "marginTop": "2", "marginRight": "3", "marginDown": "4", "gravity": "1"},
    "opacity": "128", "colorR": "10", "colorG": "20", "colorB": "30", "flipX": "1", "flipY": "0",
    "anchorPointX": "0.25", "anchorPointY": "0.75", "unknown": "9"})";

// The final state with the columns the base pass and the readers' passes
// set differently filled in.
std::string everyKeyState(const char* anchor, const char* opacityAndColour, const char* flips) {
  return std::string("name 'w' pos (10, 20) scale (2, 0.5) skew (0, 0) anchor ") + anchor +
         " z 4 visible 0 size (40, 30) opacity " + opacityAndColour +
         " tag 3 cascade 0 0 extension none; no layout | flip " + flips +
         " ignore 0 touch 1 action 7 callback '' '' percent size (0.5, 0.25) position (0.1, 0.2)";
}

TEST_F(WidgetReaderBinaryTest, BaseKnowsTheCommonKeysAndTheReadersTheExtendedOnes) {
  const struct {
    editor::WidgetReader* reader;
    kite::ui::Widget* widget;
    std::string expected;
  } readers[] = {
      // The base pass leaves opacity, anchor and flips as the widget had them, and the colour white.
      {editor::WidgetReader::getInstance(), kite::ui::Widget::create(),
       everyKeyState("(0.5, 0.5)", "255 colour (255, 255, 255)", "0 0")},
      {editor::ButtonReader::getInstance(), kite::ui::Button::create(),
       everyKeyState("(0.25, 0.75)", "128 colour (10, 20, 30)", "1 0")},
      {editor::ImageViewReader::getInstance(), kite::ui::ImageView::create(),
       everyKeyState("(0.25, 0.75)", "128 colour (10, 20, 30)", "1 0")},
  };
  for (const auto& row : readers) {
    apply(row.reader, row.widget, kEveryKey);
    EXPECT_EQ(widgetState(row.widget), row.expected) << row.widget->getDescription();
    EXPECT_EQ(parameterState(row.widget), "relative 'me' to 'other' align 3 margin 1 2 3 4");
  }
}

TEST_F(WidgetReaderBinaryTest, CommonKeysEdgeCases) {
  const struct {
    const char* json;
    std::function<void(kite::ui::Widget*)> check;
  } cases[] = {
      {R"({"touchAble": "true", "visible": "2", "flipX": "true", "ignoreSize": "1"})",
       [](kite::ui::Widget* w) {
         EXPECT_FALSE(w->isTouchEnabled());
         EXPECT_FALSE(w->isVisible());
         EXPECT_FALSE(w->isFlippedX());
         EXPECT_TRUE(w->isIgnoreContentAdaptWithSize());
       }},
      {R"({"name": "", "opacity": "300", "colorR": "-1", "colorG": "abc"})",
       [](kite::ui::Widget* w) {
         EXPECT_EQ(w->getName(), "default");
         EXPECT_EQ(w->getOpacity(), 300 & 0xFF);
         EXPECT_EQ(w->getColor(), kite::Color3B(255, 0, 255));
       }},
      {R"({"layoutParameter": {"gravity": "2", "marginLeft": "10"}})",
       [](kite::ui::Widget* w) { EXPECT_EQ(parameterState(w), "none"); }},
      {R"({"layoutParameter": {"type": "1", "relativeToName": "other", "marginLeft": "10"}})",
       [](kite::ui::Widget* w) { EXPECT_EQ(parameterState(w), "linear gravity 0 margin 10 0 0 0"); }},
      {R"({"layoutParameter": {"type": "2", "relativeToName": "other", "marginLeft": "10"}})",
       [](kite::ui::Widget* w) { EXPECT_EQ(parameterState(w), "relative '' to 'other' align 0 margin 10 0 0 0"); }},
      // Values of the whole pass are recorded and applied at the end, the last key winning.
      {R"({"x": "1", "x": "5", "adaptScreen": "1", "width": "7"})",
       [](kite::ui::Widget* w) {
         EXPECT_EQ(w->getPosition().x, 5.0f);
         EXPECT_EQ(w->getContentSize().width, 7.0f);
       }},
  };
  for (const auto& c : cases) {
    kite::ui::Button* widget = kite::ui::Button::create();
    widget->ignoreContentAdaptWithSize(false);
    apply(editor::ButtonReader::getInstance(), widget, c.json);
    SCOPED_TRACE(c.json);
    c.check(widget);
  }
}

TEST_F(WidgetReaderBinaryTest, SizeAndPercentsCarryOverToTheNextWidgetOfTheSameReader) {
  editor::ImageViewReader* reader = editor::ImageViewReader::getInstance();
  kite::ui::ImageView* first = kite::ui::ImageView::create();
  first->ignoreContentAdaptWithSize(false);
  apply(reader, first, R"({"width": "200", "height": "50", "sizePercentX": "0.5", "x": "3"})");
  kite::ui::ImageView* second = kite::ui::ImageView::create();
  second->ignoreContentAdaptWithSize(false);
  second->setPosition(kite::Vec2(9, 9));
  apply(reader, second, R"({"name": "second"})");
  EXPECT_EQ(second->getContentSize(), kite::Size(200, 50));
  EXPECT_EQ(second->getSizePercent().x, 0.5f);
  // The position is renewed from the widget each time.
  EXPECT_EQ(second->getPosition(), kite::Vec2(9, 9));
}

TEST_F(WidgetReaderBinaryTest, AdaptScreenFlagTakesTheWindowSize) {
  AdaptingReader reader;
  kite::ui::Widget* widget = kite::ui::Widget::create();
  // A widget ignoring its custom size keeps its own whatever the flag says.
  widget->ignoreContentAdaptWithSize(false);
  apply(&reader, widget, R"({"width": "1", "height": "2"})");
  EXPECT_EQ(widget->getContentSize(), kite::Director::getInstance()->getWinSize());
}

TEST_F(WidgetReaderBinaryTest, ButtonKeysAndItsNineSliceSize) {
  editor::GUIReader::getInstance()->setFilePath(dir.path());
  auto* button = kite::ui::Button::create();
  apply(editor::ButtonReader::getInstance(), button, R"({"scale9Enable": "1",
      "normalData": {"path": "red.png", "plistFile": "", "resourceType": "0"},
      "pressedData": {"path": "green.png", "plistFile": "ui.plist", "resourceType": "1"},
      "disabledData": {"path": "ab", "plistFile": "", "resourceType": "0"},
      "text": "Go", "fontSize": "18", "fontName": "Sans", "textColorR": "1", "textColorG": "258",
      "capInsetsX": "1", "capInsetsY": "1", "capInsetsWidth": "2", "capInsetsHeight": "3", "width": "9"})");
  EXPECT_EQ(button->getNormalTextureSize(), kite::Size(8, 8));
  EXPECT_EQ(button->getRendererClicked()->getContentSize(), kite::Size(6, 6));
  EXPECT_EQ(button->getRendererDisabled()->getContentSize(), kite::Size());  // "ab" is too short a path
  EXPECT_EQ(button->getTitleText(), "Go");
  EXPECT_EQ(button->getTitleFontSize(), 18.0f);
  EXPECT_EQ(button->getTitleFontName(), "Sans");
  EXPECT_EQ(button->getTitleColor(), kite::Color3B(1, 2, 255));
  EXPECT_EQ(button->getCapInsetsNormalRenderer(), kite::Rect(1, 1, 2, 3));
  // Without "scale9Width" and "scale9Height" the nine-slice size is 0 by 0.
  EXPECT_EQ(button->getContentSize(), kite::Size(0, 0));

  apply(editor::ButtonReader::getInstance(), button,
        R"({"scale9Enable": "1", "scale9Width": "30", "scale9Height": "20"})");
  EXPECT_EQ(button->getContentSize(), kite::Size(30, 20));
  // Off again, the button ignores its size as before scale-9 and shows its image's.
  apply(editor::ButtonReader::getInstance(), button, R"({"scale9Enable": "0", "width": "11", "height": "12"})");
  EXPECT_EQ(button->getContentSize(), kite::Size(8, 8));
}

TEST_F(WidgetReaderBinaryTest, ImageViewKeys) {
  editor::GUIReader::getInstance()->setFilePath(dir.path());
  auto* image = kite::ui::ImageView::create();
  apply(editor::ImageViewReader::getInstance(), image, R"({"fileNameData": {"path": "red.png", "plistFile": "",
      "resourceType": "0"}, "scale9Enable": "1", "scale9Width": "30", "scale9Height": "20", "width": "30",
      "height": "20", "capInsetsX": "2", "capInsetsY": "2", "capInsetsWidth": "4", "capInsetsHeight": "4"})");
  EXPECT_EQ(image->getVirtualRendererSize(), kite::Size(8, 8));
  EXPECT_TRUE(image->isScale9Enabled());
  EXPECT_EQ(image->getContentSize(), kite::Size(30, 20));
  EXPECT_EQ(image->getCapInsets(), kite::Rect(2, 2, 4, 4));
}

// A resource entry holds path, sheet and type as its first three children.
// A shorter one must not take its type or path from the records after it.
TEST_F(WidgetReaderBinaryTest, ShortResourceEntriesReadTheirMissingChildrenAsEmpty) {
  const struct {
    const char* what;
    const char* json;
  } cases[] = {
      // Laid out breadth first, the next records hold "1": read as the type, the frame would load.
      {"path only", R"({"normalData": {"path": "green.png"}, "pressedData": {"a": "1", "b": "1", "c": "1"}})"},
      {"no children", R"({"normalData": {}, "pressedData": {"path": "green.png", "b": "1", "c": "1"}})"},
      {"not an object", R"({"normalData": "green.png", "pressedData": {"path": "green.png", "b": "1", "c": "1"}})"},
  };
  for (const auto& c : cases) {
    auto* button = kite::ui::Button::create();
    apply(editor::ButtonReader::getInstance(), button, c.json);
    EXPECT_EQ(button->getNormalTextureSize(), kite::Size()) << c.what;
  }
}

}  // namespace widget_reader_binary_test
