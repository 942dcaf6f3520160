// The .ksb apply of the widget readers, through the
// loader (verify, reader by name, apply) or straight on a prepared widget.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "WidgetReaderTestSupport.h"
#include "editor-support/ButtonReader.h"
#include "editor-support/CheckBoxReader.h"
#include "editor-support/ImageViewReader.h"
#include "editor-support/LoadingBarReader.h"
#include "editor-support/SliderReader.h"
#include "editor-support/WidgetReader.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"

namespace widget_reader_ksb_test {

using widget_reader_test::widgetState;
// The fixture supplies the dir, redPath, bluePath and sheetPath used below.
class WidgetReaderKsbTest : public widget_reader_test::WidgetReaderFixture {};

// The check box's cross image.
struct CheckBoxParts : kite::ui::CheckBox {
  // The member pointer is formed through the derived struct, which may name a protected member.
  // Its type is a pointer to a member of the base, so it can be applied to any CheckBox, not only
  // to CheckBoxParts objects.
  static kite::Sprite* cross(kite::ui::CheckBox* box) { return box->*(&CheckBoxParts::_frontCrossRenderer); }
};

// The slider's ball and its normal image, for reading back where and what they are.
struct SliderParts : kite::ui::Slider {
  // Same technique for the slider's ball node and for its normal-state sprite.
  static kite::Node* ball(kite::ui::Slider* slider) { return slider->*(&SliderParts::_slidBallRenderer); }
  static kite::Sprite* normalBall(kite::ui::Slider* slider) {
    return slider->*(&SliderParts::_slidBallNormalRenderer);
  }
  // What the first frame does before drawing: fit the bars to the size.
  static void fit(kite::ui::Slider* slider) { (slider->*(&SliderParts::adaptRenderers))(); }
};

// Every common option away from its default.
ksbwriter::CommonOptions everyCommonOption() {
  // Start from the writer's defaults and move every shared option.
  ksbwriter::CommonOptions options;
  options.name = "w";
  options.actionTag = 7;
  options.tag = 3;
  options.position = flatbuffers::Position(10, 20);
  options.scale = flatbuffers::Scale(2, 0.5f);
  options.rotationSkew = flatbuffers::RotationSkew(5, 6);
  options.anchorPoint = flatbuffers::AnchorPoint(0.25f, 0.75f);
  // Only the last three components reach the colour, (10, 20, 30); the expected opacity of 128
  // comes from alpha.
  options.color = flatbuffers::Color(9, 10, 20, 30);
  options.alpha = 128;
  options.size = flatbuffers::SizeData(40, 30);
  options.flipX = true;
  options.visible = false;
  options.zOrder = 4;
  options.touchEnabled = true;
  // Stored ignore size is applied and then turned off: loaded widgets keep their size.
  options.ignoreSize = true;
  // customProperty and actionTag end up in the extension component, read back as "extension tag 7
  // 'cp'"; callBackType and callBackName become the callback pair.
  options.customProperty = "cp";
  options.callBackType = "Click";
  options.callBackName = "onTap";
  ksbwriter::LayoutOptions layout;
  // These edge strings read back as "edges 1 2", and the margins as l1 r2 t3 b4.
  layout.horizontalEdge = "LeftEdge";
  layout.verticalEdge = "TopEdge";
  layout.leftMargin = 1;
  layout.rightMargin = 2;
  layout.topMargin = 3;
  layout.bottomMargin = 4;
  options.layout = layout;
  return options;
}

// Builds a one-node tree with the given class name, options and class table, writes it as a
// document and loads it. The dynamic_cast yields null if the root is not a Widget, so callers
// assert on it.
kite::ui::Widget* loadWidget(const std::string& className, const ksbwriter::CommonOptions& options,
                             const ksbwriter::ClassTableWriter& classTable = {}) {
  ksbwriter::TreeNode node;
  node.className = className;
  node.options = options;
  node.classTable = classTable;
  return dynamic_cast<kite::ui::Widget*>(ksb_test::load(ksb_test::document(node)));
}

TEST_F(WidgetReaderKsbTest, EveryReaderLeavesTheSharedPartInTheSameFinalState) {
  // Unlike the JSON path, cascade reads 1 1, the skew is applied, the extension component is
  // present and the percent layout fields are zero. Ignore reads 0 even though true was stored.
  const std::string expected =
      "name 'w' pos (10, 20) scale (2, 0.5) skew (5, 6) anchor (0.25, 0.75) z 4 visible 0 size (40, 30) opacity 128 "
      "colour (10, 20, 30) tag 3 cascade 1 1 extension tag 7 'cp'; percent position 0 0 0 0, percent size 0 0 0 0, "
      "stretch 0 0, edges 1 2, margins l1 r2 t3 b4 | flip 1 0 ignore 0 touch 1 action 7 callback 'Click' 'onTap' "
      "percent size (0, 0) position (0, 0)";
  // Each class gets its own table; an empty argument leaves every field at the writer's default.
  const struct {
    const char* className;
    ksbwriter::ClassTableWriter table;
  } readers[] = {
      {"Widget", {}},
      {"Button", ksbwriter::buttonTable({})},
      {"ImageView", ksbwriter::imageViewTable({})},
      {"LoadingBar", ksbwriter::loadingBarTable({})},
      {"Slider", ksbwriter::sliderTable({})},
      {"CheckBox", ksbwriter::checkBoxTable({})},
  };
  for (const auto& reader : readers) {
    // Options are rebuilt for each row so that no row sees changes made by another.
    kite::ui::Widget* widget = loadWidget(reader.className, everyCommonOption(), reader.table);
    ASSERT_NE(widget, nullptr) << reader.className;
    // The description equal to the class name shows that the loader created the class it looked up
    // by that name.
    EXPECT_EQ(widget->getDescription(), reader.className);
    EXPECT_EQ(widgetState(widget), expected) << reader.className;
  }
}

TEST_F(WidgetReaderKsbTest, AbsentStructuresLeaveWhatTheWidgetHadAndAbsentTextsReadEmpty) {
  ksbwriter::CommonOptions bare;
  bare.name.reset();
  bare.rotationSkew.reset();
  bare.position.reset();
  bare.scale.reset();
  bare.anchorPoint.reset();
  bare.color.reset();
  bare.size.reset();
  bare.frameEvent.reset();
  bare.customProperty.reset();
  // A nonzero action tag makes the new extension component visible in the state string.
  bare.actionTag = 5;
  ksbwriter::TreeNode node;
  node.className = "Widget";
  node.options = bare;
  // The table is applied straight to a prepared widget below, skipping the loader's verify and
  // reader-by-name steps.
  const ksb_test::WrittenOptions table(node);

  // Each value set here either survives or is overwritten, and the expected string below tells
  // which.
  kite::ui::Widget* widget = kite::ui::Widget::create();
  widget->setName("before");
  widget->setPosition(kite::Vec2(5, 6));
  widget->setScale(3);
  widget->setColor(kite::Color3B(1, 2, 3));
  widget->setContentSize(kite::Size(7, 8));
  widget->setCallbackName("old");
  // An extension component already there is replaced, not doubled.
  auto* old = editor::ComExtensionData::create();
  old->setActionTag(99);
  old->setCustomProperty("old");
  widget->addComponent(old);
  // The base reader's flat-buffer pass alone, on the widget that already holds an extension
  // component.
  editor::WidgetReader::getInstance()->setPropsWithFlatBuffers(widget, table.table());
  // Name reads '' because an absent text reads empty, while position, scale, colour and size keep
  // their earlier values. The callback 'old' becomes '', and one extension component with tag 5
  // replaces the old one with tag 99.
  EXPECT_EQ(widgetState(widget),
            "name '' pos (5, 6) scale (3, 3) skew (0, 0) anchor (0, 0) z 0 visible 1 size (7, 8) opacity 255 "
            "colour (1, 2, 3) tag 0 cascade 1 1 extension tag 5 ''; percent position 0 0 0 0, percent size 0 0 0 0, "
            "stretch 0 0, edges 0 0, margins l0 r0 t0 b0 | flip 0 0 ignore 0 touch 0 action 5 "
            "callback '' '' percent size (0, 0) position (0, 0)");
}

// Loads an image by each reader: the button's normal image, the image view's image.
struct ImageReader {
  // Label used in failure messages.
  const char* name;
  // Builds and loads a widget whose only set image is the given resource.
  std::function<kite::ui::Widget*(const ksbwriter::Resource&)> load;
  // Reads the size of the renderer that received that image.
  std::function<kite::Size(kite::ui::Widget*)> imageSize;
};

// Six image slots across five reader classes; the slider appears twice, once for its bar and once
// for its ball.
const ImageReader kImageReaders[] = {
    {"button",
     [](const ksbwriter::Resource& image) {
       ksbwriter::ButtonTable table;
       table.normalData = image;
       return loadWidget("Button", {}, ksbwriter::buttonTable(table));
     },
     [](kite::ui::Widget* widget) { return static_cast<kite::ui::Button*>(widget)->getNormalTextureSize(); }},
    {"image view",
     [](const ksbwriter::Resource& image) {
       ksbwriter::ImageViewTable table;
       table.fileNameData = image;
       return loadWidget("ImageView", {}, ksbwriter::imageViewTable(table));
     },
     [](kite::ui::Widget* widget) { return widget->getVirtualRendererSize(); }},
    {"loading bar",
     [](const ksbwriter::Resource& image) {
       ksbwriter::LoadingBarTable table;
       table.textureData = image;
       return loadWidget("LoadingBar", {}, ksbwriter::loadingBarTable(table));
     },
     [](kite::ui::Widget* widget) { return widget->getVirtualRendererSize(); }},
    {"check box background",
     [](const ksbwriter::Resource& image) {
       ksbwriter::CheckBoxTable table;
       table.backGroundBoxData = image;
       return loadWidget("CheckBox", {}, ksbwriter::checkBoxTable(table));
     },
     [](kite::ui::Widget* widget) { return widget->getVirtualRendererSize(); }},
    {"slider bar",
     [](const ksbwriter::Resource& image) {
       ksbwriter::SliderTable table;
       table.barFileNameData = image;
       return loadWidget("Slider", {}, ksbwriter::sliderTable(table));
     },
     [](kite::ui::Widget* widget) { return widget->getVirtualRendererSize(); }},
    {"slider ball",
     [](const ksbwriter::Resource& image) {
       ksbwriter::SliderTable table;
       table.ballNormalData = image;
       return loadWidget("Slider", {}, ksbwriter::sliderTable(table));
     },
     [](kite::ui::Widget* widget) {
       return SliderParts::normalBall(static_cast<kite::ui::Slider*>(widget))->getContentSize();
     }},
};

TEST_F(WidgetReaderKsbTest, ImagesLoadOnlyWhenTheirFileOrFrameIsThere) {
  // The last Resource field picks a file (0) or a sprite frame looked up by name (1). The "type 2"
  // row shows that any other value loads nothing.
  const struct {
    const char* what;
    ksbwriter::Resource image;
    kite::Size size;
  } cases[] = {
      {"existing file", {redPath, "", 0}, kite::Size(8, 8)},
      {"missing file", {dir / "none.png", "", 0}, kite::Size()},
      {"empty path", {"", "", 0}, kite::Size()},
      {"known frame", {"green.png", sheetPath, 1}, kite::Size(6, 6)},
      // The sheet exists, but this reader never loads one.
      {"frame not in the cache", {"other.png", sheetPath, 1}, kite::Size()},
      {"file named as a frame", {redPath, "", 1}, kite::Size()},
      {"type 2", {redPath, "", 2}, kite::Size()},
  };
  // Every reader is crossed with every case, 6 x 7 = 42 loads, and each load uses a fresh widget.
  for (const ImageReader& reader : kImageReaders) {
    for (const auto& c : cases) {
      kite::ui::Widget* widget = reader.load(c.image);
      ASSERT_NE(widget, nullptr) << reader.name << ", " << c.what;
      EXPECT_EQ(reader.imageSize(widget), c.size) << reader.name << ", " << c.what;
    }
  }
}

TEST_F(WidgetReaderKsbTest, ButtonTitleFontStateAndNineSlice) {
  ksbwriter::ButtonTable table;
  table.normalData = ksbwriter::Resource{redPath, "", 0};
  table.text = "Go";
  table.fontName = "Sans";
  table.fontSize = 20;
  // As with the common colour, the first component is dropped: the title reads (1, 2, 3).
  table.textColor = flatbuffers::Color(0, 1, 2, 3);
  // A font file that does not exist.
  table.fontResource = ksbwriter::Resource{dir / "missing.ttf", "", 0};
  table.outlineEnabled = true;
  // The outline colour comes back as (4, 5, 6, 255): the first stored component ends up as the
  // alpha, in last place.
  table.outlineColor = flatbuffers::Color(255, 4, 5, 6);
  table.outlineSize = 2;
  table.shadowEnabled = true;
  // Shadow is switched on but has no colour, and the check at 429 expects it to stay off.
  table.shadowColor.reset();
  table.scale9Enabled = true;
  table.capInsets = flatbuffers::CapInsets(1, 2, 3, 4);
  table.scale9Size = flatbuffers::SizeData(50, 60);
  table.displayState = false;
  ksbwriter::CommonOptions common;
  // A widget size that nine-slice overrides and plain mode keeps.
  common.size = flatbuffers::SizeData(10, 10);
  auto* button = static_cast<kite::ui::Button*>(loadWidget("Button", common, ksbwriter::buttonTable(table)));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getTitleText(), "Go");
  EXPECT_EQ(button->getTitleColor(), kite::Color3B(1, 2, 3));
  EXPECT_EQ(button->getTitleFontSize(), 20.0f);
  // A missing font file leaves the font name.
  EXPECT_EQ(button->getTitleFontName(), "Sans");
  // The title renderer's effect colour is where the outline colour is read back.
  EXPECT_EQ(button->getTitleRenderer()->getEffectColor(), kite::Color4B(4, 5, 6, 255));
  EXPECT_EQ(button->getTitleRenderer()->getOutlineSize(), 2);
  EXPECT_FALSE(button->getTitleRenderer()->isShadowEnabled());  // no colour stored
  // Shown disabled: no touch reaches it.
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(button->isBright());
  // Scale-9: the nine-slice size and insets, not the widget's size.
  EXPECT_TRUE(button->isScale9Enabled());
  EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
  EXPECT_FALSE(button->isUnifySizeEnabled());
  EXPECT_EQ(button->getContentSize(), kite::Size(50, 60));
  EXPECT_EQ(button->getCapInsetsNormalRenderer(), kite::Rect(1, 2, 3, 4));

