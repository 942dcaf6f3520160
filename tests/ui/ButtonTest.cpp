// Buttons: images per press state (drawn), the title and its font, the zoom
// while pressed, sizes with unify size and scale-9, cap insets and cloning.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/ObjectFactory.h"
#include "platform/TempDir.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "ui/Button.h"
#include "ui/Scale9Sprite.h"
#include "ui/Scale9SpriteTestSupport.h"
#include "ui/WidgetTestSupport.h"
#include "support/DirectorEnder.h"

namespace button_test {

using kite::Color4B;
using kite::Rect;
using kite::Size;
using kite::ui::Button;
using kite::ui::Scale9Sprite;
using scale9_test_support::filledCanvas;
using widget_test_support::expectSize;
using widget_test_support::expectVec2;

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
// Red through the gray shader (luma weights).
const Color4B kRedAsGray(54, 54, 54, 255);

class ButtonTest : public kite_test::ScenePictureTest {
 protected:
  ButtonTest() : ScenePictureTest(96, 96) {}

  void TearDown() override {
    // On failure the frame is saved as "ButtonTest-" plus the test's name, before the pool is
    // cleared and the base teardown runs.
    if (HasFailure()) saveFrame(std::string("ButtonTest-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Titles outside the scene go before the director ends and drops fonts.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    ScenePictureTest::TearDown();
  }

  // A solid image on disk, loaded with nearest filtering.
  std::string image(const std::string& name, int width, int height, const Color4B& colour) {
    // Writes the canvas as a PNG into the fixture's temporary folder and loads it into the texture
    // cache now, so that nearest filtering is set on the texture the cache holds under that path
    // and crop edges land on whole pixels.
    const std::string path = files.write(name, filledCanvas(width, height, colour).png());
    kite::Texture2D* texture = kite::Director::getInstance()->getTextureCache()->addImage(path);
    EXPECT_NE(texture, nullptr);
    if (texture != nullptr) texture->setAliasTexParameters();
    return path;
  }

  // A button centred in the view.
  Button* centred(Button* button) {
    // Half of the 96 by 96 view, so a 20 by 10 image covers pixels 38 to 57 across and 43 to 52
    // up.
    button->setPosition(48, 48);
    scene->addChild(button);
    return button;
  }

  // The top-right corner pixel, which none of the centred buttons here reaches: the widest, 60 by
  // 30, spans x 18 to 77.
  Color4B background() { return pixel(95, 95); }

  // Holds the image files for the whole test; each test writes its own under fixed names such as
  // "n.png".
  kite::testing_support::TempDir files;
};

TEST_F(ButtonTest, CreatedByNameAsATouchableButton) {
  // The factory builds by registered name; the cast yields null if the object is not a Button,
  // which the assertion catches. No title label exists until title text is set.
  auto* button = dynamic_cast<Button*>(kite::ObjectFactory::getInstance()->createObject("Button"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getDescription(), "Button");
  EXPECT_TRUE(button->isTouchEnabled());
  EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
  EXPECT_EQ(button->getTitleRenderer(), nullptr);
}

TEST_F(ButtonTest, DrawsTheImageOfEachPressState) {
  // Normal, pressed and disabled images in that order, each 20 by 10 in its own colour.
  Button* button = centred(Button::create(image("n.png", 20, 10, kRed), image("p.png", 20, 10, kGreen),
                                          image("d.png", 20, 10, kBlue)));
  expectSize(button->getContentSize(), 20, 10);
  renderFrame();
  // Pixel 39,44 lies just inside the lower-left corner of the image; 37,48 lies one pixel left of
  // its first column, 38.
  expectColours({{"normal", 48, 48, kRed}, {"edge", 39, 44, kRed}, {"beyond", 37, 48, background()}},
                "ButtonTest-normal");

  // Each state change is followed by a frame before its pixels are read; highlighting is cleared
  // before brightness goes off, so only the disabled state is drawn.
  button->setHighlighted(true);
  renderFrame();
  expectColours({{"pressed", 48, 48, kGreen}}, "ButtonTest-pressed");

  button->setHighlighted(false);
  button->setBright(false);
  renderFrame();
  expectColours({{"disabled", 48, 48, kBlue}}, "ButtonTest-disabled");

  button->setBright(true);
  renderFrame();
  expectColours({{"normal again", 48, 48, kRed}}, "ButtonTest-normal-again");
}

TEST_F(ButtonTest, DisabledWithoutDisabledImageDrawsTheNormalImageGray) {
  // Only a normal image is given, so disabling has no disabled image to show and draws the normal
  // one grey.
  Button* button = centred(Button::create(image("n.png", 20, 10, kRed)));
  button->setEnabled(false);
  renderFrame();
  expectColours({{"gray", 48, 48, kRedAsGray}}, "ButtonTest-gray", 1);
  button->setEnabled(true);
  renderFrame();
  // Enabling again must bring back the original red, not leave the grey shader on.
  expectColours({{"red again", 48, 48, kRed}}, "ButtonTest-ungray");
}

TEST_F(ButtonTest, PressStateScales) {
  struct Case {
    bool pressedImage;
    bool pressedAction;
    float normalScale;  // while pressed
    float titleScale;
  };
  // Each case gives the scales read right after pressing: with no pressed image the normal image
  // and title both zoom to 1.1 at once; with a pressed image and no action neither zooms.
  const std::vector<Case> cases = {
      {false, false, 1.1f, 1.1f},
      {false, true, 1.1f, 1.1f},
      {true, false, 1.0f, 1.0f},
      {true, true, 1.1f, 1.0f},  // the title zooms through an action
  };
  const std::string normal = image("n.png", 20, 10, kRed);
  const std::string pressed = image("p.png", 20, 10, kGreen);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pressed image " << c.pressedImage << ", action " << c.pressedAction);
    // An empty path means no pressed image for that case.
    Button* button = centred(Button::create(normal, c.pressedImage ? pressed : ""));
    button->setPressedActionEnabled(c.pressedAction);
    button->setTitleText("A");
    // A frame is drawn before pressing; the checks after setHighlighted read the scales straight
    // away, with no frame between.
    renderFrame();
    button->setHighlighted(true);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), c.normalScale);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleY(), c.normalScale);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScaleX(), c.titleScale);
    const bool zoomAction = c.pressedImage && c.pressedAction;
    // An action tagged -1 on the title and on the pressed renderer exists only when both a pressed
    // image and the pressed action are on.
    EXPECT_EQ(button->getTitleRenderer()->getActionByTag(-1) != nullptr, zoomAction);
    EXPECT_EQ(button->getRendererClicked()->getActionByTag(-1) != nullptr, zoomAction);
    button->setHighlighted(false);
    // Releasing the press must put the normal image and the title back at scale 1.
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScaleX(), 1.0f);
    // Each case's button leaves the scene so the next one, centred at the same point, is the only
    // one there.
    button->removeFromParent();
  }
}

