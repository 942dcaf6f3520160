// The nine-slice sprite's arithmetic: the slices' texture rectangles, the
// sizes and centre offset it lays them out by, their positions and scales,
// and how image, inset, size, flip, colour and life-cycle changes reach
// them.
#include "ui/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "platform/TempDir.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureTestSupport.h"
#include "ui/Scale9SpriteTestSupport.h"

namespace scale9_sprite_test {

using kite::Rect;
using kite::Size;
using kite::Sprite;
using kite::SpriteFrame;
using kite::Vec2;
using kite::ui::Scale9Sprite;
using scale9_test_support::Scale9Probe;
using scale9_test_support::sliceName;

// Absolute tolerance for every float comparison. The nine-patch slice rectangles have fractional
// edges such as 1.4 and 9.6, so exact equality is not used.
constexpr float kTolerance = 1e-4f;

// An image as the full initialiser takes it, cut from a white texture.
struct ImageSpec {
  // Size of the white texture the sprite is cut from.
  int textureWidth, textureHeight;
  // Region of the texture used. Rect::ZERO takes the whole texture: in the first slicing case a 90
  // × 60 texture gives 30 × 20 thirds.
  Rect rect;
  bool rotated;
  // Offset of the trimmed rect's centre from the untrimmed image's centre. In the
  // trimmed-into-the-centre case, an offset of 20 with a 50-wide rect in a 90-wide original puts
  // the rect over original columns 40..90.
  Vec2 offset;
  // Untrimmed size. Size::ZERO takes the size of rect, so the content size 90 × 60 comes from
  // Rect(20, 10, 90, 60) in the explicit-inset case.
  Size original;
  // Insets in untrimmed-image coordinates. Rect::ZERO cuts the image into equal thirds each way.
  Rect capInsets;
};

class Scale9SpriteTest : public texture_test_support::TexturedNodeTest {
 protected:
  // Makes an empty probe and runs the full initialiser on a sprite of the spec's texture. It uses
  // EXPECT_TRUE rather than ASSERT_TRUE because gtest's fatal assertions only compile in functions
  // returning void. On failure the probe is still returned, already autoreleased by create, so
  // callers never release it.
  static Scale9Probe* build(const ImageSpec& spec) {
    Scale9Probe* probe = Scale9Probe::create();
    Sprite* sprite = Sprite::createWithTexture(
        texture_test_support::whiteTexture(spec.textureWidth, spec.textureHeight));
    EXPECT_TRUE(probe->init(sprite, spec.rect, spec.rotated, spec.offset, spec.original, spec.capInsets));
    return probe;
  }

  // Compares all four components within kTolerance and tags failures with `what`, so the
  // table-driven loops report the case and slice that failed.
  static void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kTolerance) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kTolerance) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, kTolerance) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, kTolerance) << what;
  }

  static void expectSize(const Size& actual, const Size& expected, const std::string& what) {
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
  }

  // A zero-sized expectation means the slice must not exist.
  static void expectSlices(const Scale9Probe* probe, const Rect (&expected)[9], bool rotated,
                           const std::string& row) {
    // Slices are visited in field order (top-left, top, top-right, left, centre, right,
    // bottom-left, bottom, bottom-right), matching sliceName.
    for (int i = 0; i < 9; ++i) {
      const std::string what = row + ", " + sliceName(i);
      Sprite* slice = probe->slice(i);
      // Only the width marks a missing slice, so expected tables use a default, all-zero Rect for
      // slices that must be absent.
      if (expected[i].size.width == 0.0f) {
        EXPECT_EQ(slice, nullptr) << what;
        continue;
      }
      // ASSERT_NE leaves only this helper, not the calling test, so later cases still run. Without
      // it the dereference below would crash on a missing slice.
      ASSERT_NE(slice, nullptr) << what;
      expectRect(slice->getTextureRect(), expected[i], what);
      // A rotated image marks every slice's texture rect as rotated alike.
      EXPECT_EQ(slice->isTextureRectRotated(), rotated) << what;
    }
  }
};

