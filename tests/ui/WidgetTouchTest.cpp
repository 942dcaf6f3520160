// Widget touches through the director's dispatcher: which widget claims a
// touch, the phases and callbacks, reports to the parent widget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/TouchPictureTestSupport.h"
#include "ui/Layout.h"
#include "ui/Widget.h"

namespace {

using kite::ui::Widget;
using TouchType = Widget::TouchEventType;

// Hears the reports of its child widgets and logs them.
class InterceptingLayout : public kite::ui::Layout {
 public:
  static InterceptingLayout* create(std::vector<std::string>* log) {
    auto* layout = new InterceptingLayout(log);
    layout->init();
    layout->autorelease();
    return layout;
  }
  // Logs "parent" with the numeric event type, which lets the test at 633 check that it comes
  // before the child's own entry for each phase.
  void interceptTouchEvent(TouchEventType event, Widget*, kite::Touch*) override {
    _log->push_back("parent " + std::to_string(static_cast<int>(event)));
  }

 private:
  // The log is not owned; it points at the fixture's log, which outlives the layout.
  explicit InterceptingLayout(std::vector<std::string>* log) : _log(log) {}
  std::vector<std::string>* _log;
};

class WidgetTouchTest : public touch_picture_test_support::TouchPictureTest {
 protected:
  // Every test here touches a 100 x 100 picture.
  WidgetTouchTest() : TouchPictureTest(100, 100) {}

  // A touchable widget of the size at the position (lower-left corner),
  // logging its events under the name.
  Widget* addWidget(kite::Node* parent, const std::string& name, float x, float y, float w, float h) {
    Widget* widget = Widget::create();
    // With ignore off, the content size set next is the area that can be hit.
    widget->ignoreContentAdaptWithSize(false);
    widget->setContentSize(kite::Size(w, h));
    // A zero anchor makes (x, y) the lower-left corner of the widget.
    widget->setAnchorPoint(kite::Vec2::ZERO);
    widget->setPosition(x, y);
    widget->setTouchEnabled(true);
    // In the logs below, a begin gives 0, a move 1, an end 2 and a cancel 3.
    widget->addTouchEventListener([this, name](kite::Ref*, TouchType type) {
      log.push_back(name + " " + std::to_string(static_cast<int>(type)));
    });
    widget->addClickEventListener([this, name](kite::Ref*) { log.push_back(name + " click"); });
    parent->addChild(widget);
    return widget;
  }