TEST_F(ButtonTest, TitleIsCentredAndDrawnOverTheImage) {
  Button* button = centred(Button::create(image("n.png", 60, 30, kBlue)));
  button->setTitleFontName(font_test_support::kDejaVuSans);
  button->setTitleFontSize(20);
  button->setTitleColor(kite::Color3B(255, 255, 0));
  button->setTitleText("HH");
  ASSERT_NE(button->getTitleRenderer(), nullptr);
  // 30,15 is the middle of the 60 by 30 image, in the button's own coordinates.
  expectVec2(button->getTitleRenderer()->getPosition(), 30, 15);
  renderFrame();
  int count = 0;
  double sumX = 0, sumY = 0;
  // Counts bright yellow pixels, the title's colour, and averages their centres (hence the 0.5);
  // the mean must fall within 2 pixels of the view centre across and 4 up.
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 96; ++x) {
      const Color4B c = pixel(x, y);
      if (c.r > 200 && c.g > 200 && c.b < 80) {
        ++count;
        sumX += x + 0.5;
        sumY += y + 0.5;
      }
    }
  }
  // More than 40 yellow pixels, so the mean rests on the drawn text rather than a stray pixel.
  ASSERT_GT(count, 40);
  EXPECT_NEAR(sumX / count, 48, 2.0);
  EXPECT_NEAR(sumY / count, 48, 4.0);
  // 20,48 lies inside the blue image, which spans x 18 to 77, but left of the title.
  expectColours({{"image around the title", 20, 48, kBlue}}, "ButtonTest-title");
}

TEST_F(ButtonTest, SettingTheCurrentTitleTextCreatesNoLabel) {
  Button* button = Button::create();
  // Setting empty text on a button with no title leaves it without a label.
  button->setTitleText("");
  EXPECT_EQ(button->getTitleRenderer(), nullptr);
  button->setTitleText("Go");
  kite::Label* title = button->getTitleRenderer();
  ASSERT_NE(title, nullptr);
  // Changing the text afterwards reuses the same label rather than making a new one.
  button->setTitleText("Go!");
  EXPECT_EQ(button->getTitleRenderer(), title);
  EXPECT_EQ(button->getTitleText(), "Go!");
  // Without an image the title gives the size.
  expectSize(button->getContentSize(), title->getContentSize().width, title->getContentSize().height);
}

