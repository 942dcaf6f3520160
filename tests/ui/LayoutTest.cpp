// Panels without drawing: parameters per layout type, lazy arrangement,
// colour layers, the scissor box, cloning and the factory name.
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include "2d/DrawNode.h"
#include "2d/Layer.h"
#include "base/ObjectFactory.h"
#include "renderer/Renderer.h"
#include "ui/LayoutManager.h"
#include "ui/WidgetTestSupport.h"

namespace layout_test {

using kite::Size;
using kite::Vec2;
using kite::ui::Layout;
using kite::ui::LayoutParameter;
using kite::ui::Widget;

// Counts the managers it asks for.
class CountingLayout : public Layout {
 public:
  // Usual create pattern: construct, init, autorelease.
  static CountingLayout* create() {
    auto* layout = new CountingLayout();
    layout->init();
    layout->autorelease();
    return layout;
  }
  // Counts each call and defers to Layout, so arrangement behaves as in a plain panel.
  kite::ui::LayoutManager* createLayoutManager() override {
    ++managers;
    return Layout::createLayoutManager();
  }
  int managers = 0;
};

using LayoutTest = widget_test_support::WidgetFixture;

TEST_F(LayoutTest, StartsAsAnEmptyAbsolutePanelAnchoredAtItsCorner) {
  Layout* layout = Layout::create();
  EXPECT_EQ(layout->getDescription(), "Layout");
  EXPECT_EQ(layout->getContentSize(), Size::ZERO);
  EXPECT_EQ(layout->getAnchorPoint(), Vec2::ZERO);
  EXPECT_FALSE(layout->isIgnoreContentAdaptWithSize());
  EXPECT_EQ(layout->getLayoutType(), Layout::Type::ABSOLUTE);
  // An absolute panel has no manager, so arrangement leaves children where they are put.
  EXPECT_EQ(layout->createLayoutManager(), nullptr);
  EXPECT_NE(dynamic_cast<Layout*>(kite::ObjectFactory::getInstance()->createObject("Layout")), nullptr);
}

// parameterCount tracks how many parameters the probe widget holds: one linear after VERTICAL, two
// after RELATIVE, with the relative one current. A repeat of RELATIVE must reuse it.
TEST_F(LayoutTest, VerticalThenRelativeKeepsTheLinearParameterAndMakesARelativeOneCurrent) {
  Layout* layout = Layout::create();
  layout->setLayoutType(Layout::Type::VERTICAL);
  auto* child = widget_test_support::ProbeWidget::create();
  layout->addChild(child);
  ASSERT_NE(child->getLayoutParameter(), nullptr);
  EXPECT_EQ(child->getLayoutParameter()->getLayoutType(), LayoutParameter::Type::LINEAR);
  EXPECT_EQ(child->parameterCount(), 1);

  layout->setLayoutType(Layout::Type::RELATIVE);
  EXPECT_EQ(child->getLayoutParameter()->getLayoutType(), LayoutParameter::Type::RELATIVE);
  EXPECT_EQ(child->parameterCount(), 2);
  // A widget that already has the right kind keeps its own.
  LayoutParameter* relative = child->getLayoutParameter();
  layout->setLayoutType(Layout::Type::RELATIVE);
  EXPECT_EQ(child->getLayoutParameter(), relative);
}

TEST_F(LayoutTest, ChildrenAreArrangedOnceAtTheNextVisit) {
  CountingLayout* layout = CountingLayout::create();
  layout->setContentSize(Size(100, 100));
  layout->setLayoutType(Layout::Type::VERTICAL);
  Widget* first = WidgetFixture::sizedWidget(Size(10, 20));
  Widget* second = WidgetFixture::sizedWidget(Size(10, 30));
  layout->addChild(first);
  layout->addChild(second);
  // Adding children only marks the panel dirty; no manager is asked for yet.
  EXPECT_EQ(layout->managers, 0);

  kite::Renderer* renderer = director->getRenderer();
  layout->visit(renderer, kite::Mat4::IDENTITY, 0);
  layout->visit(renderer, kite::Mat4::IDENTITY, 0);
  // Two visits ask for one manager, so arrangement runs once per change rather than per visit.
  EXPECT_EQ(layout->managers, 1);
  // Stacked from the top.
  EXPECT_FLOAT_EQ(first->getBottomBoundary(), 80.0f);
  EXPECT_FLOAT_EQ(second->getBottomBoundary(), 50.0f);

  layout->removeChild(first);
  layout->visit(renderer, kite::Mat4::IDENTITY, 0);
  EXPECT_EQ(layout->managers, 2);
  // Removing a child marks the panel dirty again; the second child moves to the top: 100 - 30 =
  // 70.
  EXPECT_FLOAT_EQ(second->getBottomBoundary(), 70.0f);
  director->getRenderer()->clean();
}

TEST_F(LayoutTest, ColourTypeSwitchesAddAndRemoveTheirLayers) {
  Layout* layout = Layout::create();
  layout->setContentSize(Size(40, 30));
  layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
  kite::LayerColor* solid = layout->getColorLayer();
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid->getContentSize(), Size(40, 30));
  // The solid layer takes the panel's 40 by 30 size and sits at z -2, behind children at default
  // z.
  EXPECT_EQ(solid->getLocalZOrder(), -2);
  layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
  EXPECT_EQ(layout->getColorLayer(), solid);

