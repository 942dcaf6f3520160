// The text widget: font choice by file existence, lazy label fitting, press
// feedback, cloning and a Chinese text drawn through a system font.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "base/AutoreleasePool.h"
#include "base/ObjectFactory.h"
#include "renderer/PictureTestSupport.h"
#include "ui/Text.h"
#include "ui/WidgetTestSupport.h"

namespace text_test {

using kite::Label;
using kite::LabelType;
using kite::ui::Text;
using widget_test_support::expectSize;
using widget_test_support::expectVec2;

class TextTest : public kite_test::ScenePictureTest {
 protected:
  // The frame is 120 by 60, so the point (60, 30) used by the Chinese test is its exact centre,
  // and the pixel box around it is symmetric whichever way rows are numbered.
  TextTest() : ScenePictureTest(120, 60) {}

  // Labels outside the scene go before the director ends and drops fonts.
  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    ScenePictureTest::TearDown();
  }

  // The cast is unchecked: every test relies on the text's virtual renderer being a Label.
  static Label* label(Text* text) { return static_cast<Label*>(text->getVirtualRenderer()); }

  // A text of a fixed custom size (not following its label) in the scene.
  Text* fixedText(const std::string& string, float width, float height) {
    Text* text = Text::create(string, font_test_support::kDejaVuSans, 16);
    // With adaptation off, the size set next is kept instead of the label's measured size, and the
    // next draw stretches the label into that box.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(kite::Size(width, height));
    scene->addChild(text);
    return text;
  }
};