TEST_F(ButtonTest, TitleFontRule) {
  // The page image the bitmap font names; its path is unused, only the file on disk matters.
  image("title-page.png", 16, 16, kRed);
  // A one-glyph bitmap font file, the letter A, naming the page image written above.
  const std::string bitmapFont = files.write(
      "title.FNT",
      "info face=\"Blocks\" size=10 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=0,0\n"
      "common lineHeight=12 base=10 scaleW=16 scaleH=16 pages=1 packed=0\n"
      "page id=0 file=\"title-page.png\"\n"
      "chars count=1\n"
      "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n");
  const std::string trueType = font_test_support::kDejaVuSans;
  struct Case {
    std::string name;
    Button::FontType type;
  };
  // The type follows the name: the bitmap font file gives BMFONT, the TrueType path TTF, and a
  // family name SYSTEM.
  const std::vector<Case> cases = {
      {bitmapFont, Button::FontType::BMFONT},
      {trueType, Button::FontType::TTF},
      {"DejaVu Sans", Button::FontType::SYSTEM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Button* button = Button::create();
    button->setTitleFontSize(18);
    button->setTitleFontName(c.name);
    EXPECT_EQ(button->getTitleFontType(), c.type);
    EXPECT_EQ(button->getTitleFontName(), c.name);
    // The size set before the name must reach the label's TrueType configuration or its system
    // font size; the bitmap case has no size checked.
    if (c.type == Button::FontType::TTF) {
      EXPECT_EQ(button->getTitleRenderer()->getTTFConfig().fontSize, 18);
    } else if (c.type == Button::FontType::SYSTEM) {
      EXPECT_EQ(button->getTitleRenderer()->getSystemFontSize(), 18.0f);
    }
  }

  // TrueType back to the same system name: only the refresh redraws it.
  Button* button = Button::create();
  button->setTitleText("Go");
  button->setTitleFontName("DejaVu Sans");
  EXPECT_EQ(button->getTitleRenderer()->getLabelType(), kite::LabelType::STRING_TEXTURE);
  button->setTitleFontName(trueType);
  EXPECT_EQ(button->getTitleRenderer()->getLabelType(), kite::LabelType::TTF);
  button->setTitleFontName("DejaVu Sans");
  button->getTitleRenderer()->getContentSize();
  EXPECT_EQ(button->getTitleRenderer()->getLabelType(), kite::LabelType::STRING_TEXTURE);
}

// A 20 by 10 image, a requested size of 50 by 40 and a title wider than the image are applied in
// the same order for each case.
TEST_F(ButtonTest, ContentSizeWithUnifySizeAndScale9) {
  const std::string normal = image("n.png", 20, 10, kRed);
  struct Case {
    bool unify;
    bool scale9;
    Size expected;
  };
  // The title "HHHHHH" at 20 points is wider than the image and lower.
  const std::vector<Case> cases = {
      {false, false, Size(20, 10)},
      {false, true, Size(50, 40)},
      {true, false, Size(-1, -1)},  // the larger of title and image
      {true, true, Size(50, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "unify " << c.unify << ", scale-9 " << c.scale9);
    Button* button = Button::create();
    button->setUnifySizeEnabled(c.unify);
    button->loadTextureNormal(normal);
    button->setScale9Enabled(c.scale9);
    button->setContentSize(Size(50, 40));
    button->setTitleFontName(font_test_support::kDejaVuSans);
    button->setTitleFontSize(20);
    button->setTitleText("HHHHHH");
    const Size title = button->getTitleRenderer()->getContentSize();
    ASSERT_GT(title.width, 20.0f);
    Size expected = c.expected;
    // The unify case without scale-9: width from the title, height the larger of the image's 10
    // and the title's height.
    if (expected.width < 0) expected = Size(title.width, std::max(10.0f, title.height));
    expectSize(button->getContentSize(), expected.width, expected.height);
  }
}

TEST_F(ButtonTest, Scale9ForcesIgnoreSizeOffAndRestoresIt) {
  Button* button = Button::create(image("n.png", 20, 10, kRed));
  button->setContentSize(Size(50, 40));
  // Ignoring content size is on by default, so the 50 by 40 request leaves the image's 20 by 10.
  expectSize(button->getContentSize(), 20, 10);
  // Turning scale-9 on forces ignoring off and applies the stored 50 by 40; turning it off
  // restores ignoring and the image size.
  button->setScale9Enabled(true);
  EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
  expectSize(button->getContentSize(), 50, 40);
  button->ignoreContentAdaptWithSize(true);
  EXPECT_FALSE(button->isIgnoreContentAdaptWithSize()) << "a sliced button keeps its custom size";
  button->setScale9Enabled(false);
  EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
  expectSize(button->getContentSize(), 20, 10);

  // When ignoring was already off before scale-9, turning scale-9 off leaves it off.
  button->ignoreContentAdaptWithSize(false);
  button->setScale9Enabled(true);
  button->setScale9Enabled(false);
  EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
}

TEST_F(ButtonTest, ImagesAreFittedBeforeDrawing) {
  Button* button = centred(Button::create(image("n.png", 20, 10, kRed)));
  button->ignoreContentAdaptWithSize(false);
  button->setContentSize(Size(40, 30));
  renderFrame();
  // The 20 by 10 image fitted to 40 by 30 is scaled by 2 across and 3 up, and placed at the middle
  // of the content, 20,15.
  EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleY(), 3.0f);
  expectVec2(button->getRendererNormal()->getPosition(), 20, 15);
  // The stretched button spans x 28 to 67, so 30,35 is inside and 27,35 one pixel left of it.
  expectColours({{"stretched", 30, 35, kRed}, {"beyond", 27, 35, background()}}, "ButtonTest-fitted");

  button->setScale9Enabled(true);
  renderFrame();
  // Sliced, the image is not scaled; it takes the content size as its preferred size instead.
  EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.0f);
  expectSize(button->getRendererNormal()->getPreferredSize(), 40, 30);
}

