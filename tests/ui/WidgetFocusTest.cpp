// Focus navigation: stepping along linear panels, entering panels by
// distance, the next-focus callback, the focus event, and degenerate panels.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/EventDispatcher.h"
#include "base/EventFocus.h"
#include "base/EventListener.h"
#include "ui/Layout.h"
#include "ui/ScrollView.h"
#include "ui/WidgetTestSupport.h"

namespace {

using kite::Size;
using kite::Vec2;
using kite::ui::Layout;
using kite::ui::Widget;
using Direction = Widget::FocusDirection;
using Pair = std::pair<Widget*, Widget*>;

// Hears the focus events the dispatcher sends.
class FocusEventRecorder : public kite::EventListener {
 public:
  // Records each focus event as a (lost, got) pair in the given vector; that vector must outlive
  // the listener, so the fixture removes the listener in TearDown.
  static FocusEventRecorder* create(std::vector<Pair>* seen) {
    auto* listener = new FocusEventRecorder();
    // The string is the listener's identifier; the lambda casts to EventFocus because the listener
    // is registered only for FOCUS events.
    listener->init(Type::FOCUS, "__kt_focus_event", [seen](kite::Event* event) {
      auto* focus = static_cast<kite::EventFocus*>(event);
      seen->emplace_back(focus->getWidgetLoseFocus(), focus->getWidgetGetFocus());
    });
    listener->autorelease();
    return listener;
  }
  // Always reports itself usable, so the dispatcher accepts the registration.
  bool checkAvailable() override { return true; }
  FocusEventRecorder* clone() override { return nullptr; }
};

// Shows the size the search gives a panel.
class AccumulatingPanel : public Layout {
 public:
  // Exposes the protected accumulated size so tests can read what the focus search computes.
  static AccumulatingPanel* create(Type type) {
    auto* panel = new AccumulatingPanel();
    panel->init();
    panel->setLayoutType(type);
    panel->autorelease();
    return panel;
  }
  Size accumulatedSize() const { return getLayoutAccumulatedSize(); }
};

class WidgetFocusTest : public widget_test_support::WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    // Without a view the dispatcher starts switched off.
    director->getEventDispatcher()->setEnabled(true);
    // Registered with fixed priority 1, so it hears focus events without being attached to a node.
    _recorder = FocusEventRecorder::create(&events);
    director->getEventDispatcher()->addEventListenerWithFixedPriority(_recorder, 1);
  }

  void TearDown() override {
    // Removed before the base teardown, so the dispatcher keeps no listener that writes into this
    // fixture's events.
    director->getEventDispatcher()->removeEventListener(_recorder);
    WidgetFixture::TearDown();
  }

  // An autoreleased panel of the given layout type, not yet attached to anything.
  static Layout* panel(Layout::Type type) {
    Layout* layout = Layout::create();
    layout->setLayoutType(type);
    return layout;
  }

  // A 20 × 20 widget centred at the point whose focus changes are logged
  // under its name.
  Widget* button(Layout* parent, const std::string& name, float x, float y) {
    Widget* widget = sizedWidget(Size(20, 20));
    widget->setName(name);
    widget->setPosition(Vec2(x, y));
    // The focus hook is replaced: it logs "name lost>got" and then calls the widget's own
    // onFocusChange, so the usual focus bookkeeping still runs.
    widget->onFocusChanged = [this, widget, name](Widget* lost, Widget* got) {
      callbacks.push_back(name + " " + nameOf(lost) + ">" + nameOf(got));
      widget->onFocusChange(lost, got);
    };
    parent->addChild(widget);
    return widget;
  }

  void focus(Widget* widget) {
    // Passing null as the losing widget makes this one current; the logs are then cleared so a
    // test sees only the changes that come after.
    widget->dispatchFocusEvent(nullptr, widget);
    callbacks.clear();
    events.clear();
  }

  // Null prints as "-".
  static std::string nameOf(Widget* widget) { return widget != nullptr ? widget->getName() : "-"; }

  std::vector<std::string> callbacks;
  std::vector<Pair> events;

 private:
  FocusEventRecorder* _recorder = nullptr;
};