  // Who claims a touch at the point, by a full tap.
  std::vector<std::string> tap(float x, float y) {
    // Clearing first makes the result hold only this tap's entries.
    log.clear();
    renderFrame();
    begin(x, y);
    end(x, y);
    return log;
  }
};

using Log = std::vector<std::string>;

// front spans x 20 to 60 and y 20 to 50; points on its edges hit it, while a point one past the
// edge (61 or 51) falls to back.
TEST_F(WidgetTouchTest, EdgesAreInclusiveAndOutsideGoesToTheWidgetBehind) {
  addWidget(scene, "back", 0, 0, 100, 100);
  addWidget(scene, "front", 20, 20, 40, 30);
  struct Case {
    float x, y;
    const char* claimer;
  } cases[] = {{60, 50, "front"}, {60, 35, "front"}, {40, 50, "front"},
               {21, 21, "front"}, {61, 35, "back"},  {40, 51, "back"}};
  for (const Case& c : cases) {
    const Log seen = tap(c.x, c.y);
    const std::string who = c.claimer;
    // A claimed tap logs a begin, an end and a click, all from the same widget.
    EXPECT_EQ(seen, (Log{who + " 0", who + " 2", who + " click"})) << c.x << ", " << c.y;
  }
}

TEST_F(WidgetTouchTest, ClippingPanelLetsOnlyItsVisiblePartBeHit) {
  addWidget(scene, "back", 0, 0, 100, 100);
  auto* panel = kite::ui::Layout::create();
  panel->setContentSize(kite::Size(30, 30));
  panel->setPosition(kite::Vec2(10, 10));
  panel->setClippingEnabled(true);
  // z order 1 draws the panel above back, so the panel's children are hit first.
  scene->addChild(panel, 1);
  Widget* inner = addWidget(panel, "inner", 0, 0, 60, 60);

  // (25, 25) lies inside the panel's clipped area, so inner claims the tap.
  EXPECT_EQ(tap(25, 25), (Log{"inner 0", "inner 2", "inner click"}));
  // (55, 55) lies on inner but outside the clip, so the tap falls through to back.
  EXPECT_EQ(tap(55, 55), (Log{"back 0", "back 2", "back click"}));
  // Without clipping the whole child counts again.
  panel->setClippingEnabled(false);
  EXPECT_EQ(tap(55, 55), (Log{"inner 0", "inner 2", "inner click"}));
  // After a full tap the widget is no longer highlighted.
  EXPECT_FALSE(inner->isHighlighted());
}

TEST_F(WidgetTouchTest, HiddenOrDisabledWidgetsAndTheirDescendantsClaimNothing) {
  struct Case {
    const char* what;
    // spoil breaks one link in the chain back, plain holder node, parent widget, widget; in every
    // case the tap must fall to back.
    void (*spoil)(kite::Node* holder, Widget* parentWidget, Widget* widget);
  } cases[] = {
      {"invisible widget", [](kite::Node*, Widget*, Widget* w) { w->setVisible(false); }},
      {"disabled widget", [](kite::Node*, Widget*, Widget* w) { w->setEnabled(false); }},
      {"disabled ancestor widget", [](kite::Node*, Widget* p, Widget*) { p->setEnabled(false); }},
      {"invisible ancestor node", [](kite::Node* h, Widget*, Widget*) { h->setVisible(false); }},
  };
  for (const Case& c : cases) {
    // Each case rebuilds the tree, so one case's changes cannot carry over into the next.
    scene->removeAllChildren();
    addWidget(scene, "back", 0, 0, 100, 100);
    // A 1 x 1 parent widget with touch turned off, so it never claims the tap itself.
    Widget* parentWidget = addWidget(scene, "parent", 0, 0, 1, 1);
    parentWidget->setTouchEnabled(false);
    kite::Node* holder = kite::Node::create();
    parentWidget->addChild(holder);
    // The widget covers (30, 30), so without the spoil it would take the tap from back.
    Widget* widget = addWidget(holder, "w", 10, 10, 50, 50);
    c.spoil(holder, parentWidget, widget);
    EXPECT_EQ(tap(30, 30), (Log{"back 0", "back 2", "back click"})) << c.what;
    EXPECT_FALSE(widget->isHighlighted()) << c.what;
  }
}

// Moving out and back in keeps reporting moves; ending inside gives an end and a click, while
// ending outside gives a cancel (3) and no click.
TEST_F(WidgetTouchTest, DraggingOutAndBackDecidesBetweenClickAndCancel) {
  Widget* widget = addWidget(scene, "w", 10, 10, 30, 30);
  renderFrame();

  begin(20, 20);
  EXPECT_TRUE(widget->isHighlighted());
  move(70, 70);
  // Leaving the bounds drops the highlight but still logs a move.
  EXPECT_FALSE(widget->isHighlighted());
  move(25, 25);
  EXPECT_TRUE(widget->isHighlighted());
  end(25, 25);
  EXPECT_EQ(log, (Log{"w 0", "w 1", "w 1", "w 2", "w click"}));
  EXPECT_FALSE(widget->isHighlighted());

  log.clear();
  begin(20, 20);
  move(70, 70);
  end(70, 70);
  EXPECT_EQ(log, (Log{"w 0", "w 1", "w 3"}));
}

// The parent hears each phase before the child, but a cancel from the system reaches only the
// child.
TEST_F(WidgetTouchTest, ParentHearsEachPhaseFirstButNotASystemCancel) {
  auto* parent = InterceptingLayout::create(&log);
  parent->setContentSize(kite::Size(100, 100));
  scene->addChild(parent);
  addWidget(parent, "w", 10, 10, 30, 30);
  renderFrame();

  begin(20, 20);
  move(21, 21);
  end(21, 21);
  EXPECT_EQ(log, (Log{"parent 0", "w 0", "parent 1", "w 1", "parent 2", "w 2", "w click"}));

  log.clear();
  begin(20, 20);
  cancel(20, 20);
  EXPECT_EQ(log, (Log{"parent 0", "w 0", "w 3"}));
}

TEST_F(WidgetTouchTest, TurningTouchOffMidTouchStopsThePhases) {
  Widget* widget = addWidget(scene, "w", 10, 10, 30, 30);
  renderFrame();
  begin(20, 20);
  // Turning touch off in the middle of a touch also turns off swallowing, and the later move and
  // end reach no listener.
  widget->setTouchEnabled(false);
  EXPECT_FALSE(widget->isSwallowTouches());
  move(21, 21);
  end(21, 21);
  EXPECT_EQ(log, (Log{"w 0"}));
}

TEST_F(WidgetTouchTest, WidgetRemovedInsideItsOwnCallbackStaysSafe) {
  Widget* widget = addWidget(scene, "w", 10, 10, 30, 30);
  // Replaces the listener that addWidget set, which is why each phase is logged only once.
  widget->addTouchEventListener([this](kite::Ref* sender, TouchType type) {
    log.push_back("w " + std::to_string(static_cast<int>(type)));
    static_cast<Widget*>(sender)->removeFromParent();
  });
  renderFrame();
  const ssize_t children = scene->getChildrenCount();
  begin(20, 20);
  end(20, 20);
  EXPECT_EQ(log, (Log{"w 0"}));
  // The widget removed itself when the touch began, so there is one child fewer, and no later
  // phase was logged.
  EXPECT_EQ(scene->getChildrenCount(), children - 1);
}

}  // namespace
