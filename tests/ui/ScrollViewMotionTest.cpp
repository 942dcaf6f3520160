// Scroll view motion driven by fingers through the director's view and by
// manual updates: drags cut at the ends, overscroll and spring-back,
// coasting after a flick, and the take-over of a drag begun on a child.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "platform/Device.h"
#include "ui/ScrollView.h"
#include "ui/TouchPictureTestSupport.h"

namespace {

using kite::Size;
using kite::Vec2;
using kite::ui::Layout;
using kite::ui::ScrollView;
using Direction = ScrollView::Direction;
using EventType = ScrollView::EventType;
using Events = std::vector<EventType>;
using Edge = std::function<float(const Layout*)>;

// Each edge reads the inner container's boundary in the view's coordinates. With a 90-tall view
// top-aligned over 150 of content, the bottom starts at −60 and the top at 90.
const Edge kBottom = [](const Layout* c) { return c->getBottomBoundary(); };
const Edge kTop = [](const Layout* c) { return c->getTopBoundary(); };
const Edge kLeft = [](const Layout* c) { return c->getLeftBoundary(); };
const Edge kRight = [](const Layout* c) { return c->getRightBoundary(); };

// One frame at 60 fps: the step used to advance the view's motion by hand.
constexpr float kFrame = 1.0f / 60.0f;

class ScrollViewMotionTest : public touch_picture_test_support::TouchPictureTest {
 protected:
  ScrollViewMotionTest() : TouchPictureTest(100, 400) {}

  void TearDown() override {
    // Device::setDPI is static, so resetting it keeps the take-over cases' values out of other
    // tests.
    kite::Device::setDPI(0);
    TouchPictureTest::TearDown();
  }

  // A view at the origin, on stage, with its events logged.
  ScrollView* addView(Direction direction, const Size& size, const Size& inner) {
    // Each case gets a fresh view; removing the old one stops its listener from logging into
    // events.
    if (view != nullptr) scene->removeChild(view);
    view = ScrollView::create();
    view->setDirection(direction);
    view->setContentSize(size);
    view->setInnerContainerSize(inner);
    view->addEventListener([this](kite::Ref*, EventType type) { events.push_back(type); });
    scene->addChild(view);
    // Rendering once lays the view out. The events this produces are cleared so only the case's
    // own motion is logged.
    renderFrame();
    events.clear();
    return view;
  }

  Layout* container() const { return view->getInnerContainer(); }

  // A finger down at `from`, held for `held` seconds of updates, moved by
  // `step` `moves` times and lifted where it stopped.
  void drag(Vec2 from, Vec2 step, int moves, float held = 0.0f) {
    begin(from.x, from.y);
    if (held > 0.0f) view->update(held);
    for (int i = 0; i < moves; ++i) {
      from += step;
      move(from.x, from.y);
    }
    end(from.x, from.y);
  }