  // Second load from the same table with the opposite choices: an existing font, no nine-slice, a
  // shadow colour, no outline, shown enabled.
  table.fontResource = ksbwriter::Resource{font_test_support::kDejaVuSans, "", 0};
  table.scale9Enabled = false;
  table.shadowColor = flatbuffers::Color(255, 7, 8, 9);
  table.outlineEnabled = false;
  table.displayState = true;
  button = static_cast<kite::ui::Button*>(loadWidget("Button", common, ksbwriter::buttonTable(table)));
  ASSERT_NE(button, nullptr);
  // An existing font file becomes the font name itself, as a TTF font.
  EXPECT_EQ(button->getTitleFontName(), font_test_support::kDejaVuSans);
  EXPECT_EQ(button->getTitleFontType(), kite::ui::Button::FontType::TTF);
  EXPECT_TRUE(button->getTitleRenderer()->isShadowEnabled());
  // Only the shadow colour is stored, and the test expects this offset.
  EXPECT_EQ(button->getTitleRenderer()->getShadowOffset(), kite::Size(2, -2));
  EXPECT_EQ(button->getTitleRenderer()->getOutlineSize(), 0);
  EXPECT_TRUE(button->isEnabled());
  // Without nine-slice, the common size of 10x10 applies.
  EXPECT_EQ(button->getContentSize(), kite::Size(10, 10));
}

