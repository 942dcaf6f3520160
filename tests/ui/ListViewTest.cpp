// The list view: items and their layout parameters, the inner container's
// size, the refresh at the layout pass, where the inner container's layout
// puts the items, removal, cloning, and the item selection events of a tap
// and of a drag that scrolls.
#include "ui/ListView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/ObjectFactory.h"
#include "ui/LayoutParameter.h"
#include "ui/TouchPictureTestSupport.h"
#include "ui/WidgetTestSupport.h"

namespace list_view_test {

using kite::Size;
using kite::ui::LinearLayoutParameter;
using kite::ui::ListView;
using kite::ui::ScrollView;
using kite::ui::Widget;
using LinearGravity = LinearLayoutParameter::LinearGravity;
using touch_picture_test_support::Log;
using widget_test_support::expectSize;
using widget_test_support::ProbeWidget;

class ListViewTest : public touch_picture_test_support::TouchPictureTest {
 protected:
  ListViewTest() : TouchPictureTest(200, 240) {}

  // A list of the given size with its lower-left corner at (0, 0), in the
  // scene, logging its widget events.
  ListView* addList(float width, float height) {
    ListView* list = ListView::create();
    list->setContentSize(Size(width, height));
    list->addWidgetEventListener([this](kite::Ref*, int code) { log.push_back(std::to_string(code)); });
    scene->addChild(list);
    return list;
  }

  static Widget* item(float width, float height) {
    return widget_test_support::WidgetFixture::sizedWidget(Size(width, height));
  }

  static LinearLayoutParameter* linear(Widget* widget) {
    return dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter());
  }
};

TEST_F(ListViewTest, NewListIsVerticalWithoutItems) {
  auto* made = dynamic_cast<ListView*>(kite::ObjectFactory::getInstance()->createObject("ListView"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getDescription(), "ListView");
  EXPECT_EQ(made->getDirection(), ScrollView::Direction::VERTICAL);
  EXPECT_EQ(made->getLayoutType(), kite::ui::Layout::Type::VERTICAL);
  EXPECT_EQ(made->getGravity(), ListView::Gravity::CENTER_VERTICAL);
  EXPECT_EQ(made->getItemsMargin(), 0.0f);
  EXPECT_TRUE(made->isTouchEnabled());
  EXPECT_TRUE(made->getItems().empty());
  for (ssize_t index : {-1, 0}) EXPECT_EQ(made->getItem(index), nullptr);
}

// 50 + 60 + 70 fills the 200-high list with a margin of 10; a margin of 20
// makes the container 220 high, its top edge kept at the view's top.
TEST_F(ListViewTest, ItemsStackWithTheMarginAndSizeTheInnerContainer) {
  ListView* list = addList(100, 200);
  Widget* items[] = {item(40, 50), item(40, 60), item(40, 70)};
  for (Widget* widget : items) list->pushBackCustomItem(widget);
  list->setItemsMargin(10);
  renderFrame();
  EXPECT_FALSE(list->isRefreshViewDirty());
  expectSize(list->getInnerContainerSize(), 100, 200);

  list->setItemsMargin(20);
  EXPECT_TRUE(list->isRefreshViewDirty());
  renderFrame();
  expectSize(list->getInnerContainerSize(), 100, 220);
  EXPECT_FLOAT_EQ(list->getInnerContainer()->getTopBoundary(), 200.0f);
  ASSERT_EQ(list->getItems().size(), 3);
  const float tops[] = {0, 20, 20};
  const float centresY[] = {195, 120, 35};  // in the container, from its bottom
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list->getItem(i), items[i]);
    EXPECT_EQ(items[i]->getLocalZOrder(), i);
    ASSERT_NE(linear(items[i]), nullptr);
    EXPECT_EQ(linear(items[i])->getMargin().top, tops[i]);
    EXPECT_EQ(linear(items[i])->getMargin().left, 0.0f);
    EXPECT_FLOAT_EQ(items[i]->getPositionY(), centresY[i]);
  }
  EXPECT_EQ(list->getItem(3), nullptr);
  EXPECT_EQ(list->getItem(-1), nullptr);

  // The same margin again asks for nothing.
  list->setItemsMargin(20);
  EXPECT_FALSE(list->isRefreshViewDirty());
}

TEST_F(ListViewTest, MarginAndGravityMoveItemsEvenWhenTheContainerKeepsItsSize) {
  ListView* list = addList(100, 200);
  Widget* first = item(40, 20);
  Widget* second = item(40, 20);
  list->pushBackCustomItem(first);
  list->pushBackCustomItem(second);
  renderFrame();
  EXPECT_FLOAT_EQ(second->getPositionY(), 170.0f);

  list->setItemsMargin(15);
  list->setGravity(ListView::Gravity::RIGHT);
  renderFrame();
  expectSize(list->getInnerContainerSize(), 100, 200);
  EXPECT_FLOAT_EQ(second->getPositionY(), 155.0f);
  EXPECT_FLOAT_EQ(second->getPositionX(), 80.0f);
  EXPECT_EQ(linear(first)->getGravity(), LinearGravity::RIGHT);
}

