// Image views: loading from a file or a sprite frame, the lazy fitting of
// the renderer, the ignore-size setting across the scale-9 switch, cap
// insets, cloning, and a nine-sliced view as drawn.
#include "ui/ImageView.h"

#include <gtest/gtest.h>

#include <string>

#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/ObjectFactory.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "ui/BarWidgetTestSupport.h"
#include "ui/Scale9Sprite.h"
#include "ui/Scale9SpriteTestSupport.h"
#include "ui/WidgetTestSupport.h"

namespace image_view_test {

using kite::Color4B;
using kite::Rect;
using kite::Size;
using kite::Vec2;
using kite::ui::ImageView;
using kite::ui::Scale9Sprite;
using widget_test_support::expectSize;
using widget_test_support::expectVec2;

// The colours are distinct, so a probed pixel shows which slice of the nine-sliced panel it came
// from; teal fills the centre.
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kYellow(255, 255, 0, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kTeal(40, 80, 120, 255);

// Exposes the protected renderer and its fitting step; create mirrors the factory create with init
// and autorelease.
class ImageViewProbe : public ImageView {
 public:
  static ImageViewProbe* create() {
    auto* view = new ImageViewProbe();
    view->init();
    view->autorelease();
    return view;
  }
  // The renderer is a Scale9Sprite whether slicing is on or off.
  Scale9Sprite* renderer() const { return _imageRenderer; }
  // As the next draw would.
  void fit() { adaptRenderers(); }
};

class ImageViewTest : public kite_test::ScenePictureTest {
 protected:
  ImageViewTest() : ScenePictureTest(120, 120) {}

  std::string image(const std::string& name, int width, int height, const Color4B& colour = kRed) {
    return bar_widget_test_support::solidImage(files, name, width, height, colour);
  }

  // A temporary directory that receives every generated image.
  kite::testing_support::TempDir files;
};

TEST_F(ImageViewTest, IsMadeByNameAndLoadsAFileOrASpriteFrame) {
  auto* made = dynamic_cast<ImageView*>(kite::ObjectFactory::getInstance()->createObject("ImageView"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getDescription(), "ImageView");
  // A fresh view follows its image size and, with no image yet, is 0 × 0.
  EXPECT_TRUE(made->isIgnoreContentAdaptWithSize());
  expectSize(made->getContentSize(), 0, 0);

  // With ignore size on, the content size becomes the file's 64 × 32.
  made->loadTexture(image("file.png", 64, 32));
  expectSize(made->getContentSize(), 64, 32);

  // A 20 × 10 frame cut from a 40 × 40 sheet.
  kite::Texture2D* sheet =
      kite::Director::getInstance()->getTextureCache()->addImage(image("sheet.png", 40, 40, kGreen));
  ASSERT_NE(sheet, nullptr);
  kite::ValueMap frames;
  frames["frame.png"] = sheet_fixtures::frameDict(2, {4, 6, 20, 10, false, 0, 0, 20, 10, {}});
  kite::ValueMap dictionary = sheet_fixtures::sheet(frames, sheet_fixtures::metadata(2));
  kite::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(dictionary, sheet);
  // PLIST means the name is looked up in the sprite frame cache, so the frame registered above is
  // found and the renderer draws from the sheet texture.
  made->loadTexture("frame.png", ImageView::TextureResType::PLIST);
  expectSize(made->getContentSize(), 20, 10);
  auto* renderer = static_cast<Scale9Sprite*>(made->getVirtualRenderer());
  EXPECT_EQ(renderer->getSprite()->getTexture(), sheet);
}

// Fitting the renderer, by the size settings: content size, the renderer's
// scale and where it sits.
TEST_F(ImageViewTest, FittingTheRendererFollowsTheSizeSettings) {
  const std::string file = image("64x32.png", 64, 32);
  struct Case {
    const char* what;
    bool loadImage;
    bool ignoreSize;
    bool scale9;
    Size size;
    Size content;
    Vec2 scale;
    Vec2 position;
  } cases[] = {
      {"natural size", true, true, false, Size(500, 500), Size(64, 32), Vec2(1, 1), Vec2(32, 16)},
      {"stretched", true, false, false, Size(128, 128), Size(128, 128), Vec2(2, 4), Vec2(64, 64)},
      {"nine-sliced", true, false, true, Size(90, 40), Size(90, 40), Vec2(1, 1), Vec2(45, 20)},
      // Nothing to stretch: scale 1, and the renderer is not moved.
      {"stretched without an image", false, false, false, Size(50, 50), Size(50, 50), Vec2(1, 1), Vec2(0, 0)},
  };
  // Stretched gives 128 / 64 = 2 across and 128 / 32 = 4 up, centred at (64, 64). Natural size
  // ignores the 500 × 500 request and centres at (32, 16). Nine-sliced keeps scale 1 and sets the
  // preferred size to the content instead.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageViewProbe* view = ImageViewProbe::create();
    if (c.loadImage) view->loadTexture(file);
    view->ignoreContentAdaptWithSize(c.ignoreSize);
    view->setScale9Enabled(c.scale9);
    view->setContentSize(c.size);
    view->renderer()->setScale(7.0f);  // the fitting must set it
    view->fit();
    expectSize(view->getContentSize(), c.content.width, c.content.height);
    expectVec2(Vec2(view->renderer()->getScaleX(), view->renderer()->getScaleY()), c.scale.x, c.scale.y);
    expectVec2(view->renderer()->getPosition(), c.position.x, c.position.y);
    // Only a sliced renderer's preferred size is checked; the unsliced cases show their fitting
    // through scale alone.
    if (c.scale9) expectSize(view->renderer()->getPreferredSize(), c.size.width, c.size.height);
  }
}

// Turning slicing on stores the current ignore-size setting and switches it off; turning slicing
// off writes the stored value back. Changes made while sliced decide what comes back.
TEST_F(ImageViewTest, ScaleNineSwitchRestoresTheIgnoreSizeSettingItFound) {
  // Steps: S / s scale-9 on / off, I / i ignore size on / off.
  struct Case {
    const char* steps;
    bool ignoreSize;
  } cases[] = {
      {"S", false},     // on turns it off
      {"Ss", true},     // off brings it back
      {"SIs", true},    // asking to follow the image while sliced is ignored
      {"SIi", false},   //
      {"Sis", false},   // a change to off while sliced is what comes back
      {"iSs", false},   // off before, off after
      {"iSIs", false},  //
  };
  for (const Case& c : cases) {
    ImageView* view = ImageView::create();
    // Runs each letter of the step string in order on a fresh view; any other letter does nothing.
    for (const char* step = c.steps; *step != '\0'; ++step) {
      switch (*step) {
        case 'S': view->setScale9Enabled(true); break;
        case 's': view->setScale9Enabled(false); break;
        case 'I': view->ignoreContentAdaptWithSize(true); break;
        case 'i': view->ignoreContentAdaptWithSize(false); break;
      }
    }
    EXPECT_EQ(view->isIgnoreContentAdaptWithSize(), c.ignoreSize) << c.steps;
  }
}

TEST_F(ImageViewTest, InsetsAreClampedToTheImageAndReachTheRendererOnlyWhenSliced) {
  ImageViewProbe* view = ImageViewProbe::create();
  view->loadTexture(image("64x32.png", 64, 32));
  // Wider than the image: zero width at x 0; the height fits and stays.
  view->setCapInsets(Rect(10, 10, 100, 20));
  EXPECT_EQ(view->getCapInsets(), Rect(0, 10, 0, 20));
  // The clamped insets are stored on the view but not passed to the unsliced renderer, which keeps
  // Rect::ZERO.
  EXPECT_EQ(view->renderer()->getCapInsets(), Rect::ZERO);
  view->setCapInsets(Rect(8, 4, 40, 20));
  // Turning slicing on hands the stored insets (8, 4, 40, 20), which fit within 64 × 32, to the
  // renderer.
  view->setScale9Enabled(true);
  EXPECT_EQ(view->renderer()->getCapInsets(), Rect(8, 4, 40, 20));
}

TEST_F(ImageViewTest, AnEmptyNameChangesNothing) {
  ImageViewProbe* view = ImageViewProbe::create();
  view->loadTexture(image("64x32.png", 64, 32));
  kite::Texture2D* shown = view->renderer()->getSprite()->getTexture();
  // An empty name is ignored for both texture types: the texture and the 64 × 32 size stay the
  // same.
  view->loadTexture("");
  view->loadTexture("", ImageView::TextureResType::PLIST);
  expectSize(view->getContentSize(), 64, 32);
  EXPECT_EQ(view->renderer()->getSprite()->getTexture(), shown);
}

TEST_F(ImageViewTest, CloneShowsTheSameFrameAndInsetsAndRestoresLikeTheModel) {
  ImageViewProbe* model = ImageViewProbe::create();
  model->loadTexture(image("64x32.png", 64, 32));
  model->setScale9Enabled(true);  // remembers ignore size on
  model->setCapInsets(Rect(4, 4, 20, 10));
  model->setContentSize(Size(100, 50));

  // The clone must share the model's texture and texture rect, keep slicing on, and carry the
  // insets both on itself and on its renderer.
  auto* copy = dynamic_cast<ImageView*>(model->clone());
  ASSERT_NE(copy, nullptr);
  auto* renderer = static_cast<Scale9Sprite*>(copy->getVirtualRenderer());
  kite::Sprite* modelSprite = model->renderer()->getSprite();
  ASSERT_NE(renderer->getSprite(), nullptr);
  EXPECT_EQ(renderer->getSprite()->getTexture(), modelSprite->getTexture());
  EXPECT_EQ(renderer->getSprite()->getTextureRect(), modelSprite->getTextureRect());
  EXPECT_TRUE(copy->isScale9Enabled());
  EXPECT_EQ(copy->getCapInsets(), Rect(4, 4, 20, 10));
  EXPECT_EQ(renderer->getCapInsets(), Rect(4, 4, 20, 10));
  expectSize(copy->getContentSize(), 100, 50);

  // Both go back to following the image when the slicing ends.
  model->setScale9Enabled(false);
  // The copy also remembered ignore size on from the model, so ending its slicing returns it to
  // the 64 × 32 image size.
  copy->setScale9Enabled(false);
  EXPECT_TRUE(model->isIgnoreContentAdaptWithSize());
  EXPECT_TRUE(copy->isIgnoreContentAdaptWithSize());
  expectSize(copy->getContentSize(), 64, 32);
}

TEST_F(ImageViewTest, NineSlicedViewStretchedThreeTimesKeepsItsCorners) {
  // 12 × 12, cut 4 | 4 | 4 each way; image rows run top to bottom.
  sheet_fixtures::Canvas canvas = scale9_test_support::filledCanvas(12, 12, kTeal);
  // Image row 0 is the top, so red at (0, 0) becomes the top-left corner on screen and blue at (0,
  // 8) the bottom-left; white sits in the bottom edge slice.
  scale9_test_support::fillRect(&canvas, 0, 0, 4, 4, kRed);
  scale9_test_support::fillRect(&canvas, 8, 0, 4, 4, kGreen);
  scale9_test_support::fillRect(&canvas, 0, 8, 4, 4, kBlue);
  scale9_test_support::fillRect(&canvas, 8, 8, 4, 4, kYellow);
  scale9_test_support::fillRect(&canvas, 4, 8, 4, 4, kWhite);
  const std::string path = files.write("panel.png", canvas.png());
  // Alias parameters are set on the cached texture before the view loads the same path, so the
  // view draws from a texture with them already set.
  kite::Director::getInstance()->getTextureCache()->addImage(path)->setAliasTexParameters();

  ImageView* view = ImageView::create();
  view->loadTexture(path);
  view->setScale9Enabled(true);
  view->setCapInsets(Rect(4, 4, 4, 4));
  // 36 = 4 + 28 + 4. The corners stay 4 pixels, so 10 to 13 and 42 to 45 are corner pixels and 14
  // to 41 is the stretched edge, which the probes test at both ends.
  view->setContentSize(Size(36, 36));
  view->setAnchorPoint(Vec2::ZERO);
  view->setPosition(Vec2(10, 10));  // covers 10..46 both ways
  scene->addChild(view);
  renderFrame();

  // A pixel far from the view gives the background colour, used for the probes just past the
  // view's right and top edges at 46.
  const Color4B outside = pixel(119, 119);
  expectProbes({{"bottom-left corner, outer pixel", 10, 10, kBlue},
                {"bottom-left corner, inner pixel", 13, 13, kBlue},
                {"bottom edge, stretched", 14, 10, kWhite},
                {"bottom edge ends", 41, 13, kWhite},
                {"bottom-right corner", 42, 10, kYellow},
                {"bottom-right corner, outer pixel", 45, 13, kYellow},
                {"centre, stretched", 28, 28, kTeal},
                {"top-left corner", 10, 42, kRed},
                {"top-left corner, outer pixel", 13, 45, kRed},
                {"top-right corner", 42, 42, kGreen},
                {"top-right corner, outer pixel", 45, 45, kGreen},
                {"right of it", 46, 30, outside},
                {"above it", 30, 46, outside}},
               "ImageViewTest-nine-slice");
}

}  // namespace image_view_test