// Texture y grows downward, so the top row of slices has the smallest y. In the explicit-inset
// case the rect origin (20, 10) is added to the insets. The centre therefore starts at (30, 15)
// with size 70 × 50, and the right column starts at 20 + 80 = 100 and is 90 − 10 − 70 = 10 wide.
TEST_F(Scale9SpriteTest, SlicesSizesAndCentreOffsetOfPlainTrimmedAndRotatedImages) {
  struct Case {
    const char* name;
    ImageSpec spec;
    // Texture rectangles by slice field order; zero size = not created.
    Rect slices[9];
    Size topLeft, centre, bottomRight;
    Vec2 centreOffset;
  };
  // Default-constructed and zero-sized: marks a slice that must not be created.
  const Rect none;
  // Trimmed evenly, an 80 × 50 rect in a 90 × 60 original loses 5 on every side, so each corner is
  // the 30 × 20 third minus 5 each way: 25 × 15. Trimmed into the centre, the rect covers original
  // columns 40..90. The left column (0..30) vanishes, and the centre keeps columns 40..60: 20 wide
  // and centred at 50 instead of 45, hence offset 5.
  const Case cases[] = {
      {"zero rect and insets: the whole texture in thirds",
       {90, 60, Rect::ZERO, false, Vec2::ZERO, Size::ZERO, Rect::ZERO},
       {Rect(0, 0, 30, 20), Rect(30, 0, 30, 20), Rect(60, 0, 30, 20), Rect(0, 20, 30, 20), Rect(30, 20, 30, 20),
        Rect(60, 20, 30, 20), Rect(0, 40, 30, 20), Rect(30, 40, 30, 20), Rect(60, 40, 30, 20)},
       Size(30, 20), Size(30, 20), Size(30, 20), Vec2::ZERO},
      {"explicit insets inside a sheet, untrimmed size from the rect",
       {128, 128, Rect(20, 10, 90, 60), false, Vec2::ZERO, Size::ZERO, Rect(10, 5, 70, 50)},
       {Rect(20, 10, 10, 5), Rect(30, 10, 70, 5), Rect(100, 10, 10, 5), Rect(20, 15, 10, 50), Rect(30, 15, 70, 50),
        Rect(100, 15, 10, 50), Rect(20, 65, 10, 5), Rect(30, 65, 70, 5), Rect(100, 65, 10, 5)},
       Size(10, 5), Size(70, 50), Size(10, 5), Vec2::ZERO},
      {"trimmed evenly: the outer slices lose the trimmed border",
       {128, 128, Rect(10, 20, 80, 50), false, Vec2::ZERO, Size(90, 60), Rect::ZERO},
       {Rect(10, 20, 25, 15), Rect(35, 20, 30, 15), Rect(65, 20, 25, 15), Rect(10, 35, 25, 20), Rect(35, 35, 30, 20),
        Rect(65, 35, 25, 20), Rect(10, 55, 25, 15), Rect(35, 55, 30, 15), Rect(65, 55, 25, 15)},
       Size(30, 20), Size(30, 20), Size(30, 20), Vec2::ZERO},
      {"trimmed into the centre: the left column is gone, the centre shifts",
       {128, 128, Rect(0, 0, 50, 60), false, Vec2(20, 0), Size(90, 60), Rect::ZERO},
       {none, Rect(0, 0, 20, 20), Rect(20, 0, 30, 20), none, Rect(0, 20, 20, 20), Rect(20, 20, 30, 20), none,
        Rect(0, 40, 20, 20), Rect(20, 40, 30, 20)},
       Size(30, 20), Size(30, 20), Size(30, 20), Vec2(5, 0)},
      {"rotated with explicit insets",
       {256, 256, Rect(100, 4, 90, 60), true, Vec2::ZERO, Size(90, 60), Rect(10, 5, 70, 50)},
       {Rect(155, 4, 10, 5), Rect(155, 14, 70, 5), Rect(155, 84, 10, 5), Rect(105, 4, 10, 50),
        Rect(105, 14, 70, 50), Rect(105, 84, 10, 50), Rect(100, 4, 10, 5), Rect(100, 14, 70, 5),
        Rect(100, 84, 10, 5)},
       Size(10, 5), Size(70, 50), Size(10, 5), Vec2::ZERO},
      {"rotated and trimmed into the centre",
       {256, 256, Rect(100, 4, 50, 60), true, Vec2(20, 0), Size(90, 60), Rect::ZERO},
       {none, Rect(140, 4, 20, 20), Rect(140, 24, 30, 20), none, Rect(120, 4, 20, 20), Rect(120, 24, 30, 20), none,
        Rect(100, 4, 20, 20), Rect(100, 24, 30, 20)},
       Size(30, 20), Size(30, 20), Size(30, 20), Vec2(5, 0)},
  };
  // The expected rotated rects map an unrotated slice (x, y, w, h) to texture x = rect.x +
  // rect.height − (y + h) and y = rect.y + x, keeping w and h. Rotated top-left (0, 0, 10, 5)
  // gives x = 100 + 60 − 5 = 155, y = 4; bottom-left (0, 55, 10, 5) gives x = 100.
  for (const Case& c : cases) {
    Scale9Probe* probe = build(c.spec);
    expectSlices(probe, c.slices, c.spec.rotated, c.name);
    expectSize(probe->topLeftSize(), c.topLeft, std::string(c.name) + ", top-left size");
    expectSize(probe->centerSize(), c.centre, std::string(c.name) + ", centre size");
    expectSize(probe->bottomRightSize(), c.bottomRight, std::string(c.name) + ", bottom-right size");
    EXPECT_NEAR(probe->centerOffset().x, c.centreOffset.x, kTolerance) << c.name;
    EXPECT_NEAR(probe->centerOffset().y, c.centreOffset.y, kTolerance) << c.name;
    // In every case the content size is the untrimmed 90 × 60, whether it comes from the texture,
    // the rect or original.
    expectSize(probe->getContentSize(), Size(90, 60), std::string(c.name) + ", content size");
    // Only slices count as protected children; the whole sprite is not one of them. The trimmed
    // cases lose three slices and expect 9 − 3 = 6.
    EXPECT_EQ(probe->protectedChildren().size(), 9 - std::count_if(std::begin(c.slices), std::end(c.slices),
                                                                   [](const Rect& r) { return r.size.width == 0; }))
        << c.name;
  }
}