TEST_F(WidgetFocusTest, StepsAlongAHorizontalPanelOfThree) {
  struct Case {
    const char* what;
    const char* from;
    Direction direction;
    bool loop;
    const char* to;
  } cases[] = {
      {"right from the middle", "b", Direction::RIGHT, false, "c"},
      {"left from the middle", "b", Direction::LEFT, false, "a"},
      {"right from the last keeps it", "c", Direction::RIGHT, false, "c"},
      {"right from the last with loop focus wraps", "c", Direction::RIGHT, true, "a"},
      {"left from the first with loop focus wraps", "a", Direction::LEFT, true, "c"},
      {"up across the only panel keeps it", "b", Direction::UP, false, "b"},
  };
  for (const Case& c : cases) {
    // Each case builds a fresh row of three buttons, 30 points apart, and focuses the from widget.
    Layout* row = enter(panel(Layout::Type::HORIZONTAL));
    // Loop focus decides whether stepping past either end wraps to the other end.
    row->setLoopFocus(c.loop);
    button(row, "a", 10, 10);
    button(row, "b", 40, 10);
    button(row, "c", 70, 10);
    auto* from = static_cast<Widget*>(row->getChildByName(c.from));
    focus(from);

    Widget* next = from->findNextFocusedWidget(c.direction, from);
    ASSERT_NE(next, nullptr) << c.what;
    EXPECT_EQ(next->getName(), c.to) << c.what;
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), next) << c.what;
    EXPECT_TRUE(next->isFocused()) << c.what;
    // When focus stays put, no callback runs and no event is sent.
    if (next == from) {
      EXPECT_TRUE(callbacks.empty()) << c.what;
      EXPECT_TRUE(events.empty()) << c.what;
    } else {
      EXPECT_FALSE(from->isFocused()) << c.what;
      // The getting widget's callback first, then the losing one's.
      const std::string pair = std::string(c.from) + ">" + c.to;
      // For b to c the log reads "c b>c" and then "b b>c".
      EXPECT_EQ(callbacks, (std::vector<std::string>{c.to + (" " + pair), c.from + (" " + pair)})) << c.what;
      EXPECT_EQ(events, (std::vector<Pair>{{from, next}})) << c.what;
    }
  }
}

TEST_F(WidgetFocusTest, EnteringAPanelPicksItsChildByDistance) {
  struct Case {
    const char* what;
    float topY;  // where the widget focus leaves sits
    float rightX;
    const char* to;
  } cases[] = {
      {"from above, equal distances: the earlier child", 80, 70, "left"},
      {"from above, the nearer child", 80, 60, "right"},
      {"from below the panel: the farthest child", 0, 60, "left"},
  };
  for (const Case& c : cases) {
    // The column holds the top button above a row panel; moving down enters the row, and the row's
    // child is chosen by its distance from the top button.
    Layout* column = enter(panel(Layout::Type::VERTICAL));
    Widget* top = button(column, "top", 50, c.topY);
    Layout* row = panel(Layout::Type::HORIZONTAL);
    column->addChild(row);
    button(row, "left", 30, 40);
    // Top sits at x 50, left at x 30 and right at rightX, with both children at y 40. From (50,
    // 80) with right at 70, each child is 20 across and 40 down, a tie; with right at 60, right is
    // nearer. From (50, 0), below the row, the farther child, left, is chosen.
    button(row, "right", c.rightX, 40);
    focus(top);

    Widget* next = top->findNextFocusedWidget(Direction::DOWN, top);
    ASSERT_NE(next, nullptr) << c.what;
    EXPECT_EQ(next->getName(), c.to) << c.what;
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), next) << c.what;
    // The panel passed focus on; the event names the widget that held it.
    EXPECT_EQ(events, (std::vector<Pair>{{top, next}})) << c.what;
  }
}

TEST_F(WidgetFocusTest, NextFocusCallbackOverridesEveryRule) {
  Layout* row = enter(panel(Layout::Type::HORIZONTAL));
  Widget* a = button(row, "a", 10, 10);
  Widget* b = button(row, "b", 40, 10);
  button(row, "c", 70, 10);
  focus(b);
  int calls = 0;
  // The callback beats the row order: it returns a although c lies to the right, and the test
  // expects it to be consulted twice and a single event from b to a.
  b->onNextFocusedWidget = [&calls, a](Direction) {
    ++calls;
    return a;
  };
  EXPECT_EQ(b->findNextFocusedWidget(Direction::RIGHT, b), a);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(events, (std::vector<Pair>{{b, a}}));

  // A callback without an answer leaves the rules in charge.
  focus(b);
  calls = 0;
  b->onNextFocusedWidget = [&calls](Direction) {
    ++calls;
    return static_cast<Widget*>(nullptr);
  };
  // With a null answer the rules pick c, after a single call.
  EXPECT_EQ(b->findNextFocusedWidget(Direction::RIGHT, b)->getName(), "c");
  EXPECT_EQ(calls, 1);
}

