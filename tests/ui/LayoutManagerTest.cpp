#include "ui/LayoutManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/LayoutParameter.h"
#include "ui/LayoutProtocol.h"
#include "ui/RelativeLayoutManager.h"
#include "ui/WidgetTestSupport.h"

namespace layout_manager_test {

using kite::Node;
using kite::Size;
using kite::Vec2;
using kite::ui::LayoutManager;
using kite::ui::LayoutParameter;
using kite::ui::LinearHorizontalLayoutManager;
using kite::ui::LinearLayoutParameter;
using kite::ui::LinearVerticalLayoutManager;
using kite::ui::Margin;
using kite::ui::RelativeLayoutManager;
using kite::ui::RelativeLayoutParameter;
using kite::ui::Widget;
using widget_test_support::expectVec2;
using Gravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;

// A bare panel: its children in order, its content size, one manager kind.
class TestPanel : public Widget, public kite::ui::LayoutProtocol {
 public:
  using ManagerMaker = LayoutManager* (*)();

  static TestPanel* create(ManagerMaker makeManager, const Size& size) {
    auto* panel = new TestPanel(makeManager);
    panel->init();
    panel->autorelease();
    panel->ignoreContentAdaptWithSize(false);
    panel->setContentSize(size);
    return panel;
  }

  LayoutManager* createLayoutManager() override { return _makeManager(); }
  Size getLayoutContentSize() const override { return getContentSize(); }
  const kite::Vector<Node*>& getLayoutElements() const override { return getChildren(); }
  void doLayout() override {
    sortAllChildren();
    createLayoutManager()->doLayout(this);
  }

 private:
  explicit TestPanel(ManagerMaker makeManager) : _makeManager(makeManager) {}