TEST_F(Scale9SpriteTest, NinePatchImageSlicesInsideItsGuideBorder) {
  // 92 × 62 with the guide marks: columns 11..80 on the top row, rows 6..55
  // down the left column.
  sheet_fixtures::Canvas canvas = scale9_test_support::filledCanvas(92, 62, kite::Color4B(0, 0, 0, 0));
  // A one-pixel transparent border surrounds the 90 × 60 white body, which becomes the content
  // size.
  scale9_test_support::fillRect(&canvas, 1, 1, 90, 60, kite::Color4B::WHITE);
  // The black marks on the top row and left column are the guides. Their spans give the recorded
  // insets in file coordinates, border included.
  scale9_test_support::fillRect(&canvas, 11, 0, 70, 1, kite::Color4B::BLACK);
  scale9_test_support::fillRect(&canvas, 0, 6, 1, 50, kite::Color4B::BLACK);
  kite::testing_support::TempDir files;
  const std::string path = files.write("button.9.png", canvas.png());

  Scale9Probe* probe = Scale9Probe::create();
  ASSERT_TRUE(probe->initWithFile(path));
  expectRect(probe->getCapInsets(), Rect(11, 6, 70, 50), "recorded insets");
  expectSize(probe->getContentSize(), Size(90, 60), "content size");
  // Corner sizes leave out the border: 11 − 1 = 10 and 6 − 1 = 5. The right column (91 − 81 = 10)
  // and bottom row (61 − 56 = 5) give the bottom-right size.
  expectSize(probe->topLeftSize(), Size(10, 5), "top-left size");
  expectSize(probe->centerSize(), Size(70, 50), "centre size");
  expectSize(probe->bottomRightSize(), Size(10, 5), "bottom-right size");
  // The outer slices start 1.4 in from each image edge and end at the guides: 1.4 + 9.6 = 11, and
  // 81 + 9.6 = 90.6 = 92 − 1.4. The centre is exactly the recorded insets.
  const Rect slices[9] = {Rect(1.4f, 1.4f, 9.6f, 4.6f), Rect(11, 1.4f, 70, 4.6f), Rect(81, 1.4f, 9.6f, 4.6f),
                          Rect(1.4f, 6, 9.6f, 50),      Rect(11, 6, 70, 50),       Rect(81, 6, 9.6f, 50),
                          Rect(1.4f, 56, 9.6f, 4.6f),   Rect(11, 56, 70, 4.6f),    Rect(81, 56, 9.6f, 4.6f)};
  expectSlices(probe, slices, false, "nine-patch");

  // Explicit insets win over the recorded ones; the border still counts.
  Scale9Probe* explicitInsets = Scale9Probe::create();
  // Explicit insets are also in file coordinates, so (21, 11) gives a 20 × 10 top-left corner once
  // the border is taken off.
  ASSERT_TRUE(explicitInsets->initWithFile(path, Rect::ZERO, Rect(21, 11, 50, 40)));
  expectSize(explicitInsets->topLeftSize(), Size(20, 10), "explicit insets, top-left size");
  expectSize(explicitInsets->getContentSize(), Size(90, 60), "explicit insets, content size");
}

