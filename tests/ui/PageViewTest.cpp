// Page views driven by touches through the view and by manual updates:
// turning, springing back, the clamp at the ends, a drag taken over from a
// button on a page, scrolling by index, the page list and cloning.
#include "ui/PageView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ObjectFactory.h"
#include "ui/Button.h"
#include "ui/TouchPictureTestSupport.h"

namespace page_view_test {

using kite::Size;
using kite::Vec2;
using kite::ui::Layout;
using kite::ui::PageView;
using kite::ui::Widget;
using Log = std::vector<std::string>;

// Updates of 1/16 s: the 0.2 s glide ends in the fourth.
constexpr float kTick = 1.0f / 16.0f;

class PageViewTest : public touch_picture_test_support::TouchPictureTest {
 protected:
  PageViewTest() : TouchPictureTest(100, 100) {}

  // A 100 × 100 view at the origin with three pages named page0..page2,
  // laid out by one drawn frame; TURNING events are logged.
  PageView* threePages() {
    PageView* view = PageView::create();
    view->setContentSize(Size(100, 100));
    for (int i = 0; i < 3; ++i) view->addPage(page("page" + std::to_string(i)));
    view->addWidgetEventListener([this](kite::Ref*, int code) { log.push_back("turn " + std::to_string(code)); });
    scene->addChild(view);
    renderFrame();
    return view;
  }

  static Layout* page(const std::string& name) {
    Layout* page = Layout::create();
    page->setName(name);
    return page;
  }

  static float pageX(PageView* view, ssize_t index) { return view->getPage(index)->getPosition().x; }

  // Runs updates until the glide has surely ended.
  static void settle(PageView* view) {
    for (int i = 0; i < 8; ++i) view->update(kTick);
  }

