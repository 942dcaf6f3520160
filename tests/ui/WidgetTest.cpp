/*
 * Checks how a Widget sizes and places itself, how it changes press state, flips, fills a layout
 * component, fits its renderers, and moves focus. Most tests use ProbeWidget, whose renderer
 * reports a natural size the test chooses and which logs its press-state hooks. The table-driven
 * tests build a fresh widget for each row, run the row's calls and then compare what the getters
 * report. A row that needs a running tree goes through the fixture's enter, which keeps that root
 * running and retained until TearDown exits and releases it.
 */
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/LayoutComponent.h"
#include "ui/WidgetTestSupport.h"

namespace widget_test {

using kite::Node;
using kite::Size;
using kite::Vec2;
using kite::ui::Widget;
using widget_test_support::expectSize;
using widget_test_support::expectVec2;
using widget_test_support::ProbeWidget;

// Adds nothing to WidgetFixture, which supplies enter and sizedWidget and tears down every root
// passed to enter.
class WidgetTest : public widget_test_support::WidgetFixture {};

// The size and position rules depend on the order of the calls: each row is
// a call sequence on a widget whose renderer's natural size is 30 x 20.
TEST_F(WidgetTest, SizeAndPositionFollowTheCallSequence) {
  using Steps = std::function<void(WidgetTest&, ProbeWidget*)>;
  // A running widget parent of the given size holding the widget.
  auto inRunningParent = [](WidgetTest& test, ProbeWidget* widget, const Size& size) {
    // The parent is running before the widget is added, so the widget joins a running tree; this
    // is the "entering" case that the later rows check.
    test.enter(sizedWidget(size))->addChild(widget);
  };
  // content and custom are what getContentSize and getCustomSize should report, and the three Vec2
  // fields are what the size-percent, position-percent and position getters should report.
  const struct {
    const char* name;
    Steps steps;
    Size content;
    Size custom;
    Vec2 sizePercent;
    Vec2 positionPercent;
    Vec2 position;
  } rows[] = {
      {"after init the content follows the renderer", [](WidgetTest&, ProbeWidget*) {}, {30, 20}, {30, 20}, {0, 0},
       {0, 0}, {0, 0}},
      {"a size set while ignoring is only recorded",
       [](WidgetTest&, ProbeWidget* w) { w->setContentSize(Size(100, 40)); }, {30, 20}, {100, 40}, {0, 0}, {0, 0},
       {0, 0}},
      {"turning ignore size off applies the recorded size",
       [](WidgetTest&, ProbeWidget* w) {
         // A new widget still ignores its size at this point, so 100 x 40 is only recorded as the
         // custom size, as the previous row shows.
         w->setContentSize(Size(100, 40));
         // Turning ignore off makes the recorded 100 x 40 the content size in place of the 30 x 20
         // renderer size.
         w->ignoreContentAdaptWithSize(false);
       },
       {100, 40}, {100, 40}, {0, 0}, {0, 0}, {0, 0}},
      {"unify size applies the size whatever ignore size says",
       [](WidgetTest&, ProbeWidget* w) {
         // Unify is turned on before the size is set, so the size takes effect even though ignore
         // is still on.
         w->setUnifySizeEnabled(true);
         w->setContentSize(Size(100, 40));
         // Switching ignore on and then off again leaves 100 x 40 as the content size, because
         // unify keeps the flag on (see UnifySizeKeepsTheIgnoreFlag).
         w->ignoreContentAdaptWithSize(true);
         w->ignoreContentAdaptWithSize(false);
       },
       {100, 40}, {100, 40}, {0, 0}, {0, 0}, {0, 0}},
      {"a new renderer size shows while ignoring",
       [](WidgetTest&, ProbeWidget* w) {
         // The probe now reports 64 x 32, as it would after its renderer's image changes.
         w->setNaturalSize(Size(64, 32));
         // While ignoring, both the content size and the custom size follow the new texture size.
         w->updateContentSizeWithTextureSize(Size(64, 32));
       },
       {64, 32}, {64, 32}, {0, 0}, {0, 0}, {0, 0}},
      {"a new renderer size keeps the custom size otherwise",
       [](WidgetTest&, ProbeWidget* w) {
         // With ignore off, the later texture update at 104 leaves the 100 x 40 custom size in
         // place.
         w->ignoreContentAdaptWithSize(false);
         w->setContentSize(Size(100, 40));
         w->setNaturalSize(Size(64, 32));
         w->updateContentSizeWithTextureSize(Size(64, 32));
       },
       {100, 40}, {100, 40}, {0, 0}, {0, 0}, {0, 0}},
      {"entering records the size percent of an absolute size",
       [=](WidgetTest& t, ProbeWidget* w) {
         w->ignoreContentAdaptWithSize(false);
         w->setContentSize(Size(50, 25));
         // The size percent is computed on entering: 50 / 200 = 0.25 and 25 / 100 = 0.25.
         inRunningParent(t, w, Size(200, 100));
       },
       {50, 25}, {50, 25}, {0.25f, 0.25f}, {0, 0}, {0, 0}},
      {"entering sizes a percent size from the parent",
       [=](WidgetTest& t, ProbeWidget* w) {
         w->ignoreContentAdaptWithSize(false);
         w->setSizeType(Widget::SizeType::PERCENT);
         w->setSizePercent(Vec2(0.5f, 0.5f));
         // A PERCENT-typed widget is sized from the parent on entering: 0.5 x 200 = 100 and 0.5 x
         // 100 = 50.
         inRunningParent(t, w, Size(200, 100));
       },
       {100, 50}, {100, 50}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
      {"a percent size while ignoring keeps the natural size",
       [=](WidgetTest& t, ProbeWidget* w) {
         w->setSizeType(Widget::SizeType::PERCENT);
         w->setSizePercent(Vec2(0.5f, 0.5f));
         // Ignore stays on here, so the custom size becomes 100 x 50 from the percent while the
         // content size keeps the natural 30 x 20.
         inRunningParent(t, w, Size(200, 100));
       },
       {30, 20}, {100, 50}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
      {"a size percent set while running sizes at once",
       [=](WidgetTest& t, ProbeWidget* w) {
         w->ignoreContentAdaptWithSize(false);
         inRunningParent(t, w, Size(200, 100));
         // The widget is already running, so the percent applies at once: 0.1 x 200 = 20 and 0.4 x
         // 100 = 40.
         w->setSizePercent(Vec2(0.1f, 0.4f));
       },
       {20, 40}, {20, 40}, {0.1f, 0.4f}, {0, 0}, {0, 0}},
      {"a parent resize re-sizes a percent child",
       [=](WidgetTest& t, ProbeWidget* w) {
         w->ignoreContentAdaptWithSize(false);
         w->setSizeType(Widget::SizeType::PERCENT);
         w->setSizePercent(Vec2(0.5f, 0.5f));
         inRunningParent(t, w, Size(200, 100));
         // Resizing the parent re-sizes the percent child from the new size: 0.5 x 300 = 150 and
         // 0.5 x 200 = 100.
         w->getParent()->setContentSize(Size(300, 200));
       },
       {150, 100}, {150, 100}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
      {"a running widget records its position percent",
       [=](WidgetTest& t, ProbeWidget* w) {
         inRunningParent(t, w, Size(200, 100));
         // The position percent is 50 / 200 = 0.25 and 20 / 100 = 0.2; the size percent is 30 /
         // 200 = 0.15 and 20 / 100 = 0.2.
         w->setPosition(Vec2(50, 20));
       },
       {30, 20}, {30, 20}, {0.15f, 0.2f}, {0.25f, 0.2f}, {50, 20}},
      {"a parent of width 0 gives position percent 0",
       [=](WidgetTest& t, ProbeWidget* w) {
         inRunningParent(t, w, Size(0, 100));
         // A zero width gives 0 for both x percents instead of dividing by zero, while y still
         // gives 20 / 100 = 0.2.
         w->setPosition(Vec2(50, 20));
       },
       {30, 20}, {30, 20}, {0, 0.2f}, {0, 0}, {50, 20}},
      {"a plain-node parent leaves the position percent",
       [](WidgetTest& t, ProbeWidget* w) {
         // A plain Node and not a Widget, entered so that the tree is running.
         Node* parent = t.enter(Node::create());
         parent->setContentSize(Size(200, 100));
         parent->addChild(w);
         w->setPositionPercent(Vec2(0.3f, 0.3f));
         // Under a plain node the position percent stays at the 0.3 set just above, while the size
         // percent is still 30 / 200 and 20 / 100.
         w->setPosition(Vec2(50, 20));
       },
       {30, 20}, {30, 20}, {0.15f, 0.2f}, {0.3f, 0.3f}, {50, 20}},
      {"entering places a percent position",
       [=](WidgetTest& t, ProbeWidget* w) {
         w->setPositionType(Widget::PositionType::PERCENT);
         w->setPositionPercent(Vec2(0.5f, 0.25f));
         // On entering, the percent is placed against the parent: 0.5 x 200 = 100 and 0.25 x 100 =
         // 25.
         inRunningParent(t, w, Size(200, 100));
       },
       {30, 20}, {30, 20}, {0.15f, 0.2f}, {0.5f, 0.25f}, {100, 25}},
      {"a position percent set while running moves at once",
       [=](WidgetTest& t, ProbeWidget* w) {
         inRunningParent(t, w, Size(200, 100));
         // Running already, so the move happens at once: 0.1 x 200 = 20 and 0.9 x 100 = 90.
         w->setPositionPercent(Vec2(0.1f, 0.9f));
       },
       {30, 20}, {30, 20}, {0.15f, 0.2f}, {0.1f, 0.9f}, {20, 90}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from a new widget with a natural size of 30 x 20, so no row depends on
    // another.
    ProbeWidget* widget = ProbeWidget::create(Size(30, 20));
    row.steps(*this, widget);
    expectSize(widget->getContentSize(), row.content.width, row.content.height);
    expectSize(widget->getCustomSize(), row.custom.width, row.custom.height);
    expectVec2(widget->getSizePercent(), row.sizePercent.x, row.sizePercent.y);
    expectVec2(widget->getPositionPercent(), row.positionPercent.x, row.positionPercent.y);
    expectVec2(widget->getPosition(), row.position.x, row.position.y);
  }
}

// These are the defaults that the rows above start from; ignore being on is why a size set before
// ignoreContentAdaptWithSize(false) is only recorded.
TEST_F(WidgetTest, InitShowsTheNormalStateCentredAndFollowingTheRenderer) {
  Widget* widget = Widget::create();
  expectVec2(widget->getAnchorPoint(), 0.5f, 0.5f);
  EXPECT_TRUE(widget->isIgnoreContentAdaptWithSize());
  EXPECT_EQ(widget->getBrightStyle(), Widget::BrightStyle::NORMAL);
  expectSize(widget->getContentSize(), 0, 0);
  EXPECT_EQ(widget->getDescription(), "Widget");
}

// Unify overrides ignoreContentAdaptWithSize(false): the flag stays on, yet the unify row in the
// table still applies the custom size.
TEST_F(WidgetTest, UnifySizeKeepsTheIgnoreFlag) {
  ProbeWidget* widget = ProbeWidget::create(Size(30, 20));
  widget->setUnifySizeEnabled(true);
  widget->ignoreContentAdaptWithSize(false);
  EXPECT_TRUE(widget->isIgnoreContentAdaptWithSize());
}

// The anchor point in points follows the size shown, not the size asked for
// while the renderer's size is shown: otherwise the widget is drawn (and hit)
// off its position.
TEST_F(WidgetTest, AnchorPointInPointsFollowsTheShownSize) {
  ProbeWidget* widget = ProbeWidget::create(Size(30, 20));
  widget->setContentSize(Size(100, 40));
  // While ignoring, the shown size is 30 x 20, and half of that at anchor 0.5 is (15, 10), even
  // though 100 x 40 was asked for.
  expectVec2(widget->getAnchorPointInPoints(), 15, 10);
  widget->ignoreContentAdaptWithSize(false);
  // After ignore is turned off the shown size is 100 x 40, so the anchor in points is (50, 20).
  expectVec2(widget->getAnchorPointInPoints(), 50, 20);
}

TEST_F(WidgetTest, BoundariesAndWorldPositionUseTheAnchor) {
  Widget* parent = enter(sizedWidget(Size(200, 100)));
  parent->setAnchorPoint(Vec2::ZERO);
  parent->setPosition(Vec2(1000, 500));
  Widget* widget = sizedWidget(Size(40, 20));
  widget->setAnchorPoint(Vec2(0.25f, 0.5f));
  widget->setPosition(Vec2(50, 30));
  parent->addChild(widget);
  // left = 50 - 0.25 x 40 = 40 and right = 40 + 40 = 80.
  EXPECT_FLOAT_EQ(widget->getLeftBoundary(), 40);
  EXPECT_FLOAT_EQ(widget->getRightBoundary(), 80);
  // bottom = 30 - 0.5 x 20 = 20 and top = 20 + 20 = 40.
  EXPECT_FLOAT_EQ(widget->getBottomBoundary(), 20);
  EXPECT_FLOAT_EQ(widget->getTopBoundary(), 40);
  // The parent's zero anchor puts its origin at (1000, 500), so (50, 30) inside it lands at (1050,
  // 530).
  expectVec2(widget->getWorldPosition(), 1050, 530);
}

// Each row: a preparation, then the action whose hooks and resulting style
// are checked.
TEST_F(WidgetTest, PressStateSettersCallTheirHooks) {
  using Action = std::function<void(ProbeWidget*)>;
  using Style = Widget::BrightStyle;
  using Hooks = std::vector<std::string>;
  // hooks lists only what act triggers, because the log is cleared after prepare; style is the
  // BrightStyle expected afterwards.
  const struct {
    const char* name;
    Action prepare;
    Action act;
    Hooks hooks;
    Style style;
  } rows[] = {
      {"bright again still shows normal", [](ProbeWidget*) {}, [](ProbeWidget* w) { w->setBright(true); },
       {"normal"}, Style::NORMAL},
      {"not bright shows disabled", [](ProbeWidget*) {}, [](ProbeWidget* w) { w->setBright(false); }, {"disabled"},
       Style::NORMAL},
      {"the same style does nothing", [](ProbeWidget*) {},
       [](ProbeWidget* w) { w->setBrightStyle(Style::NORMAL); }, {}, Style::NORMAL},
      {"highlight style shows pressed", [](ProbeWidget*) {},
       [](ProbeWidget* w) { w->setBrightStyle(Style::HIGHLIGHT); }, {"pressed"}, Style::HIGHLIGHT},
      {"an unknown style is only stored", [](ProbeWidget*) {},
       [](ProbeWidget* w) { w->setBrightStyle(Style::NONE); }, {}, Style::NONE},
      {"highlighting shows pressed", [](ProbeWidget*) {}, [](ProbeWidget* w) { w->setHighlighted(true); },
       {"pressed"}, Style::HIGHLIGHT},
      {"highlighting twice does nothing", [](ProbeWidget* w) { w->setHighlighted(true); },
       [](ProbeWidget* w) { w->setHighlighted(true); }, {}, Style::HIGHLIGHT},
      {"unhighlighting shows normal", [](ProbeWidget* w) { w->setHighlighted(true); },
       [](ProbeWidget* w) { w->setHighlighted(false); }, {"normal"}, Style::NORMAL},
      {"highlighting a dark widget shows disabled", [](ProbeWidget* w) { w->setBright(false); },
       [](ProbeWidget* w) { w->setHighlighted(true); }, {"disabled"}, Style::NORMAL},
      {"disabling shows disabled", [](ProbeWidget*) {}, [](ProbeWidget* w) { w->setEnabled(false); },
       {"disabled"}, Style::NORMAL},
      {"enabling a highlighted widget shows normal", [](ProbeWidget* w) { w->setHighlighted(true); },
       [](ProbeWidget* w) { w->setEnabled(true); }, {"normal"}, Style::NORMAL},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // No natural size is needed here; only the hooks and the style are checked.
    ProbeWidget* widget = ProbeWidget::create();
    row.prepare(widget);
    // Drops the hooks logged by init and by prepare, so only the hooks from act are compared.
    widget->hooks.clear();
    row.act(widget);
    EXPECT_EQ(widget->hooks, row.hooks);
    EXPECT_EQ(widget->getBrightStyle(), row.style);
  }
}

// Disabling also turns bright off, and enabling turns it back on.
TEST_F(WidgetTest, EnabledAndBrightMoveTogether) {
  ProbeWidget* widget = ProbeWidget::create();
  widget->setEnabled(false);
  EXPECT_FALSE(widget->isEnabled());
  EXPECT_FALSE(widget->isBright());
  widget->setEnabled(true);
  EXPECT_TRUE(widget->isBright());
}

// Rows: scale and flip calls in order → the visible scales and the node's own.
TEST_F(WidgetTest, FlipsKeepTheVisibleScaleAndSignTheNodeScale) {
  using Action = std::function<void(Widget*)>;
  // visibleX and visibleY are what Widget's scale getters report; nodeX and nodeY are Node's own
  // scales, which carry the flip as a sign.
  const struct {
    const char* name;
    Action act;
    float visibleX, visibleY, nodeX, nodeY;
  } rows[] = {
      {"flip x with scale x 2",
       [](Widget* w) {
         w->setScaleX(2);
         // Flipping negates the node's x scale, so it becomes -2 while getScaleX still reports 2.
         w->setFlippedX(true);
       },
       2, 1, -2, 1},
      {"scale x 3 while flipped",
       [](Widget* w) {
         w->setScaleX(2);
         w->setFlippedX(true);
         // A new scale while flipped keeps the sign: the node holds -3 and the widget reports 3.
         w->setScaleX(3);
       },
       3, 1, -3, 1},
      {"flip back",
       [](Widget* w) {
         w->setScaleX(2);
         w->setFlippedX(true);
         // Unflipping puts the node's sign back to positive, so 2 remains.
         w->setFlippedX(false);
       },
       2, 1, 2, 1},
      {"one scale on a y-flipped widget",
       [](Widget* w) {
         w->setFlippedY(true);
         // A single-value setScale on a y-flipped widget gives the node (4, -4).
         w->setScale(4);
       },
       4, 4, 4, -4},
      {"two scales on a widget flipped both ways",
       [](Widget* w) {
         w->setFlippedX(true);
         w->setFlippedY(true);
         w->setScale(2, 5);
       },
       2, 5, -2, -5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Widget* widget = Widget::create();
    row.act(widget);
    EXPECT_FLOAT_EQ(widget->getScaleX(), row.visibleX);
    // getScale is expected to equal the visible x scale in every row.
    EXPECT_FLOAT_EQ(widget->getScale(), row.visibleX);
    EXPECT_FLOAT_EQ(widget->getScaleY(), row.visibleY);
    // The qualified call skips Widget's override and reads the signed scale that the node stores.
    EXPECT_FLOAT_EQ(widget->Node::getScaleX(), row.nodeX);
    EXPECT_FLOAT_EQ(widget->Node::getScaleY(), row.nodeY);
  }
}

TEST_F(WidgetTest, PercentsGoThroughTheLayoutComponentWhenItIsOn) {
  Widget* widget = Widget::create();
  // No layout component exists before it is enabled.
  EXPECT_EQ(widget->getComponent(kite::ui::LayoutComponent::COMPONENT_NAME), nullptr);
  widget->setLayoutComponentEnabled(true);
  widget->setPositionPercent(Vec2(0.3f, 0.4f));
  // The 0.3 read back below shows that setPositionPercent wrote through this component after
  // enabling.
  kite::ui::LayoutComponent* component = widget->getOrCreateLayoutComponent();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(widget->getComponent(kite::ui::LayoutComponent::COMPONENT_NAME), component);
  EXPECT_FLOAT_EQ(component->getPositionPercentX(), 0.3f);
  expectVec2(widget->getPositionPercent(), 0.3f, 0.4f);
  // Making the position type PERCENT turns on both percent axes of the component.
  widget->setPositionType(Widget::PositionType::PERCENT);
  EXPECT_TRUE(component->isPositionPercentXEnabled());
  EXPECT_TRUE(component->isPositionPercentYEnabled());
}

// The renderers are fitted just before a visible widget draws.
TEST_F(WidgetTest, VisitFitsTheRenderersOfVisibleWidgetsOnly) {
  // Counts calls to adaptRenderers instead of fitting anything.
  class FittingWidget : public Widget {
   public:
    // Made with new instead of a create function, so init is called here and the widget is
    // released by hand at 373.
    FittingWidget() { init(); }
    void adaptRenderers() override { ++fits; }
    int fits = 0;
  };
  auto* widget = new FittingWidget();
  // A visible widget fits its renderers once during visit.
  widget->visit(director->getRenderer(), kite::Mat4::IDENTITY, 0);
  EXPECT_EQ(widget->fits, 1);
  widget->setVisible(false);
  // A hidden widget is not fitted, so the count stays at 1.
  widget->visit(director->getRenderer(), kite::Mat4::IDENTITY, 0);
  EXPECT_EQ(widget->fits, 1);
  widget->release();
}

TEST_F(WidgetTest, FocusChangeMovesTheFlagAndTheCurrentWidget) {
  Widget* first = Widget::create();
  Widget* second = Widget::create();
  // The first argument is the widget losing focus and the second the one gaining it; there is no
  // previous widget here.
  first->onFocusChanged(nullptr, first);
  EXPECT_TRUE(first->isFocused());
  EXPECT_EQ(Widget::getCurrentFocusedWidget(), first);

  // Focus passes from first to second, which clears first's flag and updates the class-wide
  // current widget.
  second->onFocusChanged(first, second);
  EXPECT_FALSE(first->isFocused());
  EXPECT_TRUE(second->isFocused());
  EXPECT_EQ(Widget::getCurrentFocusedWidget(), second);

  // Destroying the focused widget clears the class-wide focus.
  second->retain();
  // Clearing the pool drops the autorelease references to both widgets, so second stays alive only
  // through the retain above until the release that follows.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  second->release();
  EXPECT_EQ(Widget::getCurrentFocusedWidget(), nullptr);
}

}  // namespace widget_test