  ScrollView* view = nullptr;
  Events events;
};

TEST_F(ScrollViewMotionTest, WithoutBounceADragStopsAtTheEndAndFiresTheEdgeOnEveryFurtherMove) {
  const auto S = EventType::SCROLLING;
  struct Case {
    const char* what;
    Direction direction;
    Size size, inner;
    Vec2 from, step;
    int moves;
    Edge edge;
    float edgeAt;
    Events events;
  } cases[] = {
      {"up to the bottom end", Direction::VERTICAL, {60, 90}, {60, 150}, {30, 5}, {0, 20}, 4, kBottom, 0,
       {S, S, S, EventType::SCROLL_TO_BOTTOM, S, EventType::SCROLL_TO_BOTTOM}},
      {"down at the top end", Direction::VERTICAL, {60, 90}, {60, 150}, {30, 80}, {0, -20}, 2, kTop, 90,
       {S, EventType::SCROLL_TO_TOP, S, EventType::SCROLL_TO_TOP}},
      {"left to the right end", Direction::HORIZONTAL, {90, 60}, {150, 60}, {85, 30}, {-20, 0}, 4, kRight, 90,
       {S, S, S, EventType::SCROLL_TO_RIGHT, S, EventType::SCROLL_TO_RIGHT}},
      {"right at the left end", Direction::HORIZONTAL, {90, 60}, {150, 60}, {5, 30}, {20, 0}, 2, kLeft, 0,
       {S, EventType::SCROLL_TO_LEFT, S, EventType::SCROLL_TO_LEFT}},
  };
  // 150 of content in a 90 view leaves 60 of travel. Three 20-unit moves up reach the bottom end,
  // the third firing SCROLLING then SCROLL_TO_BOTTOM. The fourth move is cut to nothing yet fires
  // both again. At the top end, every move fires the pair.
  for (const Case& c : cases) {
    addView(c.direction, c.size, c.inner);
    drag(c.from, c.step, c.moves);
    EXPECT_FLOAT_EQ(c.edge(container()), c.edgeAt) << c.what;
    EXPECT_EQ(events, c.events) << c.what;
    // Released at once: no coasting either.
    view->update(kFrame);
    EXPECT_FLOAT_EQ(c.edge(container()), c.edgeAt) << c.what;
  }
}

TEST_F(ScrollViewMotionTest, WithBounceTheContainerOverscrollsAThirdAndSpringsBackInTwoTenths) {
  struct Case {
    const char* what;
    Direction direction;
    Vec2 from, step;
    int moves;
    Edge edge;
    float pulledTo, restsAt;
    EventType limit, bounce;
  } cases[] = {
      {"pulled up", Direction::VERTICAL, {30, 5}, {0, 30}, 4, kBottom, 30, 0, EventType::SCROLL_TO_BOTTOM,
       EventType::BOUNCE_BOTTOM},
      {"pulled down", Direction::VERTICAL, {30, 85}, {0, -15}, 3, kTop, 60, 90, EventType::SCROLL_TO_TOP,
       EventType::BOUNCE_TOP},
      {"pulled right", Direction::HORIZONTAL, {5, 30}, {30, 0}, 2, kLeft, 30, 0, EventType::SCROLL_TO_LEFT,
       EventType::BOUNCE_LEFT},
  };
  for (const Case& c : cases) {
    // A 90 view over 150 leaves 60 of travel before the edge. Pulled up, 120 of finger travel
    // leaves the bottom 30 past the edge, a third of the view. Pulled down by 45 and right by 60
    // also end 30 past, so the pull beyond the edge does not follow the finger one to one.
    addView(c.direction, {90, 90}, {150, 150});
    view->setBounceEnabled(true);
    drag(c.from, c.step, c.moves);
    // The release found the edge out of place.
    ASSERT_FALSE(events.empty()) << c.what;
    EXPECT_EQ(events.back(), c.limit) << c.what;
    EXPECT_FLOAT_EQ(c.edge(container()), c.pulledTo) << c.what;

    events.clear();
    float elapsed = 0.0f;
    // Steps one frame at a time until the bounce event arrives or a second passes, so a spring
    // that never finishes still ends the loop.
    while (std::count(events.begin(), events.end(), c.bounce) == 0 && elapsed < 1.0f) {
      const float before = c.edge(container());
      view->update(kFrame);
      elapsed += kFrame;
      // Constant speed: a third of the view in 0.2 s, never past the edge.
      if (events.empty()) {
        // The spring covers the 30 overshoot in 0.2 s: 150 units per second, or 2.5 per frame. The
        // frame that fires the bounce is skipped, since it may be cut short at the edge.
        EXPECT_NEAR(before - c.edge(container()), (c.pulledTo - c.restsAt) * kFrame / 0.2f, 1e-3f) << c.what;
      }
    }
    // Whole frames can overrun 0.2 s by up to one frame.
    EXPECT_NEAR(elapsed, 0.2f, kFrame + 1e-4f) << c.what;
    EXPECT_FLOAT_EQ(c.edge(container()), c.restsAt) << c.what;
    EXPECT_EQ(events, Events{c.bounce}) << c.what;
    // It has stopped.
    view->update(kFrame);
    EXPECT_FLOAT_EQ(c.edge(container()), c.restsAt) << c.what;
    EXPECT_EQ(events.size(), 1u) << c.what;
  }
}

TEST_F(ScrollViewMotionTest, AFlickCoastsFromTheSpeedCapAndStopsWithinASecondAndHalfAThousand) {
  addView(Direction::VERTICAL, {100, 100}, {100, 2000});
  // 300 units in 0.1 s: three times the cap.
  drag({50, 50}, {0, 100}, 3, 0.1f);
  const float released = container()->getPositionY();
  // The view starts top-aligned at 100 − 2000 = −1900, and the three moves carry it up 300.
  EXPECT_FLOAT_EQ(released, -1900.0f + 300.0f);

  view->update(kFrame);
  // The flick speed is cut to 1000 units per second. The first frame covers v·t − ½·a·t² with v =
  // 1000 and a = 1000; at that rate the motion stops after 1 s, having covered 1000 − 500 = 500.
  EXPECT_NEAR(container()->getPositionY() - released, (1000.0f - 500.0f * kFrame) * kFrame, 1e-3f);
  int frames = 1;
  float last = container()->getPositionY();
  for (int i = 0; i < 120; ++i) {
    view->update(kFrame);
    // Records the last frame, counting the first, in which the container still moved.
    if (container()->getPositionY() != last) frames = i + 2;
    EXPECT_GE(container()->getPositionY(), last);
    last = container()->getPositionY();
  }
  EXPECT_LE(frames * kFrame, 1.0f + 1e-4f);
  EXPECT_LE(last - released, 500.0f + 1e-2f);
  EXPECT_GT(last - released, 499.0f);
}

TEST_F(ScrollViewMotionTest, ReleasesThatDoNotCoast) {
  struct Case {
    const char* what;
    float held;
    bool inertia, bounce;
    float innerHeight;
    bool springsBack;
  } cases[] = {
      {"a tap shorter than 0.016 s", 0.01f, true, false, 2000, false},
      {"inertia off", 0.1f, false, false, 2000, false},
      {"released while overshooting", 0.1f, true, true, 150, true},
  };
  // In the overshoot case, 150 of content in a 100 view leaves 50 of travel. The 100-unit drag
  // therefore ends past the bottom edge, and the release springs back instead of coasting.
  for (const Case& c : cases) {
    addView(Direction::VERTICAL, {100, 100}, {100, c.innerHeight});
    view->setInertiaScrollEnabled(c.inertia);
    view->setBounceEnabled(c.bounce);
    drag({50, 50}, {0, 50}, 2, c.held);
    const float released = container()->getBottomBoundary();
    view->update(kFrame);
    // 30 frames is half a second, well past the 0.2 s spring-back, so the edge must be home. In
    // the other cases, the same wait shows that nothing moved.
    if (c.springsBack) {
      // Towards the edge, against the flick.
      EXPECT_LT(container()->getBottomBoundary(), released) << c.what;
      for (int i = 0; i < 30; ++i) view->update(kFrame);
      EXPECT_FLOAT_EQ(container()->getBottomBoundary(), 0.0f) << c.what;
    } else {
      for (int i = 0; i < 30; ++i) view->update(kFrame);
      EXPECT_FLOAT_EQ(container()->getBottomBoundary(), released) << c.what;
    }
  }
}

TEST_F(ScrollViewMotionTest, ACancelledDragCoastsAlongItsOwnPath) {
  addView(Direction::VERTICAL, {100, 100}, {100, 2000});
  drag({50, 50}, {0, 100}, 1, 0.1f);
  // The first flick and its coast move the container off the top end, so the later downward drag
  // has room to move.
  for (int i = 0; i < 120; ++i) view->update(kFrame);

  // Down by 10 in 0.1 s, then the system takes the touch.
  begin(50, 50);
  view->update(0.1f);
  move(50, 40);
  cancel(50, 40);
  const float cancelled = container()->getPositionY();
  view->update(kFrame);
  // 10 units in 0.1 s is 100 per second. The first frame after the cancel covers v·t − ½·a·t² with
  // v = 100 downward, the same law as a released flick.
  EXPECT_NEAR(container()->getPositionY() - cancelled, -(100.0f - 500.0f * kFrame) * kFrame, 1e-3f);
}

TEST_F(ScrollViewMotionTest, ADragBegunOnAChildBecomesAScrollPastTheTakeOverDistance) {
  struct Case {
    const char* what;
    int dpi;
    Vec2 travel;
    bool takenOver;
  } cases[] = {
      {"6 units at 160 dpi", 160, {0, 6}, false},
      {"8 units at 160 dpi", 160, {0, 8}, true},
      {"8 units down at 160 dpi", 160, {0, -8}, true},
      {"20 units across a vertical view", 160, {20, 0}, false},
      {"6 units at 80 dpi", 80, {0, 6}, true},
  };
  for (const Case& c : cases) {
    kite::Device::setDPI(c.dpi);
    addView(Direction::VERTICAL, {100, 100}, {100, 300});
    // Scrolled so the child, at y 120 in the container, shows at y 20 in the view, under the touch
    // at (50, 50).
    container()->setPositionY(-100);
    auto* child = kite::ui::Widget::create();
    child->ignoreContentAdaptWithSize(false);
    child->setContentSize({60, 60});
    child->setAnchorPoint(Vec2::ZERO);
    child->setPosition(20, 120);  // at (20, 20) in the view
    child->setTouchEnabled(true);
    child->addTouchEventListener([this](kite::Ref*, kite::ui::Widget::TouchEventType type) {
      log.push_back(std::to_string(static_cast<int>(type)));
    });
    child->addClickEventListener([this](kite::Ref*) { log.push_back("click"); });
    view->addChild(child);
    log.clear();

    begin(50, 50);
    // A single move decides. Past the take-over distance along the scroll axis, the view takes the
    // touch and the container moves by the whole travel, not just the excess. A sideways move on a
    // vertical view never counts. The distance grows with DPI: 6 units is short at 160 dpi but
    // enough at 80.
    move(50 + c.travel.x, 50 + c.travel.y);
    EXPECT_EQ(child->isHighlighted(), !c.takenOver) << c.what;
    EXPECT_FLOAT_EQ(container()->getPositionY(), c.takenOver ? -100 + c.travel.y : -100) << c.what;
    end(50 + c.travel.x, 50 + c.travel.y);
    const std::vector<std::string> expected =
        c.takenOver ? std::vector<std::string>{"0", "1", "3"} : std::vector<std::string>{"0", "1", "2", "click"};
    // A taken-over touch gives the child a different closing event and no click.
    EXPECT_EQ(log, expected) << c.what;
  }
}

class ScrollViewPictureTest : public kite_test::ScenePictureTest {
 protected:
  ScrollViewPictureTest() : ScenePictureTest(100, 100) {}