TEST_F(WidgetReaderKsbTest, ImageViewNineSliceTakesItsOwnSizeAndInsets) {
  ksbwriter::ImageViewTable table;
  table.fileNameData = ksbwriter::Resource{redPath, "", 0};
  table.scale9Enabled = true;
  table.capInsets = flatbuffers::CapInsets(2, 2, 4, 4);
  table.scale9Size = flatbuffers::SizeData(30, 20);
  ksbwriter::CommonOptions common;
  common.size = flatbuffers::SizeData(10, 10);
  auto* image = static_cast<kite::ui::ImageView*>(loadWidget("ImageView", common, ksbwriter::imageViewTable(table)));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->isScale9Enabled());
  EXPECT_FALSE(image->isIgnoreContentAdaptWithSize());
  // The size comes from scale9Size, 30x20, not from the common 10x10.
  EXPECT_EQ(image->getContentSize(), kite::Size(30, 20));
  EXPECT_EQ(image->getCapInsets(), kite::Rect(2, 2, 4, 4));

  table.scale9Enabled = false;
  image = static_cast<kite::ui::ImageView*>(loadWidget("ImageView", common, ksbwriter::imageViewTable(table)));
  ASSERT_NE(image, nullptr);
  // Nine-slice off: back to the common size.
  EXPECT_EQ(image->getContentSize(), kite::Size(10, 10));
}

