// Panels on the offscreen context: background order, stencil and scissor
// clipping (nested, moved) and the GL state a stencil panel leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "2d/Layer.h"
#include "platform/TempDir.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/RenderState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "ui/Layout.h"
#include "ui/Scale9SpriteTestSupport.h"

namespace {

using kite::Color4B;
using kite::Size;
using kite::Vec2;
using kite::ui::Layout;

// Colours as RGBA bytes; kBlack is what probes expect wherever nothing is drawn.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kYellow(255, 255, 0, 255);

// Shows the stencil layer mask of its last stencil pass.
class MaskProbeLayout : public Layout {
 public:
  // Usual create pattern: construct, init, then autorelease so the caller does not own the result.
  static MaskProbeLayout* create() {
    auto* layout = new MaskProbeLayout();
    layout->init();
    layout->autorelease();
    return layout;
  }
  // Exposes the protected _layerMask that Layout sets during its stencil pass, so tests can read
  // the mask each nesting depth used.
  int layerMask() const { return _layerMask; }
};

class LayoutPictureTest : public kite_test::ScenePictureTest {
 protected:
  // Every picture in these tests is a 100 by 100 scene.
  LayoutPictureTest() : ScenePictureTest(100, 100) {}

  // Builds a panel of type T, which lets tests ask for MaskProbeLayout. It sizes and positions the
  // panel, sets the clipping type before enabling clipping, then attaches it; the default type is
  // stencil.
  template <typename T = Layout>
  T* panel(kite::Node* parent, float x, float y, float w, float h, bool clipping,
           Layout::ClippingType type = Layout::ClippingType::STENCIL) {
    T* layout = T::create();
    layout->setContentSize(Size(w, h));
    layout->setPosition(Vec2(x, y));
    layout->setClippingType(type);
    layout->setClippingEnabled(clipping);
    parent->addChild(layout);
    return layout;
  }