  // Switching to GRADIENT drops the solid layer, and NONE then drops the gradient one, leaving no
  // protected child tagged -1.
  layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
  EXPECT_EQ(layout->getColorLayer(), nullptr);
  ASSERT_NE(layout->getGradientLayer(), nullptr);
  layout->setBackGroundColorOpacity(100);
  EXPECT_EQ(layout->getGradientLayer()->getOpacity(), 100);

  layout->setBackGroundColorType(Layout::BackGroundColorType::NONE);
  EXPECT_EQ(layout->getGradientLayer(), nullptr);
  EXPECT_EQ(layout->getProtectedChildByTag(-1), nullptr);
  // An empty image path leaves the panel without an image sprite.
  layout->setBackGroundImage("");
  EXPECT_EQ(layout->getBackGroundImage(), nullptr);
}

TEST_F(LayoutTest, ScissorBoxIsCutByTheClippingParent) {
  Layout* outer = enter(Layout::create());
  outer->setContentSize(Size(50, 50));
  outer->setPosition(Vec2(10, 10));
  outer->setClippingType(Layout::ClippingType::SCISSOR);
  outer->setClippingEnabled(true);
  Layout* inner = Layout::create();
  inner->setContentSize(Size(30, 100));
  inner->setPosition(Vec2(-5, -20));
  outer->addChild(inner);
  inner->setClippingEnabled(true);

  // Outer spans world 10..60 on both axes. Inner at (-5,-20) spans x 5..35 and y -10..90. The cut
  // gives x 10..35 and y 10..60, so the box is 25 by 50 from (10,10).
  const kite::Rect box = inner->computeClippingRect();
  EXPECT_EQ(box.origin, Vec2(10, 10));
  EXPECT_EQ(box.size, Size(25, 50));
  // A centred anchor moves the panel, and its box with it.
  Layout* centred = Layout::create();
  centred->setContentSize(Size(20, 20));
  centred->setAnchorPoint(Vec2(0.5f, 0.5f));
  centred->setPosition(Vec2(25, 25));
  outer->addChild(centred);
  // The anchor at the centre puts the 20 by 20 panel's lower left at 25 - 10 = 15 in outer space,
  // which is world 25.
  EXPECT_EQ(centred->computeClippingRect().origin, Vec2(25, 25));
}

TEST_F(LayoutTest, ReparentedPanelForgetsItsOldClippingParent) {
  kite::Node* root = enter(kite::Node::create());
  Layout* clipper = Layout::create();
  clipper->setContentSize(Size(10, 10));
  clipper->setClippingType(Layout::ClippingType::SCISSOR);
  clipper->setClippingEnabled(true);
  root->addChild(clipper);
  Layout* panel = Layout::create();
  panel->setContentSize(Size(40, 40));
  panel->setClippingEnabled(true);
  clipper->addChild(panel);
  // Inside the 10 by 10 clipper the panel's box is cut to 10 by 10.
  EXPECT_EQ(panel->computeClippingRect().size, Size(10, 10));

  // Retaining keeps the panel alive while it has no parent.
  panel->retain();
  panel->removeFromParent();
  root->removeChild(clipper);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();  // the old parent is gone
  root->addChild(panel);
  panel->release();
  panel->setContentSize(Size(40, 41));  // recompute
  // With the clipper gone, the box covers only the panel's own 40 by 41.
  EXPECT_EQ(panel->computeClippingRect().size, Size(40, 41));
}

TEST_F(LayoutTest, CloneCopiesTheBackgroundArrangementAndClipping) {
  Layout* model = Layout::create();
  model->setContentSize(Size(30, 20));
  model->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
  model->setBackGroundColor(kite::Color3B::RED, kite::Color3B::BLUE);
  model->setBackGroundColorVector(Vec2(1, 0));
  model->setBackGroundColorOpacity(90);
  model->setLayoutType(Layout::Type::HORIZONTAL);
  model->setClippingType(Layout::ClippingType::SCISSOR);
  model->setClippingEnabled(true);
  model->setLoopFocus(true);
  model->addChild(WidgetFixture::sizedWidget(Size(5, 5)));

  // clone must keep the Layout kind, so the cast also checks the type.
  auto* copy = dynamic_cast<Layout*>(model->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getBackGroundColorType(), Layout::BackGroundColorType::GRADIENT);
  EXPECT_EQ(copy->getBackGroundStartColor(), kite::Color3B::RED);
  EXPECT_EQ(copy->getBackGroundEndColor(), kite::Color3B::BLUE);
  EXPECT_EQ(copy->getBackGroundColorVector(), Vec2(1, 0));
  EXPECT_EQ(copy->getBackGroundColorOpacity(), 90);
  EXPECT_EQ(copy->getLayoutType(), Layout::Type::HORIZONTAL);
  EXPECT_EQ(copy->getClippingType(), Layout::ClippingType::SCISSOR);
  EXPECT_TRUE(copy->isClippingEnabled());
  EXPECT_TRUE(copy->isLoopFocus());
  EXPECT_EQ(copy->getContentSize(), Size(30, 20));
  // The one sized child is cloned along with the panel's settings.
  EXPECT_EQ(copy->getChildrenCount(), 1);
}

}  // namespace layout_test
