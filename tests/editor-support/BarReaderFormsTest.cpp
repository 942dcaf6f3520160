// The loading-bar and slider readers in the editor's XML and the older JSON
// and binary exports: their defaults, percents and sizes.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>

#include "WidgetReaderTestSupport.h"
#include "base/Director.h"
#include "editor-support/GUIReader.h"
#include "editor-support/LoadingBarReader.h"
#include "editor-support/SliderReader.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"

namespace bar_reader_forms_test {

using widget_reader_test::applyBinary;
using widget_reader_test::applyJson;
using widget_reader_test::ConvertedXml;
using widget_reader_test::storedField;
using Direction = kite::ui::LoadingBar::Direction;

// Tests here point the shared GUIReader singleton at dir.path(); TearDown puts its path back to
// empty before the base fixture's own teardown, so a later test does not inherit the folder.
class BarReaderFormsTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  void TearDown() override {
    editor::GUIReader::getInstance()->setFilePath("");
    WidgetReaderFixture::TearDown();
  }
};

// Wraps attributes and child elements in one AbstractNodeData element, the form the XML readers
// are given; for example element(R"(ProgressInfo="30")") yields <AbstractNodeData
// ProgressInfo="30"></AbstractNodeData>, and empty attributes leave only a trailing space after
// the tag name.
std::string element(const std::string& attributes, const std::string& children = "") {
  return "<AbstractNodeData " + attributes + ">" + children + "</AbstractNodeData>";
}

// Each case turns one element into an options table and reports its fields as values or as absent;
// text that is not a number is read as its leading digits or as 0 and still stored ("abc" gives 0,
// "7x" gives 7), an empty ProgressType and "Right_To_Left" both store direction 1 while
// "Left_To_Right" stores nothing, DisplayState "true" stores 0 while "True" stores nothing, and a
// percent of 80 for the bar or 50 for the slider is not kept in the table.
TEST_F(BarReaderFormsTest, XmlScalarsAndTheirLeftOutDefaults) {
  using LoadingBarOptions = flatbuffers::LoadingBarOptions;
  using SliderOptions = flatbuffers::SliderOptions;
  // The reader name picks both the reader ConvertedXml runs and the options type the loop reads
  // back; expected spells the fields in the order the loop builds its string.
  const struct {
    const char* reader;
    std::string xml;
    std::string expected;
  } cases[] = {
      {"LoadingBarReader", element(""), "percent absent direction absent"},
      {"LoadingBarReader", element(R"(ProgressInfo="abc" ProgressType="Left_To_Right")"),
       "percent 0 direction absent"},
      {"LoadingBarReader", element(R"(ProgressInfo="30" ProgressType="")"), "percent 30 direction 1"},
      {"LoadingBarReader", element(R"(ProgressInfo="80" ProgressType="Right_To_Left")"),
       "percent absent direction 1"},
      {"SliderReader", element(""), "percent 0 display absent"},
      {"SliderReader", element(R"(PercentInfo="50" DisplayState="True")"), "percent absent display absent"},
      {"SliderReader", element(R"(PercentInfo="7x" DisplayState="true")"), "percent 7 display 0"},
  };
  for (const auto& c : cases) {
    const ConvertedXml converted(c.reader, c.xml);
    std::string state;
    if (std::string(c.reader) == "LoadingBarReader") {
      const auto* options = converted.as<LoadingBarOptions>();
      // storedField gives the word absent when the table lacks the field and the value otherwise,
      // which is how "percent 0" and "percent absent" differ in the expectations.
      state = "percent " + storedField(options, LoadingBarOptions::VT_PERCENT, options->percent()) + " direction " +
              storedField(options, LoadingBarOptions::VT_DIRECTION, options->direction());
    } else {
      const auto* options = converted.as<SliderOptions>();
      state = "percent " + storedField(options, SliderOptions::VT_PERCENT, options->percent()) + " display " +
              storedField(options, SliderOptions::VT_DISPLAYSTATE, options->displayState());
    }
    // The reader and XML in the message identify the failing case, since the cases carry no
    // labels.
    EXPECT_EQ(state, c.expected) << c.reader << " " << c.xml;
  }
}

