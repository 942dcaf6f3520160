// Layout components: the owner's frame from edges, margins, fractions and
// stretching; choosing an edge records the owner's current place; a
// widget's percent setters through its component; the refresh down the
// tree, with a page view sizing its pages first.
#include "ui/LayoutComponent.h"

#include <gtest/gtest.h>

#include "base/Node.h"
#include "ui/Layout.h"
#include "ui/PageView.h"
#include "ui/WidgetTestSupport.h"

namespace layout_component_test {

using kite::Node;
using kite::Size;
using kite::Vec2;
using kite::ui::LayoutComponent;
using HEdge = kite::ui::LayoutComponent::HorizontalEdge;
using VEdge = kite::ui::LayoutComponent::VerticalEdge;
using widget_test_support::expectSize;
using widget_test_support::expectVec2;

using LayoutComponentTest = widget_test_support::WidgetFixture;

// A bare node of a given size. Anchor and position default to zero, so its position is its
// lower-left corner.
Node* sizedNode(const Size& size, const Vec2& anchor = Vec2::ZERO, const Vec2& position = Vec2::ZERO) {
  Node* node = Node::create();
  node->setContentSize(size);
  node->setAnchorPoint(anchor);
  node->setPosition(position);
  return node;
}

TEST_F(LayoutComponentTest, RefreshPlacesTheOwnerByEdgesMarginsFractionsAndStretch) {
  struct Case {
    const char* what;
    Size parent;
    Size owner;
    Vec2 anchor;
    Vec2 position;
    void (*set)(LayoutComponent*);
    float x, y, width, height;
  } cases[] = {
      {"left margin 10, anchor 0.5, 40 wide", Size(200, 100), Size(40, 20), Vec2(0.5f, 0.5f), Vec2(99, 5),
       [](LayoutComponent* c) {
         // x = left margin 10 + anchor 0.5 × width 40 = 30. The next case shows the parent's width
         // does not enter.
         c->setHorizontalEdge(HEdge::LEFT);
         c->setLeftMargin(10);
       },
       30, 5, 40, 20},
      {"the same in a wider parent", Size(700, 100), Size(40, 20), Vec2(0.5f, 0.5f), Vec2(99, 5),
       [](LayoutComponent* c) {
         c->setHorizontalEdge(HEdge::LEFT);
         c->setLeftMargin(10);
       },
       30, 5, 40, 20},
      {"right margin 10, anchor 0", Size(200, 100), Size(40, 20), Vec2::ZERO, Vec2(3, 5),
       [](LayoutComponent* c) {
         // x = 200 − right margin 10 − width 40 = 150.
         c->setHorizontalEdge(HEdge::RIGHT);
         c->setRightMargin(10);
       },
       150, 5, 40, 20},
      {"stretched between margins 10 and 20", Size(100, 100), Size(40, 20), Vec2(0.5f, 0.5f), Vec2(3, 5),
       [](LayoutComponent* c) {
         // Width = 100 − 10 − 20 = 70, and x = 10 + 0.5 × 70 = 45.
         c->setHorizontalEdge(HEdge::BOTH);
         c->setStretchWidthEnabled(true);
         c->setLeftMargin(10);
         c->setRightMargin(20);
       },
       45, 5, 70, 20},
      {"stretched in a parent narrower than the margins", Size(25, 100), Size(40, 20), Vec2(0.5f, 0.5f), Vec2(3, 5),
       [](LayoutComponent* c) {
         // 25 − 10 − 20 is −5, so the width stops at 0 and x is just the left margin, 10.
         c->setHorizontalEdge(HEdge::BOTH);
         c->setStretchWidthEnabled(true);
         c->setLeftMargin(10);
         c->setRightMargin(20);
       },
       10, 5, 0, 20},
      {"no edge, stretched to half: the position fraction is not used", Size(200, 100), Size(40, 20),
       Vec2(0.5f, 0.5f), Vec2(3, 5),
       [](LayoutComponent* c) {
         // Stretch with no edge takes the width fraction, 0.5 × 200 = 100, and places by the left
         // margin: 6 + 0.5 × 100 = 56, not the 180 the 0.9 fraction would give.
         c->setPositionPercentXEnabled(true);
         c->setPositionPercentX(0.9f);
         c->setStretchWidthEnabled(true);
         c->setPercentWidth(0.5f);
         c->setLeftMargin(6);
       },
       56, 5, 100, 20},
      {"no edge, position and width fractions", Size(200, 100), Size(40, 20), Vec2::ZERO, Vec2(3, 5),
       [](LayoutComponent* c) {
         // x = 0.25 × 200 = 50 with anchor 0, and width = 0.5 × 200 = 100.
         c->setPositionPercentXEnabled(true);
         c->setPositionPercentX(0.25f);
         c->setPercentWidthEnabled(true);
         c->setPercentWidth(0.5f);
       },
       50, 5, 100, 20},
      {"no edge, fractions off: nothing moves", Size(200, 100), Size(40, 20), Vec2::ZERO, Vec2(3, 5),
       [](LayoutComponent* c) {
         // The values are stored but both enable flags stay off, so the refresh keeps (3, 5) and
         // 40 × 20.
         c->setPositionPercentX(0.25f);
         c->setPercentWidth(0.5f);
       },
       3, 5, 40, 20},
      {"left edge with a width fraction", Size(200, 100), Size(40, 20), Vec2::ZERO, Vec2(3, 5),
       [](LayoutComponent* c) {
         // Width = 0.25 × 200 = 50 and, with anchor 0, x equals the left margin, 10.
         c->setHorizontalEdge(HEdge::LEFT);
         c->setPercentWidthEnabled(true);
         c->setPercentWidth(0.25f);
         c->setLeftMargin(10);
       },
       10, 5, 50, 20},
      {"both edges unstretched: width and position fractions", Size(200, 100), Size(40, 20), Vec2::ZERO,
       Vec2(3, 5),
       [](LayoutComponent* c) {
         // Both edges without stretch place by the position fraction, 0.3 × 200 = 60, although its
         // enable flag was never set.
         c->setHorizontalEdge(HEdge::BOTH);
         c->setPercentWidthEnabled(true);
         c->setPercentWidth(0.5f);
         c->setPositionPercentX(0.3f);
       },
       60, 5, 100, 20},
      {"top margin 5, anchor 0.5, 20 high", Size(200, 100), Size(40, 20), Vec2(0.5f, 0.5f), Vec2(3, 5),
       [](LayoutComponent* c) {
         // y = 100 − top margin 5 − 0.5 × 20 = 85; x is untouched.
         c->setVerticalEdge(VEdge::TOP);
         c->setTopMargin(5);
       },
       3, 85, 40, 20},
      {"bottom margin 7 with a height fraction", Size(200, 100), Size(40, 20), Vec2::ZERO, Vec2(3, 5),
       [](LayoutComponent* c) {
         // Height = 0.3 × 100 = 30 and y = bottom margin 7.
         c->setVerticalEdge(VEdge::BOTTOM);
         c->setPercentHeightEnabled(true);
         c->setPercentHeight(0.3f);
         c->setBottomMargin(7);
       },
       3, 7, 40, 30},
      {"stretched between bottom 10 and top 20, and pinned right", Size(200, 100), Size(40, 20), Vec2::ZERO,
       Vec2(3, 5),
       [](LayoutComponent* c) {
         // Height = 100 − 10 − 20 = 70 at y = 10. Pinned right with margin 0, x = 200 − 40 = 160.
         c->setVerticalEdge(VEdge::BOTH);
         c->setStretchHeightEnabled(true);
         c->setBottomMargin(10);
         c->setTopMargin(20);
         c->setHorizontalEdge(HEdge::RIGHT);
         c->setRightMargin(0);
       },
       160, 10, 40, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* parent = sizedNode(c.parent);
    Node* owner = sizedNode(c.owner, c.anchor, c.position);
    LayoutComponent* component = LayoutComponent::bindLayoutComponent(owner);
    ASSERT_NE(component, nullptr);
    c.set(component);  // before the owner has a parent: only stored
    parent->addChild(owner);
    component->refreshLayout();
    expectVec2(owner->getPosition(), c.x, c.y);
    expectSize(owner->getContentSize(), c.width, c.height);
  }
}

TEST_F(LayoutComponentTest, BindingFindsTheComponentByNameOrAddsOne) {
  Node* node = Node::create();
  LayoutComponent* component = LayoutComponent::bindLayoutComponent(node);
  ASSERT_NE(component, nullptr);
  // The component is found by this fixed name; binding a second time returns the same one instead
  // of adding another.
  EXPECT_EQ(component->getName(), "__ui_layout");
  EXPECT_EQ(component->getOwner(), node);
  EXPECT_EQ(LayoutComponent::bindLayoutComponent(node), component);
  // Without a parent a refresh leaves the owner alone.
  component->setHorizontalEdge(HEdge::RIGHT);
  component->refreshLayout();
  expectVec2(node->getPosition(), 0, 0);
}

TEST_F(LayoutComponentTest, ChoosingAnEdgeRecordsTheFractionAndMarginsOfTheCurrentPlace) {
  Node* parent = sizedNode(Size(200, 100));
  Node* owner = sizedNode(Size(40, 20), Vec2(0.5f, 0.5f), Vec2(50, 30));
  parent->addChild(owner);
  LayoutComponent* component = LayoutComponent::bindLayoutComponent(owner);
  component->setPositionPercentXEnabled(true);
  component->setPositionPercentYEnabled(true);

  // Recording from (50, 30), anchor 0.5, 40 × 20 in 200 × 100 gives fraction 50 / 200 = 0.25, left
  // margin 50 − 20 = 30 and right margin 200 − 70 = 130. Choosing the edge also turns the fraction
  // off.
  component->setHorizontalEdge(HEdge::LEFT);
  EXPECT_FALSE(component->isPositionPercentXEnabled());
  EXPECT_FLOAT_EQ(component->getPositionPercentX(), 0.25f);
  EXPECT_FLOAT_EQ(component->getLeftMargin(), 30.0f);
  EXPECT_FLOAT_EQ(component->getRightMargin(), 130.0f);
  // Vertically: 30 / 100 = 0.3, bottom margin 30 − 10 = 20, top margin 100 − 40 = 60.
  component->setVerticalEdge(VEdge::TOP);
  EXPECT_FALSE(component->isPositionPercentYEnabled());
  EXPECT_FLOAT_EQ(component->getPositionPercentY(), 0.3f);
  EXPECT_FLOAT_EQ(component->getBottomMargin(), 20.0f);
  EXPECT_FLOAT_EQ(component->getTopMargin(), 60.0f);
  // Where it stood, it stays.
  component->refreshLayout();
  expectVec2(owner->getPosition(), 50, 30);

  // In a parent without width, no edge and the fraction still on: the owner
  // goes to x 0.
  parent->setContentSize(Size(0, 100));
  // Turning the fraction on again drops the horizontal edge to NONE, as the next check shows.
  component->setPositionPercentXEnabled(true);
  EXPECT_EQ(component->getHorizontalEdge(), HEdge::NONE);
  // Recording against width 0 gives fraction 0. No refreshLayout call comes between, so these
  // setters themselves moved the owner to x 0.
  component->setHorizontalEdge(HEdge::NONE);
  EXPECT_FLOAT_EQ(component->getPositionPercentX(), 0.0f);
  expectVec2(owner->getPosition(), 0, 30);
}

TEST_F(LayoutComponentTest, AWidgetsPercentSettersGoThroughItsComponent) {
  Node* parent = enter(sizedNode(Size(200, 100)));
  kite::ui::Widget* widget = sizedWidget(Size(10, 10));
  widget->setLayoutComponentEnabled(true);
  parent->addChild(widget);

  // 0.5 × 200 = 100 wide and 0.25 × 100 = 25 high.
  widget->setSizePercent(Vec2(0.5f, 0.25f));
  expectSize(widget->getContentSize(), 100, 25);
  widget->setPositionType(kite::ui::Widget::PositionType::PERCENT);
  // 0.5 × 200 = 100 and 0.2 × 100 = 20, and the position percent reads back unchanged.
  widget->setPositionPercent(Vec2(0.5f, 0.2f));
  expectVec2(widget->getPosition(), 100, 20);
  expectVec2(widget->getPositionPercent(), 0.5f, 0.2f);

  auto* component = dynamic_cast<LayoutComponent*>(widget->getComponent("__ui_layout"));
  ASSERT_NE(component, nullptr);
  // The setters also switched on the matching enable flags, which is what makes the refresh below
  // follow the parent.
  EXPECT_TRUE(component->isPercentWidthEnabled());
  EXPECT_TRUE(component->isPositionPercentYEnabled());
  // The parent doubles: the widget follows at the next refresh.
  parent->setContentSize(Size(400, 200));
  // 200 × 50 at (200, 40): the same fractions applied to 400 × 200.
  component->refreshLayout();
  expectSize(widget->getContentSize(), 200, 50);
  expectVec2(widget->getPosition(), 200, 40);
  // Its own percent arithmetic stays out of the way.
  expectVec2(widget->getSizePercent(), 0, 0);
}

TEST_F(LayoutComponentTest, RefreshRunsDownTheTreeAndAPageViewSizesItsPagesFirst) {
  // parent 300 × 200 > page view stretched over it > page > child pinned
  // 10 from the page's right edge > grandchild pinned to its child's top.
  Node* parent = sizedNode(Size(300, 200));
  kite::ui::PageView* view = kite::ui::PageView::create();
  view->setContentSize(Size(100, 100));
  parent->addChild(view);
  LayoutComponent* viewLayout = LayoutComponent::bindLayoutComponent(view);
  viewLayout->setHorizontalEdge(HEdge::BOTH);
  viewLayout->setVerticalEdge(VEdge::BOTH);
  viewLayout->setStretchWidthEnabled(true);
  viewLayout->setStretchHeightEnabled(true);
  viewLayout->setLeftMargin(0);
  viewLayout->setRightMargin(0);
  viewLayout->setBottomMargin(0);
  viewLayout->setTopMargin(0);

  kite::ui::Layout* page = kite::ui::Layout::create();
  view->addPage(page);
  Node* child = sizedNode(Size(20, 40));
  page->addChild(child);
  LayoutComponent* childLayout = LayoutComponent::bindLayoutComponent(child);
  childLayout->setHorizontalEdge(HEdge::RIGHT);
  childLayout->setRightMargin(10);
  Node* grandchild = sizedNode(Size(4, 4));
  child->addChild(grandchild);
  LayoutComponent* grandchildLayout = LayoutComponent::bindLayoutComponent(grandchild);
  grandchildLayout->setVerticalEdge(VEdge::TOP);
  grandchildLayout->setTopMargin(0);

  // One refresh at the top. The view stretches to 300 × 200 with zero margins and its page takes
  // that size before the page's descendants are placed.
  viewLayout->refreshLayout();
  expectSize(view->getContentSize(), 300, 200);
  expectSize(page->getContentSize(), 300, 200);
  // x = 300 − 10 − 20 = 270, which needs the page already 300 wide; y = 40 − 0 − 4 = 36 inside the
  // 40-high child.
  EXPECT_FLOAT_EQ(child->getPositionX(), 270.0f);
  EXPECT_FLOAT_EQ(grandchild->getPositionY(), 36.0f);
}

}  // namespace layout_component_test