TEST_F(Scale9SpriteTest, SlicesArePlacedAndScaledForTheContentSize) {
  struct Expected {
    Vec2 position;
    float scaleX, scaleY;
  };
  struct Case {
    const char* name;
    ImageSpec spec;
    Size content;
    // By slice field order; the slices that exist.
    std::vector<std::pair<int, Expected>> slices;
  };
  const ImageSpec thirds{90, 60, Rect::ZERO, false, Vec2::ZERO, Size::ZERO, Rect::ZERO};
  // Slice indices in field order, used as keys in the cases and to index anchors.
  enum { TL, T, TR, L, C, R, BL, B, BR };
  // Thirds have 30 × 20 corners. At 150 × 100 the centre spans x 30..120 and y 20..80, stretching
  // 90 / 30 = 3 and 60 / 20 = 3. At 30 × 20 the centre span runs backwards from 30 to 0, giving
  // scale −1 with the centre at (15, 10). A zero-width centre still stretches rows: (100 − 20) /
  // 40 = 2. In the trimmed case the 20-wide centre scales 3, its offset 5 becomes 15, and it sits
  // at 75 + 15 = 90.
  const Case cases[] = {
      {"stretched three times",
       thirds,
       Size(150, 100),
       {{BL, {Vec2(30, 20), 1, 1}},
        {BR, {Vec2(120, 20), 1, 1}},
        {TL, {Vec2(30, 80), 1, 1}},
        {TR, {Vec2(120, 80), 1, 1}},
        {L, {Vec2(30, 50), 1, 3}},
        {R, {Vec2(120, 50), 1, 3}},
        {T, {Vec2(75, 80), 3, 1}},
        {B, {Vec2(75, 20), 3, 1}},
        {C, {Vec2(75, 50), 3, 3}}}},
      {"content equal to the corners: centre and edges at scale 0",
       thirds,
       Size(60, 40),
       {{BL, {Vec2(30, 20), 1, 1}},
        {TR, {Vec2(30, 20), 1, 1}},
        {L, {Vec2(30, 20), 1, 0}},
        {T, {Vec2(30, 20), 0, 1}},
        {C, {Vec2(30, 20), 0, 0}}}},
      {"content smaller than the corners: negative scales",
       thirds,
       Size(30, 20),
       {{BL, {Vec2(30, 20), 1, 1}},
        {BR, {Vec2(0, 20), 1, 1}},
        {TL, {Vec2(30, 0), 1, 1}},
        {TR, {Vec2(0, 0), 1, 1}},
        {C, {Vec2(15, 10), -1, -1}}}},
      {"zero centre: the corners meet",
       {90, 60, Rect::ZERO, false, Vec2::ZERO, Size::ZERO, Rect(45, 30, 0, 0)},
       Size(120, 80),
       {{BL, {Vec2(45, 30), 1, 1}},
        {BR, {Vec2(45, 30), 1, 1}},
        {TL, {Vec2(45, 30), 1, 1}},
        {TR, {Vec2(45, 30), 1, 1}}}},
      {"zero centre width only: the columns meet, the rows stretch",
       {90, 60, Rect::ZERO, false, Vec2::ZERO, Size::ZERO, Rect(45, 10, 0, 40)},
       Size(90, 100),
       {{BL, {Vec2(45, 10), 1, 1}},
        {TL, {Vec2(45, 90), 1, 1}},
        {L, {Vec2(45, 50), 1, 2}},
        {R, {Vec2(45, 50), 1, 2}}}},
      {"trimmed centre: its offset scales with it",
       {128, 128, Rect(0, 0, 50, 60), false, Vec2(20, 0), Size(90, 60), Rect::ZERO},
       Size(150, 60),
       {{T, {Vec2(90, 40), 3, 1}},
        {TR, {Vec2(120, 40), 1, 1}},
        {C, {Vec2(90, 30), 3, 1}},
        {R, {Vec2(120, 30), 1, 1}},
        {B, {Vec2(90, 20), 3, 1}}}},
  };
  // Each slice is anchored on its side facing the centre, with y up. The top-left corner uses its
  // bottom-right (1, 0), the bottom-right corner its top-left (0, 1), and each edge slice the
  // middle of that side.
  const Vec2 anchors[9] = {Vec2(1, 0),    Vec2(0.5f, 0), Vec2(0, 0),    Vec2(1, 0.5f), Vec2(0.5f, 0.5f),
                           Vec2(0, 0.5f), Vec2(1, 1),    Vec2(0.5f, 1), Vec2(0, 1)};
  for (const Case& c : cases) {
    Scale9Probe* probe = build(c.spec);
    probe->setPreferredSize(c.content);
    // Layout happens when the protected children are sorted; forcing it here makes positions and
    // scales current without drawing.
    probe->layOut();
    for (const auto& [which, expected] : c.slices) {
      const std::string what = std::string(c.name) + ", " + sliceName(which);
      Sprite* slice = probe->slice(which);
      ASSERT_NE(slice, nullptr) << what;
      EXPECT_NEAR(slice->getPosition().x, expected.position.x, kTolerance) << what;
      EXPECT_NEAR(slice->getPosition().y, expected.position.y, kTolerance) << what;
      EXPECT_NEAR(slice->getScaleX(), expected.scaleX, kTolerance) << what;
      EXPECT_NEAR(slice->getScaleY(), expected.scaleY, kTolerance) << what;
      EXPECT_EQ(slice->getAnchorPoint(), anchors[which]) << what;
    }
  }
}