// Switching an arranged list to horizontal refreshes it: the gaps move to
// the left and the container grows sideways.
TEST_F(ListViewTest, HorizontalListsGapOnTheLeftAndTakeTheVerticalGravities) {
  ListView* list = addList(100, 200);
  Widget* items[] = {item(60, 30), item(70, 30)};
  for (Widget* widget : items) list->pushBackCustomItem(widget);
  list->setItemsMargin(5);
  list->setGravity(ListView::Gravity::BOTTOM);
  renderFrame();
  EXPECT_EQ(linear(items[1])->getGravity(), LinearGravity::NONE);

  list->setDirection(ScrollView::Direction::HORIZONTAL);
  EXPECT_EQ(list->getLayoutType(), kite::ui::Layout::Type::HORIZONTAL);
  renderFrame();
  expectSize(list->getInnerContainerSize(), 135, 200);
  EXPECT_EQ(linear(items[0])->getMargin().left, 0.0f);
  EXPECT_EQ(linear(items[1])->getMargin().left, 5.0f);
  EXPECT_EQ(linear(items[1])->getMargin().top, 0.0f);
  EXPECT_EQ(linear(items[1])->getGravity(), LinearGravity::BOTTOM);
  EXPECT_FLOAT_EQ(items[1]->getLeftBoundary(), 65.0f);
  EXPECT_FLOAT_EQ(items[1]->getBottomBoundary(), 0.0f);

  // A vertical gravity means nothing to a vertical list: the parameter keeps its own.
  list->setDirection(ScrollView::Direction::VERTICAL);
  list->setGravity(ListView::Gravity::TOP);
  renderFrame();
  EXPECT_EQ(linear(items[1])->getGravity(), LinearGravity::BOTTOM);
  EXPECT_EQ(linear(items[1])->getMargin().top, 5.0f);
  expectSize(list->getInnerContainerSize(), 100, 200);
}

TEST_F(ListViewTest, DirectionsNoneAndBothKeepTheLayoutTypeAndUnknownOnesAreIgnored) {
  ListView* list = addList(100, 200);
  for (auto direction : {ScrollView::Direction::NONE, ScrollView::Direction::BOTH}) {
    list->setDirection(direction);
    EXPECT_EQ(list->getDirection(), direction);
    EXPECT_EQ(list->getLayoutType(), kite::ui::Layout::Type::VERTICAL);
  }
  list->setDirection(static_cast<ScrollView::Direction>(4));
  EXPECT_EQ(list->getDirection(), ScrollView::Direction::BOTH);
}

TEST_F(ListViewTest, EmptyListWithAMarginGetsTheViewSize) {
  ListView* list = addList(100, 200);
  list->setItemsMargin(10);
  list->forceDoLayout();
  EXPECT_FALSE(list->isRefreshViewDirty());
  expectSize(list->getInnerContainerSize(), 100, 200);
}

TEST_F(ListViewTest, ItemWithARelativeParameterGetsANewLinearOneAndKeepsTheOther) {
  ListView* list = addList(100, 200);
  ProbeWidget* widget = ProbeWidget::create();
  widget->setLayoutParameter(kite::ui::RelativeLayoutParameter::create());
  list->pushBackCustomItem(item(40, 20));
  list->pushBackCustomItem(widget);
  list->setItemsMargin(8);
  renderFrame();
  ASSERT_NE(linear(widget), nullptr);
  EXPECT_EQ(linear(widget)->getMargin().top, 8.0f);
  EXPECT_EQ(widget->parameterCount(), 2);

  // Made current again by other code, it is fitted anew at the next refresh.
  widget->setLayoutParameter(kite::ui::RelativeLayoutParameter::create());
  list->setItemsMargin(4);
  renderFrame();
  ASSERT_NE(linear(widget), nullptr);
  EXPECT_EQ(linear(widget)->getMargin().top, 4.0f);
  EXPECT_EQ(widget->parameterCount(), 2);
}

TEST_F(ListViewTest, ChildOperationsKeepTheItemsAndRemovingAllReleasesThem) {
  ListView* list = addList(100, 200);
  Widget* pushed = item(40, 20);
  pushed->retain();
  list->pushBackCustomItem(pushed);
  list->forceDoLayout();

  // Plain children are listed but wait for a refresh something else asks for.
  Widget* plain = item(40, 20);
  plain->retain();
  plain->setName("plain");
  list->addChild(plain, 3);
  EXPECT_EQ(plain->getName(), "plain");
  EXPECT_EQ(list->getItem(1), plain);
  EXPECT_FALSE(list->isRefreshViewDirty());
  list->addChild(kite::Node::create());  // not a widget: a child, not an item
  EXPECT_EQ(list->getChildrenCount(), 3);
  EXPECT_EQ(list->getItems().size(), 2);

  // A widget that belongs elsewhere is refused and not listed.
  Widget* elsewhere = item(10, 10);
  scene->addChild(elsewhere);
  list->addChild(elsewhere);
  EXPECT_EQ(list->getItems().size(), 2);

  // The list and its container each let go once.
  const unsigned pushedHolds = pushed->getReferenceCount();
  list->removeChild(pushed);
  EXPECT_EQ(list->getItem(0), plain);
  EXPECT_EQ(pushed->getReferenceCount(), pushedHolds - 2);

  const unsigned plainHolds = plain->getReferenceCount();
  list->removeAllItems();
  EXPECT_TRUE(list->getItems().empty());
  EXPECT_EQ(list->getChildrenCount(), 0);
  EXPECT_EQ(plain->getReferenceCount(), plainHolds - 2);
  pushed->release();
  plain->release();
}