// The helpers read what is missing as absent: no table, no shared part.
TEST_F(WidgetReaderKsbTest, TablesMissingTheirPartsApplyWhatIsThere) {
  ksbwriter::ButtonTable button;
  // Drops the shared part from the table; the resets below drop each optional entry, so only
  // scale9Enabled remains.
  button.withCommonOptions = false;
  button.normalData.reset();
  button.pressedData.reset();
  button.disabledData.reset();
  button.fontResource.reset();
  button.text.reset();
  button.fontName.reset();
  button.textColor.reset();
  button.capInsets.reset();
  button.scale9Size.reset();
  button.scale9Enabled = true;
  auto* loadedButton = static_cast<kite::ui::Button*>(loadWidget("Button", {}, ksbwriter::buttonTable(button)));
  ASSERT_NE(loadedButton, nullptr);
  EXPECT_EQ(loadedButton->getName(), "");
  // With no shared part there is no action tag or custom property, so no extension component is
  // added.
  EXPECT_EQ(loadedButton->getComponent(editor::ComExtensionData::kComponentName), nullptr);
  EXPECT_EQ(loadedButton->getTitleColor(), kite::Color3B::WHITE);
  EXPECT_EQ(loadedButton->getNormalTextureSize(), kite::Size());
  // Nine-slice is on but no insets are stored, so they read as an empty rect.
  EXPECT_EQ(loadedButton->getCapInsetsNormalRenderer(), kite::Rect());

  ksbwriter::ImageViewTable image;
  image.withCommonOptions = false;
  image.fileNameData.reset();
  image.capInsets.reset();
  image.scale9Size.reset();
  image.scale9Enabled = true;
  auto* loadedImage = static_cast<kite::ui::ImageView*>(loadWidget("ImageView", {}, ksbwriter::imageViewTable(image)));
  ASSERT_NE(loadedImage, nullptr);
  EXPECT_EQ(loadedImage->getComponent(editor::ComExtensionData::kComponentName), nullptr);
  EXPECT_EQ(loadedImage->getVirtualRendererSize(), kite::Size());
}