TEST_F(Scale9SpriteTest, ImageChangesKeepOrTakeTheContentSizeAndDeriveTheInsets) {
  Scale9Probe* probe = build({90, 60, Rect::ZERO, false, Vec2::ZERO, Size::ZERO, Rect::ZERO});
  probe->setPreferredSize(Size(200, 100));

  // New insets re-cut the slices but keep the preferred 200 × 100 content size.
  probe->setCapInsets(Rect(10, 5, 70, 50));
  expectSize(probe->getContentSize(), Size(200, 100), "content size after setCapInsets");
  expectRect(probe->slice(4)->getTextureRect(), Rect(10, 5, 70, 50), "centre after setCapInsets");
  EXPECT_FLOAT_EQ(probe->getInsetLeft(), 10);
  EXPECT_FLOAT_EQ(probe->getInsetTop(), 5);
  // Right and bottom insets are derived: 90 − 10 − 70 = 10 and 60 − 5 − 50 = 5.
  EXPECT_FLOAT_EQ(probe->getInsetRight(), 10);
  EXPECT_FLOAT_EQ(probe->getInsetBottom(), 5);

  // Off and on again: new slices cut by the stored insets.
  Sprite* before = probe->slice(4);
  // Turning slicing off drops every slice but keeps the whole sprite.
  probe->setScale9Enabled(false);
  EXPECT_TRUE(probe->protectedChildren().empty());
  EXPECT_EQ(probe->slice(4), nullptr);
  ASSERT_NE(probe->getSprite(), nullptr);
  probe->setScale9Enabled(true);
  ASSERT_NE(probe->slice(4), nullptr);
  // Re-enabling cuts fresh sprites rather than reviving the old ones, so a pointer to an earlier
  // slice goes stale.
  EXPECT_NE(probe->slice(4), before);
  expectRect(probe->slice(4)->getTextureRect(), Rect(10, 5, 70, 50), "centre after slicing on again");

  // A frame of a sheet: the content takes its untrimmed size; the slices
  // and the whole sprite show only the frame.
  kite::Texture2D* sheet = texture_test_support::whiteTexture(128, 128);
  SpriteFrame* frame = SpriteFrame::createWithTexture(sheet, Rect(20, 10, 100, 80), false, Vec2::ZERO, Size(100, 80));
  // Insets are relative to the frame. The centre's texture origin is the frame origin plus the
  // inset origin, (20 + 10, 10 + 10) = (30, 20). The content size becomes the frame's 100 × 80,
  // replacing the preferred size.
  probe->setSpriteFrame(frame, Rect(10, 10, 80, 60));
  expectSize(probe->getContentSize(), Size(100, 80), "content size after setSpriteFrame");
  expectRect(probe->slice(4)->getTextureRect(), Rect(30, 20, 80, 60), "centre after setSpriteFrame");
  expectRect(probe->getSprite()->getTextureRect(), Rect(20, 10, 100, 80), "whole sprite after setSpriteFrame");
  EXPECT_EQ(probe->getSprite()->getTexture(), sheet);
  // Derived from the frame: 100 − 10 − 80 = 10 and 80 − 10 − 60 = 10.
  EXPECT_FLOAT_EQ(probe->getInsetRight(), 10);
  EXPECT_FLOAT_EQ(probe->getInsetBottom(), 10);
}

