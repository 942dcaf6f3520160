/*
 * Checks the layout parameters a widget carries. Margin keeps its four sides in constructor order.
 * Fresh linear and relative parameters report their own kind with no gravity, no align and a zero
 * left margin, and a fresh relative one is not placed. Clone keeps the concrete kind and its
 * fields. copyProperties between different kinds carries over the margin while the target's own
 * align stays as it was.
 */
#include "ui/LayoutParameter.h"

#include <gtest/gtest.h>

#include "base/NodeTestSupport.h"

namespace layout_parameter_test {

using kite::ui::LayoutParameter;
using kite::ui::LinearLayoutParameter;
using kite::ui::Margin;
using kite::ui::RelativeLayoutParameter;
using Align = RelativeLayoutParameter::RelativeAlign;

// Adds nothing of its own; each test runs in the environment NodeFixture sets up.
class LayoutParameterTest : public node_test_support::NodeFixture {};

TEST_F(LayoutParameterTest, MarginTakesLeftTopRightBottom) {
  Margin margin(1, 2, 3, 4);
  EXPECT_FLOAT_EQ(margin.left, 1);
  EXPECT_FLOAT_EQ(margin.top, 2);
  EXPECT_FLOAT_EQ(margin.right, 3);
  EXPECT_FLOAT_EQ(margin.bottom, 4);
}

TEST_F(LayoutParameterTest, NewParametersStartEmpty) {
  LinearLayoutParameter* linear = LinearLayoutParameter::create();
  EXPECT_EQ(linear->getLayoutType(), LayoutParameter::Type::LINEAR);
  EXPECT_EQ(linear->getGravity(), LinearLayoutParameter::LinearGravity::NONE);
  EXPECT_FLOAT_EQ(linear->getMargin().left, 0);
  RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
  EXPECT_EQ(relative->getLayoutType(), LayoutParameter::Type::RELATIVE);
  EXPECT_EQ(relative->getAlign(), Align::NONE);
  EXPECT_FALSE(relative->isPlaced());
}

TEST_F(LayoutParameterTest, RelativeCloneCopiesEverythingButThePlacedFlag) {
  RelativeLayoutParameter* model = RelativeLayoutParameter::create();
  model->setMargin(Margin(1, 2, 3, 4));
  model->setAlign(Align::BELOW_ALIGN_CENTER);
  model->setRelativeName("me");
  model->setRelativeToWidgetName("other");

  // clone returns a base pointer, so the dynamic_cast both downcasts and checks that the copy kept
  // the relative kind; ASSERT_NE stops the test before a null copy is used.
  auto* copy = dynamic_cast<RelativeLayoutParameter*>(model->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, model);
  EXPECT_FLOAT_EQ(copy->getMargin().right, 3);
  EXPECT_EQ(copy->getAlign(), Align::BELOW_ALIGN_CENTER);
  EXPECT_EQ(copy->getRelativeName(), "me");
  EXPECT_EQ(copy->getRelativeToWidgetName(), "other");
  EXPECT_FALSE(copy->isPlaced());
}

TEST_F(LayoutParameterTest, CopyingAnotherKindCopiesOnlyTheMargin) {
  LinearLayoutParameter* linear = LinearLayoutParameter::create();
  linear->setMargin(Margin(5, 6, 7, 8));
  linear->setGravity(LinearLayoutParameter::LinearGravity::RIGHT);
  RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
  relative->setAlign(Align::IN_PARENT_CENTER);
  // The source is linear and the target relative, so left 5 and bottom 8 arrive from the linear
  // margin while the IN_PARENT_CENTER align set above must survive.
  relative->copyProperties(linear);
  EXPECT_FLOAT_EQ(relative->getMargin().left, 5);
  EXPECT_FLOAT_EQ(relative->getMargin().bottom, 8);
  EXPECT_EQ(relative->getAlign(), Align::IN_PARENT_CENTER);

  // The clone of the linear source must still carry RIGHT gravity, so copying from it did not
  // reset it.
  auto* linearCopy = dynamic_cast<LinearLayoutParameter*>(linear->clone());
  ASSERT_NE(linearCopy, nullptr);
  EXPECT_EQ(linearCopy->getGravity(), LinearLayoutParameter::LinearGravity::RIGHT);
}

}  // namespace layout_parameter_test