// Created through the factory by class name, the text reports Thonburi at size 10 as a system
// font, yet its label's system font name differs, so that reported default does not reach the
// label at creation.
TEST_F(TextTest, CreatedByNameWithDefaultsItKeepsFromItsLabel) {
  auto* text = dynamic_cast<Text*>(kite::ObjectFactory::getInstance()->createObject("Text"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getDescription(), "Label");
  EXPECT_EQ(text->getFontName(), "Thonburi");
  EXPECT_EQ(text->getFontSize(), 10);
  EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
  EXPECT_NE(label(text)->getSystemFontName(), "Thonburi");
  EXPECT_TRUE(text->isIgnoreContentAdaptWithSize());
}

TEST_F(TextTest, FontFileSelectsTrueTypeAndBackToSystemRefreshesTheLabel) {
  // A family name that is not a file leaves the type SYSTEM, with the label drawing a string
  // texture at the given size.
  Text* text = Text::create("Kite", "DejaVu Sans", 20);
  EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
  EXPECT_EQ(label(text)->getSystemFontSize(), 20.0f);
  EXPECT_EQ(label(text)->getLabelType(), LabelType::STRING_TEXTURE);

  // A path to an existing font file switches to TTF and carries the current size, 20, into the
  // label's TTF config.
  text->setFontName(font_test_support::kDejaVuSans);
  EXPECT_EQ(text->getType(), Text::Type::TTF);
  EXPECT_EQ(label(text)->getTTFConfig().fontFilePath, font_test_support::kDejaVuSans);
  EXPECT_EQ(label(text)->getTTFConfig().fontSize, 20);
  EXPECT_EQ(label(text)->getLabelType(), LabelType::TTF);
  // The new size goes into the label's TTF config, not into a system font size.
  text->setFontSize(30);
  EXPECT_EQ(label(text)->getTTFConfig().fontSize, 30);
  // The content size follows the label at once.
  expectSize(text->getContentSize(), label(text)->getContentSize().width, label(text)->getContentSize().height);

  // The same system name as before: only the refresh brings the label back.
  text->setFontName("DejaVu Sans");
  // Back on a system name, both the type and the label type revert, and the content size is
  // measured again, so its width is positive.
  EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
  EXPECT_EQ(label(text)->getLabelType(), LabelType::STRING_TEXTURE);
  EXPECT_GT(text->getContentSize().width, 0.0f);
}

TEST_F(TextTest, LabelIsFittedBeforeDrawingAndTheSameStringChangesNothing) {
  Text* text = fixedText("Kite", 100, 40);
  // Fitting happens at draw time: the label is centred in the 100 by 40 box at (50, 20), takes the
  // box as its dimensions and is stretched across by 100 over its own width.
  renderFrame();
  expectVec2(label(text)->getPosition(), 50, 20);
  expectSize(label(text)->getDimensions(), 100, 40);
  EXPECT_FLOAT_EQ(label(text)->getScaleX(), 100 / label(text)->getContentSize().width);

  label(text)->setPosition(3, 4);
  // Setting the string the label already shows does not refit, so the hand-placed position
  // survives the next frame; the different string then does refit.
  text->setString("Kite");
  renderFrame();
  expectVec2(label(text)->getPosition(), 3, 4);

  text->setString("Kites");
  renderFrame();
  expectVec2(label(text)->getPosition(), 50, 20);
}

TEST_F(TextTest, LabelMeasuredZeroKeepsScaleOneAndItsPosition) {
  // An empty string measures zero wide, so there is nothing to stretch: the preset scale 2 drops
  // back to 1, but the hand-set position is left alone.
  Text* text = fixedText("", 0, 30);
  label(text)->setScale(2.0f);
  label(text)->setPosition(7, 8);
  renderFrame();
  EXPECT_FLOAT_EQ(label(text)->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(label(text)->getScaleY(), 1.0f);
  expectVec2(label(text)->getPosition(), 7, 8);
}

TEST_F(TextTest, TouchScaleGrowsTheLabelByAHalfWhilePressed) {
  Text* text = Text::create("Kite", font_test_support::kDejaVuSans, 16);
  scene->addChild(text);
  renderFrame();
  // Highlighting alone changes nothing until touch scale change is enabled; after that the label
  // is scaled by 1.5 on both axes while pressed and goes back to 1 on release.
  text->setHighlighted(true);
  EXPECT_FLOAT_EQ(label(text)->getScaleX(), 1.0f) << "off by default";

  text->setHighlighted(false);
  text->setTouchScaleChangeEnabled(true);
  text->setHighlighted(true);
  EXPECT_FLOAT_EQ(label(text)->getScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(label(text)->getScaleY(), 1.5f);
  text->setHighlighted(false);
  EXPECT_FLOAT_EQ(label(text)->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(label(text)->getScaleY(), 1.0f);
}

TEST_F(TextTest, AutoRenderSizeMeasuresTheTextWithoutTheBox) {
  Text* text = fixedText("Kite", 200, 50);
  // A separate label with the same font file, size and string gives the natural size to compare
  // against.
  Label* plain = Label::create();
  plain->setTTFConfig(kite::TTFConfig(font_test_support::kDejaVuSans, 16));
  plain->setString("Kite");
  const kite::Size natural = plain->getContentSize();
  // The auto render size matches that natural size rather than the 200 by 50 box, and the label's
  // dimensions still read 200 by 50 afterwards, so measuring leaves the box alone.
  const kite::Size measured = text->getAutoRenderSize();
  EXPECT_FLOAT_EQ(measured.width, natural.width);
  EXPECT_FLOAT_EQ(measured.height, natural.height);
  expectSize(label(text)->getDimensions(), 200, 50);
}

TEST_F(TextTest, CloneCopiesFontTextColourAlignmentAndSize) {
  Text* model = fixedText("Kite", 80, 30);
  model->setTextColor(kite::Color4B(10, 20, 30, 255));
  model->setTouchScaleChangeEnabled(true);
  model->setTextHorizontalAlignment(kite::TextHAlignment::RIGHT);
  model->setTextVerticalAlignment(kite::TextVAlignment::BOTTOM);
  renderFrame();  // fits the label's box to the widget

  // The clone is expected to carry the string, TTF font, size, colour, touch scaling, both
  // alignments and the 80 by 30 text area, which is also its content size.
  auto* copy = dynamic_cast<Text*>(model->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getString(), "Kite");
  EXPECT_EQ(copy->getFontName(), font_test_support::kDejaVuSans);
  EXPECT_EQ(copy->getType(), Text::Type::TTF);
  EXPECT_EQ(copy->getFontSize(), 16);
  EXPECT_EQ(copy->getTextColor(), kite::Color4B(10, 20, 30, 255));
  EXPECT_TRUE(copy->isTouchScaleChangeEnabled());
  EXPECT_EQ(copy->getTextHorizontalAlignment(), kite::TextHAlignment::RIGHT);
  EXPECT_EQ(copy->getTextVerticalAlignment(), kite::TextVAlignment::BOTTOM);
  expectSize(copy->getTextAreaSize(), 80, 30);
  expectSize(copy->getContentSize(), 80, 30);
}

TEST_F(TextTest, ChineseTextDrawsAtTheWidgetInItsColour) {
  // The font is named by family, not by file, so the text is drawn as a system font.
  Text* text = Text::create("中文字", "WenQuanYi Zen Hei", 24);
  text->setTextColor(kite::Color4B(255, 255, 0, 255));
  text->setPosition(60, 30);
  scene->addChild(text);
  renderFrame();
  const kite::Size size = text->getContentSize();
  // Three glyphs at size 24 are expected to need more than 20 points each.
  EXPECT_GT(size.width, 3 * 20.0f);
  int yellow = 0, outside = 0;
  for (int y = 0; y < frameHeight; ++y) {
    for (int x = 0; x < frameWidth; ++x) {
      const kite::Color4B c = pixel(x, y);
      // Pixels dark in both red and green are skipped, leaving only bright ink to sort.
      if (c.r < 128 && c.g < 128) continue;
      // Each pixel is judged by its centre, with one pixel of slack around the content rectangle
      // centred at (60, 30); for example, with width 70 the box spans x from 24 to 96.
      const bool inside = std::abs(x + 0.5f - 60) <= size.width / 2 + 1 && std::abs(y + 0.5f - 30) <= size.height / 2 + 1;
      // Yellow means strong red and green with little blue; any bright pixel outside the box
      // counts against the text, whatever its colour.
      if (c.r > 128 && c.g > 128 && c.b < 80 && inside) ++yellow;
      if (!inside) ++outside;
    }
  }
  // More than 100 yellow pixels shows that the glyphs really drew in the set colour.
  EXPECT_GT(yellow, 100);
  EXPECT_EQ(outside, 0) << "ink beyond the widget's rectangle";
}

}  // namespace text_test