TEST_F(Scale9SpriteTest, FailuresLeaveAnEmptyOrUnchangedSprite) {
  Scale9Probe* probe = Scale9Probe::create();
  // An unknown frame name fails and leaves no sprite.
  EXPECT_FALSE(probe->initWithSpriteFrameName("no such frame"));
  EXPECT_EQ(probe->getSprite(), nullptr);
  // A missing file, by contrast, still initialises successfully, with no image and no slices.
  EXPECT_TRUE(probe->initWithFile("/no/such/image.png")) << "an empty nine-slice sprite is still made";
  EXPECT_EQ(probe->getSprite(), nullptr);
  EXPECT_TRUE(probe->protectedChildren().empty());
  // A null sprite is refused, and the null frame below is ignored, leaving the sprite empty.
  EXPECT_FALSE(probe->updateWithSprite(nullptr, Rect::ZERO, false, Rect::ZERO));
  probe->setSpriteFrame(nullptr);
  EXPECT_EQ(probe->getSprite(), nullptr);
}

// A flip is kept as the sign of the stored x scale, so the order of flip and setScaleX does not
// matter. Either way, a flipped 2 is stored as −2 while getScaleX and getScale report 2.
TEST_F(Scale9SpriteTest, FlipsLiveInTheSignOfTheStoredScale) {
  struct Case {
    const char* name;
    bool flipFirst;  // flip, then scale; else scale, then flip
    float scale;
  };
  for (const Case& c : {Case{"flip then scale", true, 2.0f}, Case{"scale then flip", false, 1.5f}}) {
    Scale9Probe* probe = build({90, 60, Rect::ZERO, false, Vec2::ZERO, Size::ZERO, Rect::ZERO});
    if (c.flipFirst) probe->setFlippedX(true);
    probe->setScaleX(c.scale);
    if (!c.flipFirst) probe->setFlippedX(true);
    EXPECT_FLOAT_EQ(probe->storedScaleX(), -c.scale) << c.name;
    EXPECT_FLOAT_EQ(probe->getScaleX(), c.scale) << c.name;
    EXPECT_FLOAT_EQ(probe->getScale(), c.scale) << c.name;
    // Unflipping turns the stored sign positive again.
    probe->setFlippedX(false);
    EXPECT_FLOAT_EQ(probe->storedScaleX(), c.scale) << c.name;
  }
  Scale9Probe* probe = build({90, 60, Rect::ZERO, false, Vec2::ZERO, Size::ZERO, Rect::ZERO});
  probe->setFlippedY(true);
  probe->setScale(3.0f);
  EXPECT_FLOAT_EQ(probe->getScaleY(), 3.0f);
  // setScale keeps each axis's flip separately, so flipping y never touches the stored x scale.
  EXPECT_FLOAT_EQ(probe->storedScaleX(), 3.0f) << "only y is flipped";
  EXPECT_TRUE(probe->isFlippedY());
  EXPECT_FALSE(probe->isFlippedX());
}

