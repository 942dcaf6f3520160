// Scroll view structure: defaults, the inner container's sizing and jumps,
// children forwarded into the container, direct scroll steps and cloning.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/ObjectFactory.h"
#include "ui/ScrollView.h"
#include "ui/WidgetTestSupport.h"

namespace {

using kite::Size;
using kite::Vec2;
using kite::ui::ScrollView;
using Direction = ScrollView::Direction;
using EventType = ScrollView::EventType;
using widget_test_support::expectSize;
using widget_test_support::expectVec2;

// Fixture holding one event log that is shared by every view it makes, so each test or table case
// must clear it before it compares.
class ScrollViewTest : public widget_test_support::WidgetFixture {
 protected:
  // Builds a view with the given direction and size and wires its scroll events into the fixture's
  // log.
  ScrollView* makeView(Direction direction, const Size& size) {
    ScrollView* view = ScrollView::create();
    view->setDirection(direction);
    view->setContentSize(size);
    // Registered after the direction and size are set, so the log holds only events from later
    // calls; the lambda captures this, not the view.
    view->addEventListener([this](kite::Ref*, EventType type) { events.push_back(type); });
    return view;
  }

  // Scroll event types in the order they fired, across all views made by this fixture.
  std::vector<EventType> events;
};

TEST_F(ScrollViewTest, NewViewClipsTakesTouchesAndOwnsItsContainer) {
  // Created by its registered name, which also checks that the factory result casts back to
  // ScrollView.
  auto* view = dynamic_cast<ScrollView*>(kite::ObjectFactory::getInstance()->createObject("ScrollView"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getDescription(), "ScrollView");
  EXPECT_TRUE(view->isClippingEnabled());
  EXPECT_TRUE(view->isTouchEnabled());
  EXPECT_EQ(view->getDirection(), Direction::VERTICAL);
  EXPECT_FALSE(view->isBounceEnabled());
  EXPECT_TRUE(view->isInertiaScrollEnabled());

  kite::ui::Layout* inner = view->getInnerContainer();
  ASSERT_NE(inner, nullptr);
  // The container is a protected child under tag 1, so it is kept apart from the ordinary children
  // counted below.
  EXPECT_EQ(view->getProtectedChildByTag(1), inner);
  EXPECT_EQ(inner->getLocalZOrder(), 1);
  EXPECT_FALSE(inner->isTouchEnabled());
  EXPECT_TRUE(inner->isCascadeColorEnabled());
  EXPECT_TRUE(inner->isCascadeOpacityEnabled());
  EXPECT_EQ(view->getChildrenCount(), 0);
}

// A 100 × 80 view starts with a container of its own size; growing the container and then resizing
// the view checks how both sizes are reconciled.
TEST_F(ScrollViewTest, ResizingTheViewShowsTheContainersTopLeft) {
  ScrollView* view = makeView(Direction::VERTICAL, Size(100, 80));
  expectSize(view->getInnerContainerSize(), 100, 80);
  view->setInnerContainerSize(Size(100, 300));
  view->setContentSize(Size(120, 90));
  // Wider than the container now: raised; the top-left part shows.
  expectSize(view->getInnerContainerSize(), 120, 300);
  // The container's top edge lines up with the 90-high view: 90 − 300 gives y = −210.
  expectVec2(view->getInnerContainer()->getPosition(), 0, 90 - 300);
}

// Each row: a view of 100 × 100 in a direction, then steps on it; the
// container's size and position afterwards, and the events fired.
TEST_F(ScrollViewTest, InnerContainerSizingAndJumps) {
  using Step = std::function<void(ScrollView*)>;
  // Each call returns a step that captures its own width and height, so one table row can grow the
  // container several times.
  auto grow = [](float w, float h) { return [w, h](ScrollView* v) { v->setInnerContainerSize(Size(w, h)); }; };
  // Jump steps capture their destination in the same way; the table shows that the view clamps
  // some destinations.
  auto jump = [](float x, float y) { return [x, y](ScrollView* v) { v->jumpToDestination(Vec2(x, y)); }; };
  Step bottomLeft = [](ScrollView* v) { v->jumpToBottomLeft(); };
  const auto top = EventType::SCROLL_TO_TOP;
  const auto bottom = EventType::SCROLL_TO_BOTTOM;
  const auto right = EventType::SCROLL_TO_RIGHT;
  const auto scrolling = EventType::SCROLLING;
  // One row: a label used in failure messages, the direction, the steps, then the expected
  // container size, position and event sequence.
  struct Case {
    const char* what;
    Direction direction;
    std::vector<Step> steps;
    Size size;
    Vec2 position;
    std::vector<EventType> events;
  } cases[] = {
      {"smaller than the view is raised to it", Direction::VERTICAL, {grow(50, 40)}, {100, 100}, {0, 0},
       {scrolling, bottom, top}},
      {"growing keeps the top edge", Direction::VERTICAL, {grow(100, 300)}, {100, 300}, {0, -200},
       {scrolling, top}},
      {"growing again keeps it too", Direction::VERTICAL, {grow(100, 300), grow(100, 400)}, {100, 400},
       {0, -300}, {scrolling, top, scrolling, top}},
      {"shrinking from the bottom is cut at the bottom end", Direction::VERTICAL,
       {grow(100, 400), jump(0, 0), grow(100, 200)}, {100, 200}, {0, 0}, {scrolling, top, scrolling, bottom}},
      {"horizontal growth keeps the left edge", Direction::HORIZONTAL, {grow(300, 100)}, {300, 100}, {0, 0}, {}},
      {"horizontal shrinking at the right end keeps the right edge", Direction::HORIZONTAL,
       {grow(400, 100), jump(-300, 0), grow(300, 100)}, {300, 100}, {-200, 0}, {scrolling, right}},
      {"no direction does not scroll", Direction::NONE, {grow(300, 300)}, {300, 300}, {0, 0}, {}},
      {"bottom-left jump on a vertical view does nothing", Direction::VERTICAL, {grow(300, 300), bottomLeft},
       {300, 300}, {0, -200}, {scrolling, top}},
      {"bottom-left jump on a horizontal view does nothing", Direction::HORIZONTAL,
       {grow(300, 300), jump(-50, -50), bottomLeft}, {300, 300}, {-50, -50}, {}},
      {"bottom-left jump on a two-way view, no event", Direction::BOTH, {grow(300, 300), bottomLeft}, {300, 300},
       {0, 0}, {scrolling, top}},
      {"a positive y jump is not clamped", Direction::VERTICAL, {grow(100, 300), jump(0, 30)}, {100, 300},
       {0, 30}, {scrolling, top}},
      {"a jump too far down keeps the view covered", Direction::VERTICAL, {grow(100, 300), jump(-40, -500)},
       {100, 300}, {-40, -200}, {scrolling, top}},
      {"a two-way jump clamps both axes", Direction::BOTH, {grow(300, 300), jump(-900, -900)}, {300, 300},
       {-200, -200}, {scrolling, top}},
  };
  // Each case gets a fresh 100 × 100 view, so no container state carries over between rows.
  for (const Case& c : cases) {
    ScrollView* view = makeView(c.direction, Size(100, 100));
    // The fixture's log still holds events from earlier rows, and must be empty before this row's
    // steps run.
    events.clear();
    // Steps run in table order; for example, growing to 400 high, jumping to (0, 0), then
    // shrinking to 200 leaves the container at (0, 0) with a bottom event.
    for (const Step& step : c.steps) step(view);
    expectSize(view->getInnerContainerSize(), c.size.width, c.size.height);
    expectVec2(view->getInnerContainer()->getPosition(), c.position.x, c.position.y);
    EXPECT_EQ(events, c.events) << c.what;
  }
}

// Children added to the view are forwarded into the inner container while they keep their tag,
// z-order and name.
TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainer) {
  ScrollView* view = makeView(Direction::VERTICAL, Size(100, 100));
  kite::ui::Layout* inner = view->getInnerContainer();
  kite::ui::Widget* a = sizedWidget(Size(10, 10));
  a->setTag(7);
  a->setLocalZOrder(3);
  kite::Node* b = kite::Node::create();
  b->setName("b");
  view->addChild(a);
  view->addChild(b, 5);
  view->addChild(kite::Node::create(), 0, "c");

  EXPECT_EQ(view->getChildrenCount(), 3);
  // Both calls return the same vector object, so the view's child list is the container's list
  // itself.
  EXPECT_EQ(&view->getChildren(), &inner->getChildren());
  EXPECT_EQ(a->getParent(), inner);
  EXPECT_EQ(a->getTag(), 7);
  EXPECT_EQ(a->getLocalZOrder(), 3);
  EXPECT_EQ(b->getLocalZOrder(), 5);
  EXPECT_EQ(view->getChildByTag(7), a);
  EXPECT_EQ(view->getChildByName("b"), b);
  EXPECT_NE(view->getChildByName("c"), nullptr);

  // Removal through the view takes the child out of the container and clears its parent.
  view->removeChild(a);
  EXPECT_EQ(view->getChildrenCount(), 2);
  EXPECT_EQ(a->getParent(), nullptr);
  view->removeAllChildren();
  EXPECT_EQ(inner->getChildrenCount(), 0);
  // The container itself is never among them.
  EXPECT_EQ(inner->getParent(), view);
}

// The view's layout type is passed through to the container, which lays out the scrolled children.
TEST_F(ScrollViewTest, LayoutTypeArrangesTheScrolledChildren) {
  ScrollView* view = makeView(Direction::VERTICAL, Size(100, 100));
  view->setLayoutType(kite::ui::Layout::Type::VERTICAL);
  EXPECT_EQ(view->getLayoutType(), kite::ui::Layout::Type::VERTICAL);
  EXPECT_EQ(view->getInnerContainer()->getLayoutType(), kite::ui::Layout::Type::VERTICAL);
  kite::ui::Widget* first = sizedWidget(Size(20, 30));
  kite::ui::Widget* second = sizedWidget(Size(20, 30));
  view->addChild(first);
  view->addChild(second);
  // Layout is forced here so that positions can be checked without rendering a frame.
  view->getInnerContainer()->forceDoLayout();
  // Stacked from the container's top, anchors in the middle.
  expectVec2(first->getPosition(), 10, 85);
  expectVec2(second->getPosition(), 10, 55);
}

// A second pair of listeners records the order of scroll and widget events; the fixture's own
// listener still logs as well.
TEST_F(ScrollViewTest, ScrollStepFiresScrollingFirstThenTheWidgetEvent) {
  ScrollView* view = makeView(Direction::BOTH, Size(100, 100));
  view->setInnerContainerSize(Size(300, 300));
  view->jumpToDestination(Vec2(-100, -100));
  std::vector<std::string> order;
  view->addEventListener([&order](kite::Ref*, EventType type) { order.push_back("scroll " + std::to_string(int(type))); });
  view->addWidgetEventListener([&order](kite::Ref*, int code) { order.push_back("widget " + std::to_string(code)); });

  // A zero step returns true, leaves the container at (−100, −100) and still fires SCROLLING,
  // which is reported as 4, followed by its widget event.
  EXPECT_TRUE(view->scrollChildren(0, 0));
  expectVec2(view->getInnerContainer()->getPosition(), -100, -100);
  EXPECT_EQ(order, (std::vector<std::string>{"scroll 4", "widget 4"}));

  // Up and right at once: only the left and bottom ends are tested.
  order.clear();
  // From (−100, −100), x moves to 50 and is clamped to 0, while y moves to −70 and stays inside
  // [−200, 0]; the call returns false.
  EXPECT_FALSE(view->scrollChildren(150, 30));
  expectVec2(view->getInnerContainer()->getPosition(), 0, -70);
  // After the usual SCROLLING pair, the x clamp adds exactly one end-event pair with code 2.
  EXPECT_EQ(order, (std::vector<std::string>{"scroll 4", "widget 4", "scroll 2", "widget 2"}));
}

// The model is set up with options, a widget listener and a named child, and the clone must carry
// all of them.
TEST_F(ScrollViewTest, CloneCopiesOptionsCallbacksAndChildrenIntoItsContainer) {
  ScrollView* model = makeView(Direction::BOTH, Size(100, 100));
  model->setInnerContainerSize(Size(200, 300));
  model->setBounceEnabled(true);
  model->setInertiaScrollEnabled(false);
  model->setLayoutType(kite::ui::Layout::Type::HORIZONTAL);
  int widgetEvents = 0;
  model->addWidgetEventListener([&widgetEvents](kite::Ref*, int) { ++widgetEvents; });
  kite::ui::Widget* child = sizedWidget(Size(10, 10));
  child->setName("child");
  model->addChild(child);

  // clone returns the base type, so the cast checks that the copy is still a ScrollView.
  auto* copy = dynamic_cast<ScrollView*>(model->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getDirection(), Direction::BOTH);
  EXPECT_TRUE(copy->isBounceEnabled());
  EXPECT_FALSE(copy->isInertiaScrollEnabled());
  EXPECT_TRUE(copy->isClippingEnabled());
  EXPECT_EQ(copy->getLayoutType(), kite::ui::Layout::Type::HORIZONTAL);
  expectSize(copy->getInnerContainerSize(), 200, 300);
  EXPECT_EQ(copy->getChildrenCount(), 1);
  kite::Node* cloned = copy->getChildByName("child");
  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(cloned, child);
  // The cloned child is a new node, and it sits inside the copy's own container rather than
  // directly under the copy.
  EXPECT_EQ(cloned->getParent(), copy->getInnerContainer());

  // The copy never had a listener added to it, so any entries that appear next come from the
  // model's callback carried over.
  events.clear();
  copy->scrollChildren(0, 0);
  // The copied scroll callback still writes to this fixture's log, and the copied widget callback
  // increments the model's counter once.
  EXPECT_EQ(events, std::vector<EventType>{EventType::SCROLLING});
  EXPECT_EQ(widgetEvents, 1);
}

}  // namespace