TEST_F(WidgetReaderKsbTest, LoadingBarDirectionAndPercent) {
  ksbwriter::LoadingBarTable table;
  table.textureData = ksbwriter::Resource{redPath, "", 0};
  // Direction 1 reads back as RIGHT.
  table.direction = 1;
  table.percent = 30;
  auto* bar = static_cast<kite::ui::LoadingBar*>(loadWidget("LoadingBar", {}, ksbwriter::loadingBarTable(table)));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getDirection(), kite::ui::LoadingBar::Direction::RIGHT);
  EXPECT_FLOAT_EQ(bar->getPercent(), 30.0f);

  // Left out at their defaults, they read back as 80 from the left.
  bar = static_cast<kite::ui::LoadingBar*>(loadWidget("LoadingBar", {}, ksbwriter::loadingBarTable({})));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getDirection(), kite::ui::LoadingBar::Direction::LEFT);
  EXPECT_FLOAT_EQ(bar->getPercent(), 80.0f);
}

TEST_F(WidgetReaderKsbTest, SliderPercentAndDisplayState) {
  const struct {
    const char* what;
    int percent;
    bool displayState;
  } cases[] = {
      {"defaults", 50, true},
      {"shown disabled", 20, false},
  };
  for (const auto& c : cases) {
    ksbwriter::SliderTable table;
    table.percent = c.percent;
    table.displayState = c.displayState;
    auto* slider = static_cast<kite::ui::Slider*>(loadWidget("Slider", {}, ksbwriter::sliderTable(table)));
    ASSERT_NE(slider, nullptr) << c.what;
    // The stored integer percent reads back unchanged.
    EXPECT_EQ(slider->getPercent(), c.percent) << c.what;
    // A false displayState leaves the slider both dimmed and disabled.
    EXPECT_EQ(slider->isBright(), c.displayState) << c.what;
    EXPECT_EQ(slider->isEnabled(), c.displayState) << c.what;
  }
}