// Of the two bar images the later PlistSubImage one replaces the Normal one: it is stored with
// resource type 1 and its Plist name lands in the converted sheets list.
TEST_F(BarReaderFormsTest, XmlImagesGoToTheirSlotsAndFramesAddTheirSheet) {
  const ConvertedXml bar("LoadingBarReader", element("", R"(<ImageFileData Type="Normal" Path="red.png" />
      <ImageFileData Type="PlistSubImage" Path="green.png" Plist="ui.plist" />)"));
  const auto* barOptions = bar.as<flatbuffers::LoadingBarOptions>();
  ASSERT_NE(barOptions->textureData(), nullptr);
  EXPECT_EQ(barOptions->textureData()->path()->str(), "green.png");
  EXPECT_EQ(barOptions->textureData()->resourceType(), 1);
  EXPECT_EQ(bar.sheets, std::vector<std::string>{"ui.plist"});

  // Each slider element name fills one slot: BackGroundData the bar file, then ball normal,
  // pressed and disabled, then progress bar; reading the slots in that order must give "abcde",
  // the unknown Other element fills none, and with no Plist attribute nothing reaches sheets.
  const ConvertedXml slider("SliderReader", element("", R"(<BackGroundData Path="a" /><BallNormalData Path="b" />
      <BallPressedData Path="c" /><BallDisabledData Path="d" /><ProgressBarData Path="e" /><Other Path="x" />)"));
  const auto* options = slider.as<flatbuffers::SliderOptions>();
  std::string paths;
  for (const flatbuffers::ResourceData* image : {options->barFileNameData(), options->ballNormalData(),
                                                 options->ballPressedData(), options->ballDisabledData(),
                                                 options->progressBarData()}) {
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->plistFile(), nullptr);  // both strings always written
    paths += image->path()->str();
  }
  EXPECT_EQ(paths, "abcde");
  EXPECT_TRUE(slider.sheets.empty());
}

TEST_F(BarReaderFormsTest, XmlSliderConvertsAndApplies) {
  // DisplayState False must leave the slider both dimmed and disabled, the Size child becomes its
  // content size, and percent 40 passes through the table into the widget.
  const ConvertedXml converted(
      "SliderReader", element(R"(PercentInfo="40" DisplayState="False")",
                              "<Size X=\"100\" Y=\"10\" /><BallNormalData Path=\"" + bluePath + "\" />"));
  // createNodeWithFlatBuffers returns a plain node; the cast is null if the reader made anything
  // other than a Slider, which the next assertion catches.
  auto* slider = dynamic_cast<kite::ui::Slider*>(
      editor::SliderReader::getInstance()->createNodeWithFlatBuffers(converted.table()));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->getPercent(), 40);
  EXPECT_FALSE(slider->isBright());
  EXPECT_FALSE(slider->isEnabled());
  EXPECT_EQ(slider->getContentSize(), kite::Size(100, 10));
}

TEST_F(BarReaderFormsTest, JsonPercentAndSizeRules) {
  // Insets are kept within the bar's image.
  editor::GUIReader::getInstance()->setFilePath(dir.path());
  // A missing percent reads as 100 in both cases that omit it; width and height set the size only
  // where given and otherwise it stays 0 by 0; scale-9 with no cap insets ends with (0, 0, 1, 1),
  // and given insets are kept as written.
  const struct {
    const char* what;
    const char* json;
    float percent;
    kite::Size size;
    kite::Rect insets;
  } bars[] = {
      // Its own size wins over the window size of "adaptScreen".
      {"bare, adapting", R"({"adaptScreen": true, "ignoreSize": false, "textureData": {"path": "red.png"}})", 100,
       kite::Size(0, 0), kite::Rect()},
      {"scale-9 without insets",
       R"({"textureData": {"path": "red.png"}, "scale9Enable": true, "width": 40, "height": 8, "percent": 30})", 30,
       kite::Size(40, 8), kite::Rect(0, 0, 1, 1)},
      {"scale-9 with insets",
       R"({"textureData": {"path": "red.png"}, "scale9Enable": true, "capInsetsX": 1, "capInsetsY": 2,
           "capInsetsWidth": 3, "capInsetsHeight": 4})",
       100, kite::Size(0, 0), kite::Rect(1, 2, 3, 4)},
  };
  for (const auto& c : bars) {
    auto* bar = kite::ui::LoadingBar::create();
    applyJson(editor::LoadingBarReader::getInstance(), bar, c.json);
    EXPECT_FLOAT_EQ(bar->getPercent(), c.percent) << c.what;
    EXPECT_EQ(bar->getContentSize(), c.size) << c.what;
    EXPECT_EQ(bar->getCapInsets(), c.insets) << c.what;
  }
  // A direction of 1 in the JSON maps to RIGHT.
  auto* right = kite::ui::LoadingBar::create();
  applyJson(editor::LoadingBarReader::getInstance(), right, R"({"direction": 1})");
  EXPECT_EQ(right->getDirection(), Direction::RIGHT);

  // For sliders a missing percent reads as 0; with scale-9 on the width follows length, which
  // gives 290 when absent even though width is 10, and without scale-9 length is ignored and width
  // 10 is kept.
  const struct {
    const char* what;
    const char* json;
    int percent;
    float width;
  } sliders[] = {
      {"scale-9 without length", R"({"scale9Enable": true, "width": 10, "percent": 20})", 20, 290},
      {"scale-9 with length", R"({"scale9Enable": true, "length": 120})", 0, 120},
      {"length without scale-9", R"({"width": 10, "length": 120, "percent": 60})", 60, 10},
  };
  for (const auto& c : sliders) {
    auto* slider = kite::ui::Slider::create();
    // Turning off content adaptation lets the size the reader sets stand, so the width checks
    // below see it.
    slider->ignoreContentAdaptWithSize(false);
    applyJson(editor::SliderReader::getInstance(), slider, c.json);
    EXPECT_EQ(slider->getPercent(), c.percent) << c.what;
    EXPECT_EQ(slider->getContentSize().width, c.width) << c.what;
  }
}