  ManagerMaker _makeManager;
};

LayoutManager* makeVertical() { return LinearVerticalLayoutManager::create(); }
LayoutManager* makeHorizontal() { return LinearHorizontalLayoutManager::create(); }
LayoutManager* makeRelative() { return RelativeLayoutManager::create(); }

LinearLayoutParameter* linear(Gravity gravity, const Margin& margin = Margin()) {
  LinearLayoutParameter* parameter = LinearLayoutParameter::create();
  parameter->setGravity(gravity);
  parameter->setMargin(margin);
  return parameter;
}

RelativeLayoutParameter* relative(Align align, const std::string& name = "", const std::string& toName = "",
                                  const Margin& margin = Margin()) {
  RelativeLayoutParameter* parameter = RelativeLayoutParameter::create();
  parameter->setAlign(align);
  parameter->setRelativeName(name);
  parameter->setRelativeToWidgetName(toName);
  parameter->setMargin(margin);
  return parameter;
}

// One child of a panel: its parameter, size, anchor and position before the
// arrangement, and the position expected after it.
struct Child {
  LayoutParameter* parameter;  // null: a plain node
  Size size;
  Vec2 anchor;
  Vec2 expected;
  Vec2 start = Vec2::ZERO;
};

class LayoutManagerTest : public widget_test_support::WidgetFixture {
 protected:
  // Arranges the children in a panel of the given size and checks where
  // each one lands.
  void expectArrangement(TestPanel::ManagerMaker maker, const Size& panelSize, const std::vector<Child>& children) {
    TestPanel* panel = TestPanel::create(maker, panelSize);
    std::vector<Node*> nodes;
    for (const Child& child : children) {
      Node* node = child.parameter != nullptr ? sizedWidget(child.size) : Node::create();
      node->setContentSize(child.size);
      node->setAnchorPoint(child.anchor);
      node->setPosition(child.start);
      if (child.parameter != nullptr) static_cast<Widget*>(node)->setLayoutParameter(child.parameter);
      panel->addChild(node);
      nodes.push_back(node);
    }
    panel->doLayout();
    for (size_t i = 0; i < children.size(); ++i) {
      SCOPED_TRACE("child " + std::to_string(i));
      expectVec2(nodes[i]->getPosition(), children[i].expected.x, children[i].expected.y);
    }
  }
};

const Size kSmall(20, 10);
const Vec2 kCentre(0.5f, 0.5f);

TEST_F(LayoutManagerTest, HorizontalStackPlacesByGravityAndMargins) {
  const struct {
    const char* name;
    std::vector<Child> children;
  } rows[] = {
      {"gravity picks the top, bottom or middle",
       {{linear(Gravity::NONE), kSmall, kCentre, {10, 95}},
        {linear(Gravity::BOTTOM), kSmall, kCentre, {30, 5}},
        {linear(Gravity::CENTER_VERTICAL), kSmall, kCentre, {50, 50}}}},
      {"left and top margins move a child, the right one the next",
       {{linear(Gravity::NONE, Margin(4, 3, 6, 9)), kSmall, kCentre, {14, 92}},
        {linear(Gravity::NONE), kSmall, kCentre, {40, 95}}}},
      {"stack gravities of the other axis are top aligned",
       {{linear(Gravity::TOP), kSmall, {0, 0}, {0, 90}},
        {linear(Gravity::CENTER_HORIZONTAL), kSmall, {1, 1}, {40, 100}}}},
      {"plain nodes and children of another kind stay and take no room",
       {{linear(Gravity::NONE), kSmall, kCentre, {10, 95}},
        {nullptr, kSmall, kCentre, {77, 66}, {77, 66}},
        {relative(Align::IN_PARENT_CENTER), kSmall, kCentre, {3, 4}, {3, 4}},
        {linear(Gravity::NONE), kSmall, kCentre, {30, 95}}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    expectArrangement(makeHorizontal, Size(200, 100), row.children);
  }
}

TEST_F(LayoutManagerTest, VerticalStackPlacesByGravityAndMargins) {
  const struct {
    const char* name;
    std::vector<Child> children;
  } rows[] = {
      {"gravity picks the left, right or centre",
       {{linear(Gravity::NONE), kSmall, kCentre, {10, 95}},
        {linear(Gravity::RIGHT), kSmall, kCentre, {190, 85}},
        {linear(Gravity::CENTER_HORIZONTAL), kSmall, kCentre, {100, 75}}}},
      // The second child's top edge is 12 below the first one's bottom edge
      // plus its own top margin.
      {"top and bottom margins separate the children",
       {{linear(Gravity::NONE, Margin(3, 5, 0, 7)), kSmall, kCentre, {13, 90}},
        {linear(Gravity::NONE, Margin(0, 5, 0, 0)), kSmall, kCentre, {10, 68}}}},
      {"stack gravities of the other axis are left aligned",
       {{linear(Gravity::BOTTOM), kSmall, {0, 0}, {0, 90}},
        {linear(Gravity::CENTER_VERTICAL), kSmall, {1, 1}, {20, 90}}}},
      {"plain nodes and children of another kind stay and take no room",
       {{linear(Gravity::NONE), kSmall, kCentre, {10, 95}},
        {nullptr, kSmall, kCentre, {77, 66}, {77, 66}},
        {relative(Align::IN_PARENT_CENTER), kSmall, kCentre, {3, 4}, {3, 4}},
        {linear(Gravity::NONE), kSmall, kCentre, {10, 85}}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    expectArrangement(makeVertical, Size(200, 100), row.children);
  }
}

// A horizontal stack moves children through the widget's own setter, which
// records a running child's position percent; a vertical one does not.
TEST_F(LayoutManagerTest, OnlyTheHorizontalStackRecordsPositionPercents) {
  for (bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    TestPanel* panel = enter(TestPanel::create(horizontal ? makeHorizontal : makeVertical, Size(200, 100)));
    Widget* child = sizedWidget(kSmall);
    child->setLayoutParameter(linear(Gravity::NONE));
    panel->addChild(child);
    panel->doLayout();
    expectVec2(child->getPosition(), 10, 95);
    if (horizontal) {
      expectVec2(child->getPositionPercent(), 0.05f, 0.95f);
    } else {
      expectVec2(child->getPositionPercent(), 0, 0);
    }
  }
}

// Every alignment, with margin (left 1, top 2, right 3, bottom 4), for a
// 20 x 10 widget centred on its anchor, in a 200 x 100 panel. The sibling
// "a" (40 x 20, centred at (100, 50)) comes after the widget in the child
// order, so the widget is placed in the walk after the sibling's.
TEST_F(LayoutManagerTest, RelativeAlignmentsWithMargins) {
  const struct {
    int align;
    Vec2 expected;
  } rows[] = {
      {0, {11, 93}},   {1, {11, 93}},   {2, {100, 93}},  {3, {187, 93}},  {4, {11, 50}},   {5, {100, 50}},
      {6, {187, 50}},  {7, {11, 9}},    {8, {100, 9}},   {9, {187, 9}},   {10, {91, 69}},  {11, {100, 69}},
      {12, {107, 69}}, {13, {67, 53}},  {14, {67, 50}},  {15, {67, 49}},  {16, {131, 53}}, {17, {131, 50}},
      {18, {131, 49}}, {19, {91, 33}},  {20, {100, 33}}, {21, {107, 33}}, {22, {0, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("alignment " + std::to_string(row.align));
    expectArrangement(
        makeRelative, Size(200, 100),
        {{relative(static_cast<Align>(row.align), "b", "a", Margin(1, 2, 3, 4)), kSmall, kCentre, row.expected,
          {-50, -50}},
         {relative(Align::IN_PARENT_CENTER, "a"), Size(40, 20), kCentre, {100, 50}}});
  }
}

TEST_F(LayoutManagerTest, RelativeSiblingCases) {
  const Margin margin(1, 2, 3, 4);
  const struct {
    const char* name;
    std::vector<Child> children;
  } rows[] = {
      {"a chain against later siblings is placed walk by walk",
       {{relative(Align::ABOVE_ALIGN_LEFT, "c", "b"), kSmall, kCentre, {10, 25}},
        {relative(Align::ABOVE_ALIGN_LEFT, "b", "a"), kSmall, kCentre, {10, 15}},
        {relative(Align::IN_PARENT_BOTTOM_LEFT, "a"), kSmall, kCentre, {10, 5}}}},
      {"a name matching no sibling places at the origin plus the margin",
       {{relative(Align::ABOVE_ALIGN_LEFT, "b", "nobody", margin), kSmall, kCentre, {1, 4}, {60, 60}}}},
      {"two widgets naming each other stay where they are",
       {{relative(Align::BELOW_ALIGN_CENTER, "a", "b"), kSmall, kCentre, {7, 7}, {7, 7}},
        {relative(Align::LEFT_OF_ALIGN_TOP, "b", "a"), kSmall, kCentre, {8, 8}, {8, 8}}}},
      {"plain nodes and widgets of another kind stay where they are",
       {{nullptr, kSmall, kCentre, {77, 66}, {77, 66}},
        {linear(Gravity::BOTTOM), kSmall, kCentre, {3, 4}, {3, 4}},
        {relative(Align::RIGHT_OF_ALIGN_CENTER, "c", "", margin), kSmall, kCentre, {1, 0}, {9, 9}},
        {relative(Align::IN_PARENT_TOP_RIGHT, "d"), kSmall, kCentre, {190, 95}}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    expectArrangement(makeRelative, Size(200, 100), row.children);
  }
}

}  // namespace layout_manager_test
