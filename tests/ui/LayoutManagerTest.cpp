/*
 * Tests the linear and relative layout managers by arranging children in TestPanel, a minimal
 * widget that implements the layout protocol and makes its manager on demand. expectArrangement
 * builds the children from Child rows, runs one doLayout and compares every position. For the
 * relative manager, placedByWalks models placement as repeated passes over the child list. The
 * random test compares the manager with that model on generated panels full of chains, cycles,
 * duplicate names and shared parameters.
 */
#include "ui/LayoutManager.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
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

  // Ignore size is turned off before the size is set, so the panel keeps the given size that every
  // expected position is measured against.
  static TestPanel* create(ManagerMaker makeManager, const Size& size) {
    auto* panel = new TestPanel(makeManager);
    panel->init();
    panel->autorelease();
    panel->ignoreContentAdaptWithSize(false);
    panel->setContentSize(size);
    return panel;
  }

  // Returns a new manager from the stored maker on every call; doLayout calls it once per layout.
  LayoutManager* createLayoutManager() override { return _makeManager(); }
  Size getLayoutContentSize() const override { return getContentSize(); }
  // The elements are simply the children, plain nodes included, so the managers meet them and, as
  // the tests show, leave them in place.
  const kite::Vector<Node*>& getLayoutElements() const override { return getChildren(); }
  void doLayout() override {
    // Children are sorted first, so the manager walks them in the order getChildren then returns.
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
  // Where the child starts. Rows expecting a child to stay put repeat this value as the expected
  // position.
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
      // A row with a parameter gets a widget, a row without one gets a plain node; the size is
      // then set the same way on both.
      Node* node = child.parameter != nullptr ? sizedWidget(child.size) : Node::create();
      node->setContentSize(child.size);
      node->setAnchorPoint(child.anchor);
      node->setPosition(child.start);
      // The cast holds because only rows with a parameter made a widget.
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

// 20 × 10 children, with half-sizes 10 and 5, appear in all the arithmetic below.
const Size kSmall(20, 10);
const Vec2 kCentre(0.5f, 0.5f);

TEST_F(LayoutManagerTest, HorizontalStackPlacesByGravityAndMargins) {
  // In 200 × 100, the first centred child sits at x 0 + 10 = 10, y 100 − 5 = 95. BOTTOM gives y 5
  // and CENTER_VERTICAL y 50, each child 20 further right. Margin(4, 3, 6, 9) reads left, top,
  // right, bottom: 4 + 10 = 14 and 95 − 3 = 92, and the next child starts at 4 + 20 + 6 = 30.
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
  // TOP and CENTER_HORIZONTAL act as no gravity: anchor 0 gives (0, 90), anchor 1 gives (40, 100),
  // both tops at 100. Plain nodes and relative-parameter widgets keep their start, and the next
  // stacked child still lands at 30.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    expectArrangement(makeHorizontal, Size(200, 100), row.children);
  }
}

TEST_F(LayoutManagerTest, VerticalStackPlacesByGravityAndMargins) {
  // RIGHT gives x = 200 − 10 = 190 and centre 100. Each child's top starts at the previous one's
  // bottom, so the centres run 95, 85, 75.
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
  // Gravities of the other axis act as none: anchor 0 lands at (0, 90), and anchor 1 at (20, 90)
  // directly under it. Plain nodes and relative-parameter widgets keep their start, and the next
  // stacked child continues at 85.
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
      // 10 / 200 = 0.05 and 95 / 100 = 0.95.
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
  // Sibling a spans 80 to 120 across and 40 to 60 up. Alignment 10 gives x 80 + 10 + left 1 = 91
  // and y 60 + 5 + bottom 4 = 69. Alignment 13 gives x 80 − 10 − right 3 = 67 and y 60 − 5 − top 2
  // = 53. Alignments 0 and 1 agree, and 22 lands at (0, 0) with no margin.
  for (const auto& row : rows) {
    SCOPED_TRACE("alignment " + std::to_string(row.align));
    // The widget starts at (−50, −50), so a row whose alignment leaves it in place cannot pass by
    // chance.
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
  // In the chain, a sits at (10, 5), b on top of it at 10 + 5 = 15 and c at 25, though c and b
  // come first in the list. A missing or empty target is placed at (0, 0) plus the margin on the
  // alignment's sides, with the anchor ignored: (1, 4) above, (1, 0) to the right.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    expectArrangement(makeRelative, Size(200, 100), row.children);
  }
}