  // Solid LayerColor box; z lets a box sort before or after its siblings.
  static kite::LayerColor* colourBox(kite::Node* parent, const Color4B& colour, float x, float y, float w, float h,
                                     int z = 0) {
    kite::LayerColor* layer = kite::LayerColor::create(colour);
    layer->setContentSize(Size(w, h));
    layer->setPosition(x, y);
    parent->addChild(layer, z);
    return layer;
  }
};

// Nested stencil panels take one bit per depth, so the three-deep test below needs at least three
// bits; eight leaves room.
TEST_F(LayoutPictureTest, ContextHasEightStencilBits) {
  GLint bits = 0;
  kite::gl.GetIntegerv(GL_STENCIL_BITS, &bits);
  EXPECT_GE(bits, 8);
}

TEST_F(LayoutPictureTest, ChildLargerThanItsPanelIsClippedByEitherType) {
  for (Layout::ClippingType type : {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR}) {
    // Clears the first pass's panel so the scissor pass is judged alone.
    scene->removeAllChildren();
    Layout* layout = panel(scene, 20, 20, 40, 40, true, type);
    colourBox(layout, kRed, 0, 0, 80, 80);
    renderFrame();
    const std::string name = type == Layout::ClippingType::STENCIL ? "stencil" : "scissor";
    // The panel spans 20 to 60, so pixel 59 is inside and 61 outside. The 80 by 80 child would
    // reach 100 unclipped.
    expectProbes({{"inside, lower left", 20, 20, kRed},
                  {"inside, upper right", 59, 59, kRed},
                  {"beyond the right edge", 61, 30, kBlack},
                  {"beyond the top edge", 30, 61, kBlack},
                  {"far corner of the child", 90, 90, kBlack}},
                 "layout_clip_" + name);
  }
}

TEST_F(LayoutPictureTest, NestedStencilPanelsUseOneBitPerDepth) {
  auto* outer = panel<MaskProbeLayout>(scene, 10, 10, 50, 50, true);
  auto* middle = panel<MaskProbeLayout>(outer, 20, 20, 50, 50, true);
  middle->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
  middle->setBackGroundColor(kite::Color3B::GREEN);
  auto* inner = panel<MaskProbeLayout>(middle, 10, 10, 50, 50, true);
  colourBox(inner, kRed, 0, 0, 100, 100);
  renderFrame();

  // Each depth adds one bit: depth d uses mask 2^d - 1, giving 1, 3 and 7, and the layer is back
  // at -1 once the frame ends.
  EXPECT_EQ(outer->layerMask(), 1);
  EXPECT_EQ(middle->layerMask(), 3);
  EXPECT_EQ(inner->layerMask(), 7);
  EXPECT_EQ(Layout::getStencilLayer(), -1);
  // World spans: outer 10..60, middle 30..80, inner 40..90. At 35 only outer and middle cover, so
  // middle's green shows; from 40 to 60 all three pass and the child is red; at 65 the outer cuts
  // everything.
  expectProbes({{"middle only", 35, 35, kGreen},
                {"all three", 45, 45, kRed},
                {"all three, upper corner", 59, 59, kRed},
                {"middle and inner beyond the outer", 65, 65, kBlack},
                {"outer only", 15, 15, kBlack}},
               "layout_nested_stencil");
}

TEST_F(LayoutPictureTest, NestedScissorPanelsIntersectAndRestoreTheOuterBox) {
  Layout* outer = panel(scene, 10, 10, 50, 50, true, Layout::ClippingType::SCISSOR);
  Layout* inner = panel(outer, 20, 20, 50, 50, true, Layout::ClippingType::SCISSOR);
  colourBox(inner, kRed, 0, 0, 100, 100);
  // Drawn after the inner panel, inside the outer one.
  colourBox(outer, kGreen, 0, 0, 15, 100, 1);
  renderFrame();

  // Outer spans 10..60 and inner 30..80 in world space; their intersection starts at 30 and is 30
  // wide.
  const kite::Rect box = inner->computeClippingRect();
  EXPECT_EQ(box.origin, Vec2(30, 30));
  EXPECT_EQ(box.size, Size(30, 30));
  expectProbes({{"inner box", 45, 45, kRed},
                {"inner box, upper corner", 59, 59, kRed},
                {"inner beyond the outer", 65, 65, kBlack},
                {"sibling inside the outer", 15, 55, kGreen},
                {"sibling beyond the outer", 15, 65, kBlack}},
               "layout_nested_scissor");
}

TEST_F(LayoutPictureTest, ScissorPanelMovedAfterItsFirstDrawClipsAtItsNewPlace) {
  kite::Node* holder = kite::Node::create();
  scene->addChild(holder);
  Layout* layout = panel(holder, 10, 10, 30, 30, true, Layout::ClippingType::SCISSOR);
  colourBox(layout, kRed, 0, 0, 100, 100);
  renderFrame();
  // From 10..40 the panel moves to 50..80, so a box cached from the first frame would still clip
  // at the old place.
  layout->setPosition(Vec2(50, 10));
  renderFrame();
  expectProbes({{"old place", 20, 20, kBlack}, {"new place", 60, 20, kRed}, {"beyond", 85, 20, kBlack}},
               "layout_moved_scissor");
  // Through an ancestor as well.
  holder->setPosition(Vec2(0, 40));
  renderFrame();
  expectProbes({{"new place of the parent", 60, 60, kRed}, {"before", 60, 20, kBlack}}, "layout_moved_scissor_2");
}

TEST_F(LayoutPictureTest, BackgroundDrawsBehindChildren) {
  kite::testing_support::TempDir files;
  // A 20 by 20 yellow PNG written to a temporary directory serves as the background image.
  const std::string image =
      files.write("yellow.png", scale9_test_support::filledCanvas(20, 20, kYellow).png());
  Layout* layout = panel(scene, 10, 10, 60, 60, false);
  layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
  layout->setBackGroundColor(kite::Color3B::BLUE);
  layout->setBackGroundImage(image);
  // Local 35..45 maps to world 45..55, over the image, so the probe at 48 sees red.
  colourBox(layout, kRed, 35, 35, 10, 10, 0);
  // At z -3 this box sorts below the colour layer at -2, so its world spot at 12,12 shows blue.
  colourBox(layout, kGreen, 0, 0, 10, 10, -3);
  renderFrame();
  EXPECT_EQ(layout->getBackGroundImageTextureSize(), Size(20, 20));
  expectProbes({{"colour layer", 15, 65, kBlue},
                {"image over the colour", 32, 32, kYellow},
                {"child over the image", 48, 48, kRed},
                {"child below z -2 behind the colour", 12, 12, kBlue}},
               "layout_background");
}

TEST_F(LayoutPictureTest, StencilPanelRestoresStateForWhatFollows) {
  ASSERT_NE(kite::RenderState::StateBlock::getDefaultState(), nullptr);
  // Pairs the live GL depth-write mask with the default state block's flag, so both the GL state
  // and the cached copy are compared.
  auto depthState = [] {
    GLboolean depthWrite = GL_FALSE;
    kite::gl.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    return std::make_pair(depthWrite, kite::RenderState::StateBlock::getDefaultState()->isDepthWrite());
  };
  // The first frame, without a panel, gives the baseline both are compared against.
  renderFrame();
  const auto before = depthState();

  Layout* layout = panel(scene, 20, 20, 20, 20, true);
  colourBox(layout, kRed, 0, 0, 100, 100);
  // At z 1 this box draws after the stencil panel and must come through unclipped.
  colourBox(scene, kGreen, 60, 60, 30, 30, 1);
  renderFrame();
  expectProbes({{"clipped child", 30, 30, kRed}, {"drawn after the panel", 75, 75, kGreen}}, "layout_after_stencil");
  EXPECT_EQ(depthState(), before);
  EXPECT_EQ(kite::gl.IsEnabled(GL_STENCIL_TEST), GL_FALSE);
}

}  // namespace