TEST_F(Scale9SpriteTest, ColourOpacityStateAndBlendReachEverySliceAndSurviveImageChanges) {
  Scale9Probe* probe = build({90, 60, Rect::ZERO, false, Vec2::ZERO, Size::ZERO, Rect::ZERO});
  kite::Node* child = kite::Node::create();
  probe->addChild(child);
  probe->setColor(kite::Color3B(200, 100, 50));
  probe->setOpacity(128);
  probe->setState(Scale9Sprite::State::GRAY);
  // Colour, opacity and state were set before this call, so the fresh slices it makes must take
  // them from the sprite.
  probe->setCapInsets(Rect(10, 5, 70, 50));  // new slices

  // The program state that every slice and the whole sprite must use in the GRAY state.
  kite::GLProgramState* gray = kite::GLProgramState::getOrCreateWithGLProgramName("ShaderUIGrayScale");
  for (int i = 0; i < 9; ++i) {
    Sprite* slice = probe->slice(i);
    ASSERT_NE(slice, nullptr) << sliceName(i);
    EXPECT_EQ(slice->getDisplayedColor(), kite::Color3B(200, 100, 50)) << sliceName(i);
    EXPECT_EQ(slice->getDisplayedOpacity(), 128) << sliceName(i);
    EXPECT_EQ(slice->getGLProgramState(), gray) << sliceName(i);
    // The helper's default white texture takes the premultiplied blend.
    EXPECT_EQ(slice->getBlendFunc(), kite::BlendFunc::ALPHA_PREMULTIPLIED) << sliceName(i);
  }
  EXPECT_EQ(probe->getSprite()->getDisplayedColor(), kite::Color3B(200, 100, 50));
  EXPECT_EQ(probe->getSprite()->getGLProgramState(), gray);
  // Colour and opacity reach the slices regardless of the cascade flags. An ordinary child sees
  // the opacity only once cascading opacity is enabled.
  EXPECT_EQ(child->getDisplayedOpacity(), 255) << "ordinary children only with cascading opacity";
  probe->setCascadeOpacityEnabled(true);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);

  // A straight-alpha image blends by its alpha.
  Sprite* straight = Sprite::createWithTexture(texture_test_support::whiteTexture(30, 30, false));
  // Replacing the image derives the blend again from the new texture and applies it to the new
  // slices.
  ASSERT_TRUE(probe->updateWithSprite(straight, Rect::ZERO, false, Rect::ZERO));
  EXPECT_EQ(probe->getBlendFunc(), kite::BlendFunc::ALPHA_NON_PREMULTIPLIED);
  EXPECT_EQ(probe->slice(4)->getBlendFunc(), kite::BlendFunc::ALPHA_NON_PREMULTIPLIED);

  // Returning to NORMAL gives the slices the plain textured, coloured program.
  probe->setState(Scale9Sprite::State::NORMAL);
  EXPECT_EQ(probe->slice(4)->getGLProgramState(),
            kite::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP"));
}

TEST_F(Scale9SpriteTest, SlicesFollowTheLifeCycleAndTheWholeSpriteDoesNot) {
  Scale9Probe* probe = build({90, 60, Rect::ZERO, false, Vec2::ZERO, Size::ZERO, Rect::ZERO});
  probe->onEnter();
  Sprite* oldCentre = probe->slice(4);
  // Retained so the old centre outlives its removal and can still be queried.
  oldCentre->retain();
  EXPECT_TRUE(oldCentre->isRunning());
  // The whole sprite is not a child, so entering does not start it.
  EXPECT_FALSE(probe->getSprite()->isRunning());

  // Re-cutting removes the old slices, which runs their exit.
  probe->setCapInsets(Rect(10, 5, 70, 50));
  EXPECT_FALSE(oldCentre->isRunning()) << "a replaced slice leaves";
  oldCentre->release();

  probe->onExit();
  probe->onEnter();
  EXPECT_TRUE(probe->slice(4)->isRunning()) << "slices made while running enter with the next onEnter";
  probe->onExit();
  EXPECT_FALSE(probe->slice(4)->isRunning());
}

}  // namespace scale9_sprite_test