  // A 60 × 100 coloured band at height y inside the container.
  static kite::LayerColor* box(const kite::Color4B& colour, float y) {
    kite::LayerColor* layer = kite::LayerColor::create(colour);
    layer->setContentSize({60, 100});
    layer->setPosition(0, y);
    return layer;
  }
};

TEST_F(ScrollViewPictureTest, ContentScrolledByFiftyIsClippedToTheView) {
  const kite::Color4B blue(0, 0, 255, 255), red(255, 0, 0, 255), green(0, 255, 0, 255);
  kite::LayerColor* back = kite::LayerColor::create(blue);
  back->setContentSize({100, 100});
  scene->addChild(back, -1);
  ScrollView* view = ScrollView::create();
  view->setContentSize({60, 60});
  view->setPosition({20, 20});
  view->setInnerContainerSize({60, 200});
  view->addChild(box(red, 0));
  view->addChild(box(green, 100));
  scene->addChild(view);

  renderFrame();
  // Top-aligned, the container sits at 60 − 200 = −140. Green (container 100..200) fills the view,
  // which is scene y 20..80, and red is hidden below.
  expectProbes({{"top part", 50, 25, green}, {"above", 50, 90, blue}, {"below", 50, 10, blue}}, "scroll_view_top");

  // Moves the content up 50, to −90. Red now spans view y 0..10 (scene 20..30) and green the rest.
  // The blue backdrop shows outside scene 20..80 on every side.
  view->scrollChildren(0, 50);
  renderFrame();
  expectProbes({{"red end scrolled in", 50, 25, red},
                {"green above it", 50, 40, green},
                {"clipped below", 50, 10, blue},
                {"clipped above", 50, 90, blue},
                {"clipped left", 10, 50, blue},
                {"clipped right", 90, 50, blue}},
               "scroll_view_scrolled");
}

}  // namespace