  void drag(float fromX, float toX) {
    begin(fromX, 50);
    move(toX, 50);
    end(toX, 50);
  }
};

TEST_F(PageViewTest, IsAClippingPanelMadeByNameThatTakesTouches) {
  auto* view = dynamic_cast<PageView*>(kite::ObjectFactory::getInstance()->createObject("PageView"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getDescription(), "PageView");
  EXPECT_TRUE(view->isClippingEnabled());
  EXPECT_TRUE(view->isTouchEnabled());
  view->setLayoutType(Layout::Type::VERTICAL);
  EXPECT_EQ(view->getLayoutType(), Layout::Type::ABSOLUTE);
}

TEST_F(PageViewTest, ASixtyDragTurnsThePageAndTurningFiresOnceWhenThePagesArrive) {
  PageView* view = threePages();
  begin(80, 50);
  move(20, 50);
  EXPECT_FLOAT_EQ(pageX(view, 0), -60.0f);
  EXPECT_FLOAT_EQ(pageX(view, 1), 40.0f);
  end(20, 50);
  // The index changes at release, the event when the glide ends.
  EXPECT_EQ(view->getCurPageIndex(), 1);
  for (int i = 0; i < 3; ++i) view->update(kTick);
  EXPECT_TRUE(log.empty());
  EXPECT_GT(pageX(view, 1), 0.0f);
  view->update(kTick);
  EXPECT_EQ(log, Log{"turn 0"});
  EXPECT_NEAR(pageX(view, 1), 0.0f, 1e-4);
  EXPECT_NEAR(pageX(view, 0), -100.0f, 1e-4);
  settle(view);
  EXPECT_EQ(log, Log{"turn 0"});
}

TEST_F(PageViewTest, ReleaseTurnsSpringsBackOrClampsByTheThreshold) {
  struct Case {
    const char* what;
    float threshold;  // below 0: none set
    float fromX, toX;
    float page0AfterMove;
    ssize_t index;
  } cases[] = {
      {"a 40 drag springs back", -1, 80, 40, -40, 0},
      {"a 40 drag passes a threshold of 30", 30, 80, 40, -40, 1},
      {"a right drag on the first page is clamped at once", -1, 20, 80, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene->removeAllChildren();
    log.clear();
    PageView* view = threePages();
    if (c.threshold >= 0) view->setCustomScrollThreshold(c.threshold);
    begin(c.fromX, 50);
    move(c.toX, 50);
    EXPECT_FLOAT_EQ(pageX(view, 0), c.page0AfterMove);
    end(c.toX, 50);
    EXPECT_EQ(view->getCurPageIndex(), c.index);
    settle(view);
    EXPECT_NEAR(pageX(view, c.index), 0.0f, 1e-4);
    EXPECT_EQ(log, Log{"turn 0"});
  }
}

TEST_F(PageViewTest, ADragBegunOnAButtonTurnsPagesOnlyAfterFivePoints) {
  PageView* view = threePages();
  kite::ui::Button* button = kite::ui::Button::create();
  button->ignoreContentAdaptWithSize(false);
  button->setContentSize(Size(40, 40));
  button->setPosition(Vec2(50, 50));  // covers 30..70
  button->addTouchEventListener([this](kite::Ref*, Widget::TouchEventType type) {
    log.push_back("button " + std::to_string(static_cast<int>(type)));
  });
  button->addClickEventListener([this](kite::Ref*) { log.push_back("click"); });
  view->getPage(0)->addChild(button);
  renderFrame();

  begin(50, 50);
  move(46, 50);  // 4 points: still the button's
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_FLOAT_EQ(pageX(view, 0), 0.0f);
  move(40, 50);  // 10 points: the view takes over from here
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_FLOAT_EQ(pageX(view, 0), -6.0f);
  move(20, 50);
  EXPECT_FLOAT_EQ(pageX(view, 0), -26.0f);
  end(20, 50);
  EXPECT_EQ(log, (Log{"button 0", "button 1", "button 1", "button 1", "button 3"}));
  EXPECT_EQ(view->getCurPageIndex(), 0);

  // The view's own next drag is its own again.
  settle(view);
  log.clear();
  drag(80, 20);
  EXPECT_EQ(view->getCurPageIndex(), 1);
}

TEST_F(PageViewTest, ScrollToPageGlidesToIndicesInsideThePagesOnly) {
  PageView* view = threePages();
  view->scrollToPage(-1);
  view->scrollToPage(3);
  settle(view);
  EXPECT_EQ(view->getCurPageIndex(), 0);
  EXPECT_FLOAT_EQ(pageX(view, 0), 0.0f);
  EXPECT_TRUE(log.empty());

  // The current page, already in place: TURNING at the next update.
  view->scrollToPage(0);
  view->update(kTick);
  EXPECT_EQ(log, Log{"turn 0"});

  // Asked again half-way, the glide starts over from where the pages are.
  log.clear();
  view->scrollToPage(2);
  EXPECT_EQ(view->getCurPageIndex(), 2);
  view->update(kTick);
  view->scrollToPage(2);
  settle(view);
  EXPECT_NEAR(pageX(view, 2), 0.0f, 1e-4);
  EXPECT_NEAR(pageX(view, 0), -200.0f, 1e-4);
  EXPECT_EQ(log, Log{"turn 0"});
}

TEST_F(PageViewTest, ACallbackMayRemoveTheViewWhileItsReleaseRuns) {
  PageView* view = threePages();
  view->addTouchEventListener([](kite::Ref* sender, Widget::TouchEventType type) {
    if (type == Widget::TouchEventType::ENDED) static_cast<PageView*>(sender)->removeFromParent();
  });
  const ssize_t children = scene->getChildrenCount();
  drag(80, 20);  // the release logic runs after the callback, under ASan
  EXPECT_EQ(scene->getChildrenCount(), children - 1);
}

TEST_F(PageViewTest, PageListKeepsEachPageOnceAndIgnoresNull) {
  PageView* view = PageView::create();
  Layout* first = page("first");
  view->addPage(first);
  view->addPage(first);
  view->addPage(nullptr);
  ASSERT_EQ(view->getPages().size(), 1);
  EXPECT_EQ(view->getChildrenCount(), 1);
  EXPECT_EQ(view->getPage(0), first);
  EXPECT_EQ(view->getPage(-1), nullptr);
  EXPECT_EQ(view->getPage(1), nullptr);

  // The pages handed out and changed there: what is listed decides.
  Layout* second = page("second");
  view->addPage(second);
  view->getPages().eraseObject(first);
  view->addPage(second);
  view->addPage(first);
  ASSERT_EQ(view->getPages().size(), 2);
  EXPECT_EQ(view->getPage(0), second);
  EXPECT_EQ(view->getPage(1), first);

  view->removeAllPages();
  view->addPage(first);
  EXPECT_EQ(view->getPages().size(), 1);
}

TEST_F(PageViewTest, ReleaseAfterRemovingThePagesReadsNothing) {
  PageView* view = threePages();
  view->scrollToPage(2);
  settle(view);
  log.clear();
  // The pages are freed here: nothing else holds them.
  view->removeAllPages();
  EXPECT_EQ(view->getCurPageIndex(), 2);
  EXPECT_EQ(view->getChildrenCount(), 0);

  // Before the next layout pass the index lies past the one new page.
  Layout* fresh = page("fresh");
  fresh->setPosition(Vec2(7, 0));
  view->addPage(fresh);
  drag(80, 20);
  settle(view);
  EXPECT_EQ(view->getCurPageIndex(), 2);
  EXPECT_FLOAT_EQ(fresh->getPosition().x, 7.0f);
  EXPECT_TRUE(log.empty());

  // The layout pass clamps the index.
  renderFrame();
  EXPECT_EQ(view->getCurPageIndex(), 0);
  EXPECT_FLOAT_EQ(fresh->getPosition().x, 0.0f);
  EXPECT_EQ(fresh->getContentSize(), Size(100, 100));
}

TEST_F(PageViewTest, CloneCopiesPagesThresholdAndTurningCallback) {
  PageView* model = threePages();
  model->setCustomScrollThreshold(30);
  auto* copy = dynamic_cast<PageView*>(model->clone());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->getPages().size(), 3);
  for (ssize_t i = 0; i < 3; ++i) {
    EXPECT_NE(copy->getPage(i), model->getPage(i));
    EXPECT_EQ(copy->getPage(i)->getName(), "page" + std::to_string(i));
  }
  EXPECT_TRUE(copy->isUsingCustomScrollThreshold());
  EXPECT_FLOAT_EQ(copy->getCustomScrollThreshold(), 30.0f);
  copy->scrollToPage(1);
  settle(copy);
  EXPECT_EQ(log, Log{"turn 0"});
}

}  // namespace page_view_test