// The percent goes after the widget options: the ball sits on the bar of its final size.
TEST_F(WidgetReaderKsbTest, SliderBallSitsAtThePercentOfTheFinalSize) {
  ksbwriter::SliderTable table;
  table.barFileNameData = ksbwriter::Resource{redPath, "", 0};
  table.ballNormalData = ksbwriter::Resource{bluePath, "", 0};
  table.percent = 25;
  ksbwriter::CommonOptions common;
  // A bar 200 wide and 8 high, set by the shared part before the slider's own percent.
  common.size = flatbuffers::SizeData(200, 8);
  auto* slider = static_cast<kite::ui::Slider*>(loadWidget("Slider", common, ksbwriter::sliderTable(table)));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->getContentSize(), kite::Size(200, 8));
  // Without this step the ball's position is not yet updated for the new size.
  SliderParts::fit(slider);
  // 25% of the width 200 gives x = 50, and half the height 8 gives y = 4.
  EXPECT_EQ(SliderParts::ball(slider)->getPosition(), kite::Vec2(50, 4));
}

TEST_F(WidgetReaderKsbTest, CheckBoxStatesAndAMissingBackground) {
  const struct {
    const char* what;
    bool selected;
    bool displayState;
  } cases[] = {
      // Left out at their defaults: selected and shown.
      {"defaults", true, true},
      {"unselected, shown disabled", false, false},
  };
  for (const auto& c : cases) {
    ksbwriter::CheckBoxTable table;
    table.selectedState = c.selected;
    table.displayState = c.displayState;
    auto* box = static_cast<kite::ui::CheckBox*>(loadWidget("CheckBox", {}, ksbwriter::checkBoxTable(table)));
    ASSERT_NE(box, nullptr) << c.what;
    EXPECT_EQ(box->isSelected(), c.selected) << c.what;
    EXPECT_EQ(box->isBright(), c.displayState) << c.what;
    EXPECT_EQ(box->isEnabled(), c.displayState) << c.what;
  }

  // Only the background missing: the cross still loads, size and position still apply.
  ksbwriter::CheckBoxTable table;
  // The background file does not exist, while the cross comes from a frame the fixture's cache
  // holds.
  table.backGroundBoxData = ksbwriter::Resource{dir / "none.png", "", 0};
  table.frontCrossData = ksbwriter::Resource{"green.png", sheetPath, 1};
  ksbwriter::CommonOptions common;
  common.size = flatbuffers::SizeData(30, 20);
  common.position = flatbuffers::Position(5, 6);
  auto* box = static_cast<kite::ui::CheckBox*>(loadWidget("CheckBox", common, ksbwriter::checkBoxTable(table)));
  ASSERT_NE(box, nullptr);
  // The missing background leaves the virtual renderer empty.
  EXPECT_EQ(box->getVirtualRendererSize(), kite::Size());
  EXPECT_EQ(CheckBoxParts::cross(box)->getContentSize(), kite::Size(6, 6));
  EXPECT_EQ(box->getContentSize(), kite::Size(30, 20));
  EXPECT_EQ(box->getPosition(), kite::Vec2(5, 6));
}