// A long chain listed first to last, each widget right of the next one:
// one walk places one widget, so it needs every walk there is. Two widgets
// naming each other, and one placed against them, keep their positions.
TEST_F(LayoutManagerTest, RelativeChainNeedingEveryWalkAndCyclesBesideIt) {
  constexpr int kChain = 500;
  std::vector<Child> children;
  // w499, last in the list, sits at (0 + 1, 0 + 2). Each earlier widget is right of the next, 4
  // wide plus left margin 1, so wi lands at x 1 + 5 × (499 − i), y 2. That runs far past the 480
  // panel width, and nothing is clamped.
  for (int i = 0; i < kChain; ++i) {
    const bool last = i + 1 == kChain;
    children.push_back({relative(last ? Align::IN_PARENT_BOTTOM_LEFT : Align::RIGHT_OF_ALIGN_CENTER,
                                 "w" + std::to_string(i), last ? "" : "w" + std::to_string(i + 1), Margin(1, 0, 0, 2)),
                        Size(4, 2), Vec2::ZERO, {1.0f + 5.0f * float(kChain - 1 - i), 2.0f}});
  }
  children.push_back({relative(Align::BELOW_ALIGN_CENTER, "a", "b"), kSmall, kCentre, {7, 7}, {7, 7}});
  children.push_back({relative(Align::LEFT_OF_ALIGN_TOP, "b", "a"), kSmall, kCentre, {8, 8}, {8, 8}});
  // c is placed against a, which never gets placed, so c keeps its start as well.
  children.push_back({relative(Align::ABOVE_ALIGN_LEFT, "c", "a"), kSmall, kCentre, {9, 9}, {9, 9}});
  // 503 widgets in all, and the chain alone needs 500 walks.
  expectArrangement(makeRelative, Size(480, 320), children);
}

// The walks written out as they read, one after another, on positions kept
// apart: where every widget of a panel ends up.
std::map<Widget*, Vec2> placedByWalks(const std::vector<Widget*>& widgets, const Size& panel) {
  // Positions live in a map of their own, so each placement sees earlier placements from the same
  // run without moving any widget.
  std::map<Widget*, Vec2> positions;
  // Placed flags are keyed by parameter, so of two widgets sharing one parameter only the first
  // placed ever moves; the second keeps its position.
  std::map<const RelativeLayoutParameter*, bool> placed;
  for (Widget* widget : widgets) positions[widget] = widget->getPosition();
  const auto parameterOf = [](Widget* widget) {
    return static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
  };
  // There are as many walks as widgets, enough for a chain through all of them. Each walk goes
  // through the list in order and places every widget whose target is ready.
  for (size_t walk = 0; walk < widgets.size(); ++walk) {
    for (Widget* widget : widgets) {
      const RelativeLayoutParameter* parameter = parameterOf(widget);
      if (placed[parameter]) continue;
      const Vec2 a = widget->getAnchorPoint();
      const Size cs = widget->getContentSize();
      const int align = static_cast<int>(parameter->getAlign());
      Widget* sibling = nullptr;
      // The target is the first widget in list order with a matching name, possibly the widget
      // itself; with an empty target name there is none.
      for (Widget* other : widgets) {
        if (!parameter->getRelativeToWidgetName().empty() &&
            parameterOf(other)->getRelativeName() == parameter->getRelativeToWidgetName()) {
          sibling = other;
          break;
        }
      }
      Vec2 at;
      if (align >= 10 && align <= 21 && sibling != nullptr) {
        // A target not yet placed postpones the widget to a later walk. A widget naming itself or
        // sitting in a cycle is never placed and keeps its start.
        if (!placed[parameterOf(sibling)]) continue;
        const Vec2 p = positions[sibling];
        const Size rs = sibling->getContentSize();
        const Vec2 ra = sibling->getAnchorPoint();
        // l, b, r and t are the target's edges, taken from its modelled position and its anchor.
        const float l = p.x - ra.x * rs.width;
        const float b = p.y - ra.y * rs.height;
        const float r = l + rs.width;
        const float t = b + rs.height;
        // xs: left edges aligned, centres aligned, right edges aligned, left of the target, right
        // of it. ys: above, tops aligned, middles aligned, bottoms aligned, below.
        const float xs[] = {l + a.x * cs.width, l + rs.width * 0.5f + a.x * cs.width - cs.width * 0.5f,
                            r - (1 - a.x) * cs.width, l - (1 - a.x) * cs.width, r + a.x * cs.width};
        const float ys[] = {t + a.y * cs.height, t - (1 - a.y) * cs.height,
                            b + rs.height * 0.5f + a.y * cs.height - cs.height * 0.5f, b + a.y * cs.height,
                            b - (1 - a.y) * cs.height};
        // Alignment 10 to 21: which x and y of the lists above.
        const int xOf[] = {0, 1, 2, 3, 3, 3, 4, 4, 4, 0, 1, 2};
        const int yOf[] = {0, 0, 0, 1, 2, 3, 1, 2, 3, 4, 4, 4};
        // For alignment 13, xOf gives 3 (left of) and yOf gives 1 (tops aligned).
        at = Vec2(xs[xOf[align - 10]], ys[yOf[align - 10]]);
      } else if (align >= 0 && align <= 9) {
        // Parent alignments 0 and 1 share cell 0. cell % 3 picks left, centre or right and cell /
        // 3 picks top, middle or bottom, so alignment 6 is cell 5: right edge, middle.
        const int cell = align == 0 ? 0 : align - 1;
        const float xs[] = {a.x * cs.width, panel.width * 0.5f - (0.5f - a.x) * cs.width,
                            panel.width - (1 - a.x) * cs.width};
        const float ys[] = {panel.height - (1 - a.y) * cs.height, panel.height * 0.5f - (0.5f - a.y) * cs.height,
                            a.y * cs.height};
        at = Vec2(xs[cell % 3], ys[cell / 3]);
      }
      // An alignment from 10 to 21 whose target is missing arrives here with at still (0, 0), so
      // it becomes the origin plus the margin. Alignments past 21 get (0, 0) with no margin, and
      // are still marked placed.
      if (align >= 0 && align <= 21) {
        // The sign per alignment says which margin applies. For x, positive adds left and negative
        // subtracts right; for y, negative subtracts top and positive adds bottom; zero means
        // none.
        const int sides[][2] = {{1, -1}, {1, -1}, {0, -1}, {-1, -1}, {1, 0}, {0, 0}, {-1, 0}, {1, 1},
                                {0, 1},  {-1, 1}, {1, 1},  {0, 1},   {-1, 1}, {-1, -1}, {-1, 0}, {-1, 1},
                                {1, -1}, {1, 0},  {1, 1},  {1, -1},  {0, -1}, {-1, -1}};
        const Margin& m = parameter->getMargin();
        at.x += sides[align][0] > 0 ? m.left : sides[align][0] < 0 ? -m.right : 0.0f;
        at.y += sides[align][1] < 0 ? -m.top : sides[align][1] > 0 ? m.bottom : 0.0f;
      }
      positions[widget] = at;
      placed[parameter] = true;
    }
  }
  return positions;
}