// Both images come from dir, where red.png gives an 8 by 8 renderer; the slider's renderer size
// follows its bar image, while its progress image is given resource type 1, the sheet-frame kind.
TEST_F(BarReaderFormsTest, JsonImagesLoadFromTheLoaderFolder) {
  editor::GUIReader::getInstance()->setFilePath(dir.path());
  auto* bar = kite::ui::LoadingBar::create();
  applyJson(editor::LoadingBarReader::getInstance(), bar, R"({"textureData": {"path": "red.png"}})");
  EXPECT_EQ(bar->getVirtualRendererSize(), kite::Size(8, 8));
  auto* slider = kite::ui::Slider::create();
  applyJson(editor::SliderReader::getInstance(), slider,
            R"({"barFileNameData": {"path": "red.png"}, "progressBarData": {"path": "green.png", "resourceType": 1}})");
  EXPECT_EQ(slider->getVirtualRendererSize(), kite::Size(8, 8));
}

// The binary form carries every value as a string; each bar starts at percent 42.7 with insets (9,
// 9, 9, 9), scale-9 without insets ends with an empty rect, and a direction of "1" gives RIGHT
// while none leaves LEFT.
TEST_F(BarReaderFormsTest, BinaryPercentAndSizeRules) {
  editor::GUIReader::getInstance()->setFilePath(dir.path());
  const struct {
    const char* what;
    const char* json;
    float percent;
    kite::Rect insets;
    Direction direction;
  } bars[] = {
      // No "percent": the current one, truncated.
      {"bare", "{}", 42, kite::Rect(), Direction::LEFT},
      {"scale-9 without insets", R"({"scale9Enable": "1", "percent": "30", "direction": "1"})", 30, kite::Rect(),
       Direction::RIGHT},
      {"scale-9 with insets",
       R"({"textureData": {"path": "red.png", "plistFile": "", "resourceType": "0"}, "scale9Enable": "1",
           "capInsetsX": "1", "capInsetsY": "2", "capInsetsWidth": "3", "capInsetsHeight": "4"})",
       42, kite::Rect(1, 2, 3, 4), Direction::LEFT},
  };
  for (const auto& c : bars) {
    auto* bar = kite::ui::LoadingBar::create();
    bar->setPercent(42.7f);
    bar->setCapInsets(kite::Rect(9, 9, 9, 9));
    applyBinary(editor::LoadingBarReader::getInstance(), bar, c.json);
    EXPECT_FLOAT_EQ(bar->getPercent(), c.percent) << c.what;
    // Insets are compared only where scale-9 came on, since the bare case never enables it.
    if (bar->isScale9Enabled()) {
      EXPECT_EQ(bar->getCapInsets(), c.insets) << c.what;
    }
    EXPECT_EQ(bar->getDirection(), c.direction) << c.what;
  }
  // An image entry with an empty plistFile and resource type "0" loads red.png from dir, giving
  // the 8 by 8 renderer size.
  auto* imaged = kite::ui::LoadingBar::create();
  applyBinary(editor::LoadingBarReader::getInstance(), imaged,
              R"({"textureData": {"path": "red.png", "plistFile": "", "resourceType": "0"}})");
  EXPECT_EQ(imaged->getVirtualRendererSize(), kite::Size(8, 8));

  // Each slider starts at percent 33, which stays when the table has no percent, unlike the JSON
  // form where it becomes 0; scale-9 with no length leaves a width of 0, and without scale-9
  // length is ignored and width 50 is kept.
  const struct {
    const char* what;
    const char* json;
    int percent;
    float width;
  } sliders[] = {
      {"scale-9 without length", R"({"scale9Enable": "1"})", 33, 0},
      // The end step's recorded size comes after the length and has the last word.
      {"scale-9 with length and width", R"({"scale9Enable": "1", "length": "120", "width": "80", "percent": "10"})",
       10, 80},
      {"length without scale-9", R"({"length": "120", "width": "50"})", 33, 50},
  };
  for (const auto& c : sliders) {
    auto* slider = kite::ui::Slider::create();
    slider->ignoreContentAdaptWithSize(false);
    slider->setPercent(33);
    applyBinary(editor::SliderReader::getInstance(), slider, c.json);
    EXPECT_EQ(slider->getPercent(), c.percent) << c.what;
    EXPECT_EQ(slider->getContentSize().width, c.width) << c.what;
  }
  // The renderer size follows the bar image red.png even though a ball image is given too.
  auto* slider = kite::ui::Slider::create();
  applyBinary(editor::SliderReader::getInstance(), slider,
              R"({"barFileNameData": {"path": "red.png", "plistFile": "", "resourceType": "0"},
                  "ballNormalData": {"path": "green.png"}})");
  EXPECT_EQ(slider->getVirtualRendererSize(), kite::Size(8, 8));
}

}  // namespace bar_reader_forms_test