TEST_F(WidgetFocusTest, DispatchSpeaksForTheHolderAndIgnoresNoChange) {
  Layout* row = enter(panel(Layout::Type::HORIZONTAL));
  Widget* a = button(row, "a", 10, 10);
  Widget* b = button(row, "b", 40, 10);
  Widget* c = button(row, "c", 70, 10);
  focus(a);
  // b holds no focus, so a loses it.
  b->dispatchFocusEvent(b, c);
  EXPECT_EQ(events, (std::vector<Pair>{{a, c}}));
  EXPECT_FALSE(a->isFocused());
  events.clear();
  // Losing and getting the same widget sends no event.
  c->dispatchFocusEvent(c, c);
  EXPECT_TRUE(events.empty());
}

TEST_F(WidgetFocusTest, PanelsWithoutWidgetsAreSearchedWithoutHarm) {
  struct Case {
    const char* what;
    int innerPanels;  // empty panels inside the entered panel; -1: it is empty itself
  } cases[] = {{"an empty panel", -1}, {"a panel of empty panels", 2}, {"a panel of one empty panel", 1}};
  // Empty panels, or panels that hold only empty panels, offer no target, so every direction keeps
  // focus on top and no event is sent.
  for (const Case& c : cases) {
    Layout* column = enter(panel(Layout::Type::VERTICAL));
    Widget* top = button(column, "top", 50, 80);
    Layout* entered = panel(Layout::Type::HORIZONTAL);
    column->addChild(entered);
    // A count of -1 adds nothing, so the entered panel is itself empty.
    for (int i = 0; i < c.innerPanels; ++i) entered->addChild(panel(Layout::Type::VERTICAL));
    focus(top);

    for (Direction direction : {Direction::DOWN, Direction::UP, Direction::LEFT, Direction::RIGHT}) {
      EXPECT_EQ(top->findNextFocusedWidget(direction, top), top) << c.what;
    }
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), top) << c.what;
    EXPECT_TRUE(events.empty()) << c.what;
  }
}

TEST_F(WidgetFocusTest, AccumulatedSizeOfPanels) {
  auto addWidgets = [](Layout* layout, int count, const kite::ui::Margin& margin) {
    for (int i = 0; i < count; ++i) {
      // Each widget is 10 by 20, with a linear parameter that carries the margin.
      Widget* widget = sizedWidget(Size(10, 20));
      auto* parameter = kite::ui::LinearLayoutParameter::create();
      parameter->setMargin(margin);
      widget->setLayoutParameter(parameter);
      layout->addChild(widget);
    }
  };
  const kite::ui::Margin margin(2, 4, 2, 4);

  // Three widgets: the sum along the stack, one widget's worth across.
  AccumulatingPanel* row = AccumulatingPanel::create(Layout::Type::HORIZONTAL);
  addWidgets(row, 3, margin);
  // With margin (2, 4, 2, 4), each widget counts as 12 by 24: three in a row give 36 wide and one
  // widget's 24 high, and a column gives 12 by 72.
  widget_test_support::expectSize(row->accumulatedSize(), 36, 24);
  AccumulatingPanel* column = AccumulatingPanel::create(Layout::Type::VERTICAL);
  addWidgets(column, 3, margin);
  widget_test_support::expectSize(column->accumulatedSize(), 12, 72);

  // Only panels inside: nothing to share the sum among, so it stands.
  AccumulatingPanel* outer = AccumulatingPanel::create(Layout::Type::HORIZONTAL);
  for (int i = 0; i < 2; ++i) {
    Layout* inner = Layout::create();
    addWidgets(inner, 1, kite::ui::Margin());
    outer->addChild(inner);
  }
  // Two inner panels, each holding one 10 by 20 widget with no margin, sum to 20 by 40 in both
  // directions.
  widget_test_support::expectSize(outer->accumulatedSize(), 20, 40);
  // A panel with no children accumulates zero.
  widget_test_support::expectSize(AccumulatingPanel::create(Layout::Type::VERTICAL)->accumulatedSize(), 0, 0);
}

TEST_F(WidgetFocusTest, ScrollViewLetsItsContainerAnswer) {
  auto* view = enter(kite::ui::ScrollView::create());
  view->setLayoutType(Layout::Type::VERTICAL);
  Widget* first = sizedWidget(Size(20, 20));
  Widget* second = sizedWidget(Size(20, 20));
  view->addChild(first);
  view->addChild(second);
  focus(first);
  // Asked from the scroll view itself, the search goes through its inner container, which moves
  // down from first to second.
  EXPECT_EQ(view->findNextFocusedWidget(Direction::DOWN, first), second);
  EXPECT_TRUE(second->isFocused());
}

}  // namespace