// Pushes, plain additions, removals from the middle and the front, a second
// push of a listed item and pushes after all of it: the items keep their
// order and every index is its place in it.
TEST_F(ListViewTest, IndicesFollowPushesAdditionsAndRemovals) {
  ListView* list = addList(100, 200);
  std::vector<Widget*> expected;
  const auto expectIndices = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(list->getItems().size(), static_cast<ssize_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(list->getItem(static_cast<ssize_t>(i)), expected[i]);
      EXPECT_EQ(list->getIndex(expected[i]), static_cast<ssize_t>(i));
    }
  };
  for (int i = 0; i < 300; ++i) {
    Widget* widget = item(10, 10);
    if (i % 3 == 0) {
      list->addChild(widget);
    } else {
      list->pushBackCustomItem(widget);
    }
    expected.push_back(widget);
  }
  expectIndices("after pushes and additions");

  Widget* removed = expected[150];
  removed->retain();
  list->removeChild(removed);
  expected.erase(expected.begin() + 150);
  EXPECT_EQ(list->getIndex(removed), -1);
  // A removal read nothing yet: the next pushes land behind it all the same.
  list->removeChild(expected[10]);
  expected.erase(expected.begin() + 10);
  for (int i = 0; i < 5; ++i) {
    Widget* widget = item(10, 10);
    list->pushBackCustomItem(widget);
    expected.push_back(widget);
  }
  list->removeChild(expected.front());
  expected.erase(expected.begin());
  expectIndices("after removals and pushes between them");

  // Pushed again, a listed item stays where it is, once; the removed one
  // comes back at the end.
  list->pushBackCustomItem(expected[3]);
  list->pushBackCustomItem(removed);
  expected.push_back(removed);
  removed->release();
  expectIndices("after pushing a listed and a removed item");
  EXPECT_EQ(list->getIndex(nullptr), -1);
  EXPECT_EQ(list->getIndex(item(1, 1)), -1);

  list->removeAllItems();
  expected.clear();
  Widget* first = item(10, 10);
  list->pushBackCustomItem(first);
  expected.push_back(first);
  expectIndices("after removing all and pushing again");
  // Its place (0) fitted it with no gap before it.
  list->setItemsMargin(7);
  list->pushBackCustomItem(first);
  EXPECT_EQ(linear(first)->getMargin().top, 0.0f);
}

TEST_F(ListViewTest, CloneCopiesItemsMarginAndGravity) {
  ListView* list = addList(100, 200);
  list->pushBackCustomItem(item(40, 50));
  list->pushBackCustomItem(item(40, 60));
  list->setItemsMargin(30);
  list->setGravity(ListView::Gravity::LEFT);

  auto* copy = dynamic_cast<ListView*>(list->clone());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->getItems().size(), 2);
  EXPECT_NE(copy->getItem(0), list->getItem(0));
  EXPECT_FLOAT_EQ(copy->getItem(1)->getContentSize().height, 60.0f);
  EXPECT_EQ(copy->getItemsMargin(), 30.0f);
  EXPECT_EQ(copy->getGravity(), ListView::Gravity::LEFT);
  copy->forceDoLayout();
  expectSize(copy->getInnerContainerSize(), 100, 200);
  EXPECT_EQ(linear(copy->getItem(1))->getMargin().top, 30.0f);
  EXPECT_EQ(linear(copy->getItem(1))->getGravity(), LinearGravity::LEFT);
}

// Three items of 100 in a 200-high list: the container can scroll up by 100.
TEST_F(ListViewTest, TapSelectsAnItemAndADragThatScrollsEndsWithoutSelecting) {
  ListView* list = addList(100, 200);
  for (int i = 0; i < 3; ++i) {
    Widget* widget = item(100, 100);
    widget->setTouchEnabled(true);
    list->pushBackCustomItem(widget);
  }
  renderFrame();
  log.clear();  // the container's first sizing scrolled it

  begin(50, 150);
  end(50, 150);
  EXPECT_EQ(log, (Log{"0", "1"}));

  log.clear();
  begin(50, 150);
  move(50, 170);
  end(50, 170);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "0");
  EXPECT_EQ(std::count(log.begin(), log.end(), "1"), 0);
  EXPECT_GT(std::count(log.begin(), log.end(), "4"), 0);  // SCROLLING
  EXPECT_FLOAT_EQ(list->getInnerContainer()->getPositionY(), -80.0f);
}

}  // namespace list_view_test
