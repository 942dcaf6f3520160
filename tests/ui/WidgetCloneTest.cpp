// A widget's layout-parameter map and cloning.
#include <gtest/gtest.h>

#include "ui/Button.h"
#include "ui/LayoutParameter.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"
#include "ui/Widget.h"
#include "ui/WidgetTestSupport.h"

namespace widget_clone_test {

using kite::Node;
using kite::Size;
using kite::Vec2;
using kite::ui::LayoutParameter;
using kite::ui::LinearLayoutParameter;
using kite::ui::Margin;
using kite::ui::RelativeLayoutParameter;
using kite::ui::Widget;
using widget_test_support::expectSize;
using widget_test_support::expectVec2;
using widget_test_support::ProbeWidget;

class WidgetCloneTest : public widget_test_support::WidgetFixture {};

// A widget holds at most one parameter per layout type, and getLayoutParameter returns the one
// stored last.
TEST_F(WidgetCloneTest, OneParameterPerTypeTheLastStoredCurrent) {
  ProbeWidget* widget = ProbeWidget::create();
  EXPECT_EQ(widget->getLayoutParameter(), nullptr);
  // Storing null adds nothing.
  widget->setLayoutParameter(nullptr);
  EXPECT_EQ(widget->parameterCount(), 0);

  LinearLayoutParameter* linear = LinearLayoutParameter::create();
  RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
  widget->setLayoutParameter(linear);
  widget->setLayoutParameter(relative);
  EXPECT_EQ(widget->parameterCount(), 2);
  EXPECT_EQ(widget->getLayoutParameter(), relative);

  // A second linear one replaces the first and releases it.
  linear->retain();
  EXPECT_EQ(linear->getReferenceCount(), 3u);  // the pool, the widget, this test
  // Replacing the linear parameter drops the widget's reference, taking the count from 3 to 2: the
  // pool and this test.
  widget->setLayoutParameter(LinearLayoutParameter::create());
  EXPECT_EQ(linear->getReferenceCount(), 2u);
  // Gives back this test's extra reference; the pool still holds one.
  linear->release();
  // There are still two entries, and the new linear parameter became current because it was stored
  // last.
  EXPECT_EQ(widget->parameterCount(), 2);
  EXPECT_NE(widget->getLayoutParameter(), linear);
  EXPECT_EQ(widget->getLayoutParameter()->getLayoutType(), LayoutParameter::Type::LINEAR);
}

TEST_F(WidgetCloneTest, CloneCopiesPropertiesAndCallbacksButNotTheWidgetEvent) {
  ProbeWidget* model = ProbeWidget::create(Size(30, 20));
  model->setName("hero");
  model->setTag(7);
  model->setActionTag(42);
  model->setLocalZOrder(3);
  model->ignoreContentAdaptWithSize(false);
  model->setContentSize(Size(80, 60));
  model->setAnchorPoint(Vec2(0.25f, 0.75f));
  model->setPosition(Vec2(11, 12));
  // With flipping on, the widget reports scale 2 while the node underneath holds -2, as the clone
  // checks show.
  model->setScaleX(2);
  model->setFlippedX(true);
  model->setRotation(30);
  model->setColor(kite::Color3B(10, 20, 30));
  model->setOpacity(99);
  model->setBright(false);
  // Enabling touch is expected to make the clone swallow touches.
  model->setTouchEnabled(true);
  model->addTouchEventListener([](kite::Ref*, Widget::TouchEventType) {});
  model->addClickEventListener([](kite::Ref*) {});
  model->addWidgetEventListener([](kite::Ref*, int) {});
  model->setCallbackName("onHero");
  model->setCallbackType("Click");

  // The properties and the touch and click callbacks are copied; the widget-event callback and the
  // callback name and type are not.
  auto* copy = dynamic_cast<ProbeWidget*>(model->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getName(), "hero");
  EXPECT_EQ(copy->getTag(), 7);
  EXPECT_EQ(copy->getActionTag(), 42);
  EXPECT_EQ(copy->getLocalZOrder(), 3);
  EXPECT_FALSE(copy->isIgnoreContentAdaptWithSize());
  expectSize(copy->getContentSize(), 80, 60);
  expectVec2(copy->getAnchorPoint(), 0.25f, 0.75f);
  expectVec2(copy->getPosition(), 11, 12);
  EXPECT_TRUE(copy->isFlippedX());
  EXPECT_FLOAT_EQ(copy->getScaleX(), 2);
  // Node's own getter shows the flip stored as a negative scale.
  EXPECT_FLOAT_EQ(copy->Node::getScaleX(), -2);
  EXPECT_FLOAT_EQ(copy->getRotation(), 30);
  EXPECT_EQ(copy->getColor(), kite::Color3B(10, 20, 30));
  EXPECT_EQ(copy->getOpacity(), 99);
  EXPECT_FALSE(copy->isBright());
  EXPECT_TRUE(copy->isSwallowTouches());
  EXPECT_TRUE(copy->hasTouchCallback());
  EXPECT_TRUE(copy->hasClickCallback());
  EXPECT_FALSE(copy->hasWidgetEventCallback());
  EXPECT_EQ(copy->getCallbackName(), "");
  EXPECT_EQ(copy->getCallbackType(), "");
}

// The clone's parameters are its own copies, and the model's current one is
// current in the clone whatever order the two were stored in.
TEST_F(WidgetCloneTest, CloneCopiesEveryParameterKeepingTheCurrentOne) {
  // Both storing orders are tried, because the parameter stored most recently is the current one.
  for (bool relativeLast : {true, false}) {
    SCOPED_TRACE(relativeLast ? "relative stored last" : "linear stored last");
    ProbeWidget* model = ProbeWidget::create();
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(LinearLayoutParameter::LinearGravity::BOTTOM);
    linear->setMargin(Margin(1, 2, 3, 4));
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setRelativeName("a");
    if (relativeLast) {
      model->setLayoutParameter(linear);
      model->setLayoutParameter(relative);
    } else {
      model->setLayoutParameter(relative);
      model->setLayoutParameter(linear);
    }

    // A static_cast is enough, since cloning a ProbeWidget yields a ProbeWidget, as the property
    // test checks.
    auto* copy = static_cast<ProbeWidget*>(model->clone());
    EXPECT_EQ(copy->parameterCount(), 2);
    LayoutParameter* current = copy->getLayoutParameter();
    ASSERT_NE(current, nullptr);
    // A different pointer of the same type: the clone holds copies, not the model's own
    // parameters.
    EXPECT_NE(current, model->getLayoutParameter());
    EXPECT_EQ(current->getLayoutType(), model->getLayoutParameter()->getLayoutType());
    if (!relativeLast) {
      // Only the linear copy is checked for its gravity and its fourth margin value, bottom 4.
      auto* copied = static_cast<LinearLayoutParameter*>(current);
      EXPECT_EQ(copied->getGravity(), LinearLayoutParameter::LinearGravity::BOTTOM);
      EXPECT_FLOAT_EQ(copied->getMargin().bottom, 4);
    }
  }
}

// A plain Node child is not copied; widget children are, down to the grandchild.
TEST_F(WidgetCloneTest, CloneClonesWidgetChildrenOnly) {
  ProbeWidget* model = ProbeWidget::create();
  ProbeWidget* child = ProbeWidget::create();
  child->setName("child");
  ProbeWidget* grandchild = ProbeWidget::create();
  grandchild->setName("grandchild");
  child->addChild(grandchild);
  Node* plain = Node::create();
  plain->setName("plain");
  model->addChild(child);
  model->addChild(plain);

  Widget* copy = model->clone();
  // One child only: the plain node was left out.
  ASSERT_EQ(copy->getChildrenCount(), 1);
  Node* copiedChild = copy->getChildren().at(0);
  EXPECT_NE(copiedChild, child);
  EXPECT_EQ(copiedChild->getName(), "child");
  EXPECT_NE(dynamic_cast<ProbeWidget*>(copiedChild), nullptr);
  ASSERT_EQ(copiedChild->getChildrenCount(), 1);
  EXPECT_EQ(copiedChild->getChildren().at(0)->getName(), "grandchild");
}

// A clone made while scale-9 is on must remember the model's size setting
// from before the switch, not the "off" that scale-9 forced on it.
template <typename W>
void expectCloneRestoresIgnoreSize(bool ignoreBefore) {
  // Turning scale-9 on forces adaptation off, which the assert confirms before cloning.
  W* model = W::create();
  model->ignoreContentAdaptWithSize(ignoreBefore);
  model->setScale9Enabled(true);
  ASSERT_FALSE(model->isIgnoreContentAdaptWithSize());

  auto* copy = dynamic_cast<W*>(model->clone());
  ASSERT_NE(copy, nullptr);
  // The clone and the model both switch scale-9 off again and must each come back to the setting
  // from before.
  copy->setScale9Enabled(false);
  model->setScale9Enabled(false);
  EXPECT_EQ(copy->isIgnoreContentAdaptWithSize(), ignoreBefore);
  EXPECT_EQ(model->isIgnoreContentAdaptWithSize(), ignoreBefore);
}

TEST_F(WidgetCloneTest, ScaleNineClonesRestoreTheModelsSizeSetting) {
  // Each of the three scale-9 widgets is checked with the earlier setting both on and off.
  for (bool ignoreBefore : {true, false}) {
    SCOPED_TRACE(ignoreBefore);
    expectCloneRestoresIgnoreSize<kite::ui::Button>(ignoreBefore);
    expectCloneRestoresIgnoreSize<kite::ui::LoadingBar>(ignoreBefore);
    expectCloneRestoresIgnoreSize<kite::ui::Slider>(ignoreBefore);
  }
}

}  // namespace widget_clone_test