// An absent image table loads nothing; the rest is still applied.
TEST_F(WidgetReaderKsbTest, BarTablesMissingTheirPartsApplyWhatIsThere) {
  ksbwriter::LoadingBarTable bar;
  // No shared part and no texture; only the percent is applied.
  bar.withCommonOptions = false;
  bar.textureData.reset();
  bar.percent = 40;
  auto* loadedBar = static_cast<kite::ui::LoadingBar*>(loadWidget("LoadingBar", {}, ksbwriter::loadingBarTable(bar)));
  ASSERT_NE(loadedBar, nullptr);
  EXPECT_EQ(loadedBar->getVirtualRendererSize(), kite::Size());
  EXPECT_FLOAT_EQ(loadedBar->getPercent(), 40.0f);

  ksbwriter::SliderTable slider;
  slider.withCommonOptions = false;
  slider.barFileNameData.reset();
  slider.ballPressedData.reset();
  slider.progressBarData.reset();
  // Only the ball image is given; the bar, pressed ball and progress images are all absent.
  slider.ballNormalData = ksbwriter::Resource{bluePath, "", 0};
  slider.percent = 70;
  auto* loadedSlider = static_cast<kite::ui::Slider*>(loadWidget("Slider", {}, ksbwriter::sliderTable(slider)));
  ASSERT_NE(loadedSlider, nullptr);
  EXPECT_EQ(loadedSlider->getVirtualRendererSize(), kite::Size());
  // The blue image loaded into the normal ball is 4x4 even though the bar has no texture.
  EXPECT_EQ(SliderParts::normalBall(loadedSlider)->getContentSize(), kite::Size(4, 4));
  EXPECT_EQ(loadedSlider->getPercent(), 70);
}

TEST(WidgetReaderSingletonTest, EachReaderIsOneSingletonUnderItsName) {
  editor::FlatBuffersSerialize::getInstance();
  const struct {
    const char* name;
    // The common Ref base lets reader singletons of different classes share one column.
    kite::Ref* instance;
  } readers[] = {
      {"WidgetReader", editor::WidgetReader::getInstance()},
      {"ButtonReader", editor::ButtonReader::getInstance()},
      {"ImageViewReader", editor::ImageViewReader::getInstance()},
      {"LoadingBarReader", editor::LoadingBarReader::getInstance()},
      {"SliderReader", editor::SliderReader::getInstance()},
      {"CheckBoxReader", editor::CheckBoxReader::getInstance()},
  };
  for (const auto& reader : readers) {
    ASSERT_NE(reader.instance, nullptr) << reader.name;
    // Looked up by name twice, the factory returns the same singleton both times rather than a new
    // object.
    EXPECT_EQ(kite::ObjectFactory::getInstance()->createObject(reader.name), reader.instance) << reader.name;
    EXPECT_EQ(kite::ObjectFactory::getInstance()->createObject(reader.name), reader.instance) << reader.name;
    // The count stays 1 after two lookups, so a factory lookup does not add a reference.
    EXPECT_EQ(reader.instance->getReferenceCount(), 1u) << reader.name;
  }
  // Each reader class keeps scratch state of its own.
  EXPECT_NE(static_cast<kite::Ref*>(editor::ButtonReader::getInstance()), editor::WidgetReader::getInstance());
}

}  // namespace widget_reader_ksb_test