// Random panels of chains, trees, cycles, names used twice, widgets naming
// themselves or no one, unknown alignments and parameters shared by two
// widgets (which code, not files, can make): every widget lands where the
// walks put it.
TEST_F(LayoutManagerTest, RelativePanelsLandWhereTheWalksPutThem) {
  // A fixed seed makes every run build the same panels.
  std::mt19937 random(93);
  const Size panelSize(300, 200);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each round has 2 to 61 widgets and 1 + 3/4 of that many names, so names repeat. Targets
    // range two past the names, so some match no one.
    const int count = 2 + static_cast<int>(random() % 60);
    const int names = 1 + count * 3 / 4;
    TestPanel* panel = TestPanel::create(makeRelative, panelSize);
    std::vector<Widget*> widgets;
    for (int i = 0; i < count; ++i) {
      Widget* widget = sizedWidget(Size(float(1 + random() % 9), float(1 + random() % 7)));
      widget->setAnchorPoint(Vec2(float(random() % 3) * 0.5f, float(random() % 3) * 0.5f));
      widget->setPosition(Vec2(float(random() % 50), float(random() % 50)));
      // About one widget in ten reuses an earlier widget's parameter object.
      if (i > 0 && random() % 10 == 0) {
        widget->setLayoutParameter(widgets[random() % widgets.size()]->getLayoutParameter());
      } else {
        // About one in eight takes any value from 0 to 23, parent and unknown alignments included;
        // the rest align to a sibling.
        const int align = random() % 8 == 0 ? static_cast<int>(random() % 24) : 10 + static_cast<int>(random() % 12);
        widget->setLayoutParameter(relative(static_cast<Align>(align), "n" + std::to_string(random() % names),
                                            random() % 12 == 0 ? "" : "n" + std::to_string(random() % (names + 2)),
                                            Margin(float(random() % 4), float(random() % 4), float(random() % 4),
                                                   float(random() % 4))));
      }
      panel->addChild(widget);
      widgets.push_back(widget);
    }
    // The model runs before doLayout, from the same starting positions.
    const std::map<Widget*, Vec2> expected = placedByWalks(widgets, panelSize);
    panel->doLayout();
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE("widget " + std::to_string(i));
      expectVec2(widgets[i]->getPosition(), expected.at(widgets[i]).x, expected.at(widgets[i]).y);
    }
  }
}

}  // namespace layout_manager_test