TEST_F(ButtonTest, CapInsetsWiderThanTheTextureAreReduced) {
  Button* button = Button::create(image("n.png", 20, 10, kRed));
  button->setScale9Enabled(true);
  // Across, 2 plus 30 exceeds the texture's 20, so x and width drop to 0; up, 3 plus 4 fits in 10
  // and is kept.
  button->setCapInsetsNormalRenderer(Rect(2, 3, 30, 4));
  EXPECT_EQ(button->getCapInsetsNormalRenderer(), Rect(0, 3, 0, 4));
  EXPECT_EQ(button->getRendererNormal()->getCapInsets(), Rect(0, 3, 0, 4));
  // Here only the vertical pair is too large for the height of 10, so only y and height are
  // zeroed.
  button->setCapInsetsNormalRenderer(Rect(2, 3, 5, 40));
  EXPECT_EQ(button->getCapInsetsNormalRenderer(), Rect(2, 0, 5, 0));
}

TEST_F(ButtonTest, CloneCopiesImagesTitleAndPressFeedback) {
  Button* model = Button::create(image("n.png", 20, 10, kRed), image("p.png", 20, 10, kGreen));
  model->setScale9Enabled(true);
  // Cap insets set on the whole button; the copy is checked through its pressed renderer's insets.
  model->setCapInsets(Rect(2, 2, 4, 4));
  model->setTitleFontName(font_test_support::kDejaVuSans);
  model->setTitleFontSize(14);
  model->setTitleText("Go");
  model->setTitleColor(kite::Color3B(1, 2, 3));
  model->setPressedActionEnabled(true);
  model->setZoomScale(0.3f);

  auto* copy = dynamic_cast<Button*>(model->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isScale9Enabled());
  expectSize(copy->getNormalTextureSize(), 20, 10);
  EXPECT_EQ(copy->getCapInsetsPressedRenderer(), Rect(2, 2, 4, 4));
  EXPECT_EQ(copy->getTitleText(), "Go");
  EXPECT_EQ(copy->getTitleFontName(), font_test_support::kDejaVuSans);
  EXPECT_EQ(copy->getTitleFontSize(), 14.0f);
  EXPECT_EQ(copy->getTitleColor(), kite::Color3B(1, 2, 3));
  EXPECT_TRUE(copy->isPressedActionEnabled());
  EXPECT_FLOAT_EQ(copy->getZoomScale(), 0.3f);
}

}  // namespace button_test

namespace button_font_size_test {

// Sizes come from files: out of int's range they saturate, NaN reads 0.
TEST(ButtonFontSizeTest, SizesPastTheIntRangeSaturate) {
  // Ends the director when the test leaves its scope; the test needs a GL context and stops if
  // there is none.
  kite_test::DirectorEnder directorEnder;
  ASSERT_NE(kite_test::glContext(), nullptr);
  kite_test::gatherGPUInfo();
  const struct {
    float size;
    float expected;
  } cases[] = {
      {14.7f, 14.0f},
      {7.8e14f, 2147483647.0f},
      {-1e30f, -2147483648.0f},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  for (const auto& c : cases) {
    kite::ui::Button* button = kite::ui::Button::create();
    button->setTitleFontSize(c.size);
    EXPECT_EQ(button->getTitleFontSize(), c.expected) << c.size;
  }
  // Releases the autoreleased buttons while the director is still running, since the ender
  // declared above is destroyed only after this line.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace button_font_size_test
