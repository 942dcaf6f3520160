// Key frames of the older action lists: the engine action each kind makes,
// run to its end on a node, and the ease of every easing type.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "2d/ActionEase.h"
#include "2d/ActionInterval.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"
#include "base/StringUtils.h"
#include "editor-support/ActionFrame.h"
#include "support/DirectorEnder.h"

namespace action_frame_test {

using editor::ActionFadeFrame;
using editor::ActionFrame;
using editor::ActionMoveFrame;
using editor::ActionRotationFrame;
using editor::ActionScaleFrame;
using editor::ActionTintFrame;
using kite::StringUtils::format;

// SetUp makes sure the director exists. TearDown empties the current autorelease pool, which frees
// every frame, node and action a test autoreleased.
class ActionFrameTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override { kite::Director::getInstance(); }
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  // Steps the action on the node until it is done, a 60th of a second at a
  // time, and describes the node.
  static std::string runToEnd(kite::ActionInterval* action, kite::Node* node) {
    EXPECT_NE(action, nullptr);
    if (action == nullptr) return "";
    action->startWithTarget(node);
    // Steps of 1/60 s are capped at 1000, so an action that never ends fails the check below
    // instead of hanging; a 0.5 s action is done after about 30 steps.
    for (int i = 0; i < 1000 && !action->isDone(); ++i) action->step(1.0f / 60.0f);
    EXPECT_TRUE(action->isDone());
    // The node's whole state goes into one string, so each case also proves that the properties
    // its frame does not touch kept their defaults.
    return format("position %g %g scale %g %g rotation %g colour %d %d %d opacity %d", node->getPositionX(),
                  node->getPositionY(), node->getScaleX(), node->getScaleY(), node->getRotation(), node->getColor().r,
                  node->getColor().g, node->getColor().b, node->getOpacity());
  }
};

// The frames' own objects, kept alive by the test's pool.
template <typename T>
T* makeFrame() {
  auto* frame = new T();
  // Autoreleased so the frame outlives the lambda that made it and is freed when TearDown clears
  // the pool.
  frame->autorelease();
  return frame;
}

TEST_F(ActionFrameTest, EachKindsActionBringsTheNodeToItsValue) {
  struct Case {
    const char* what;
    std::function<kite::ActionInterval*()> action;
    const char* node;
  };
  // Each frame is built inside a lambda, so every case makes its own frames and action.
  const Case cases[] = {
      {"move",
       [] {
         auto* frame = makeFrame<ActionMoveFrame>();
         frame->setPosition(kite::Vec2(30, 40));
         return frame->getAction(0.5f);
       },
       "position 30 40 scale 1 1 rotation 0 colour 255 255 255 opacity 255"},
      {"scale",
       [] {
         auto* frame = makeFrame<ActionScaleFrame>();
         frame->setScaleX(2);
         frame->setScaleY(3);
         return frame->getAction(0.5f);
       },
       "position 0 0 scale 2 3 rotation 0 colour 255 255 255 opacity 255"},
      {"rotation without a source turns to its angle",
       [] {
         auto* frame = makeFrame<ActionRotationFrame>();
         frame->setRotation(90);
         // With a null source the rotation frame turns the node to the frame's own angle.
         return frame->getAction(0.5f, nullptr);
       },
       "position 0 0 scale 1 1 rotation 90 colour 255 255 255 opacity 255"},
      {"rotation from a source at 30 turns by 60",
       [] {
         auto* source = makeFrame<ActionRotationFrame>();
         source->setRotation(30);
         auto* frame = makeFrame<ActionRotationFrame>();
         frame->setRotation(90);
         // With a source the turn is relative: 90 minus the source's 30 gives 60 on a node that
         // starts at 0.
         return frame->getAction(0.5f, source);
       },
       "position 0 0 scale 1 1 rotation 60 colour 255 255 255 opacity 255"},
      {"tint",
       [] {
         auto* frame = makeFrame<ActionTintFrame>();
         frame->setColor(kite::Color3B(10, 20, 30));
         // A fresh default tint frame serves as the source; the node ends at this frame's colour.
         return frame->getAction(0.5f, makeFrame<ActionTintFrame>());
       },
       "position 0 0 scale 1 1 rotation 0 colour 10 20 30 opacity 255"},
      {"fade",
       [] {
         auto* frame = makeFrame<ActionFadeFrame>();
         frame->setOpacity(128);
         return frame->getAction(0.5f);
       },
       "position 0 0 scale 1 1 rotation 0 colour 255 255 255 opacity 128"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh node per case starts at position 0, scale 1, rotation 0, white and fully opaque,
    // which is the baseline in every expected string.
    kite::Node* node = kite::Node::create();
    EXPECT_EQ(runToEnd(c.action(), node), c.node);
  }
}

TEST_F(ActionFrameTest, TheBaseFrameHasNoAction) {
  ActionFrame* frame = makeFrame<ActionFrame>();
  ::testing::internal::CaptureStdout();
  // The base frame prints a message to stdout, captured here, and returns null.
  kite::ActionInterval* action = frame->getAction(1.0f, frame);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(action, nullptr);
  EXPECT_NE(printed.find("Need a definition of <getAction> for ActionFrame"), std::string::npos) << printed;
  // With nothing to wrap, the easing call returns null as well.
  EXPECT_EQ(frame->getEasingAction(nullptr), nullptr);
}

TEST_F(ActionFrameTest, EveryEasingTypeWrapsInItsEase) {
  struct Case {
    int type;
    const std::type_info& made;  // the action itself for MoveTo
  };
  const Case cases[] = {
      {-2, typeid(kite::MoveTo)},
      {0, typeid(kite::MoveTo)},
      {1, typeid(kite::EaseSineIn)},
      {2, typeid(kite::EaseSineOut)},
      {3, typeid(kite::EaseSineInOut)},
      {4, typeid(kite::EaseQuadraticActionIn)},
      {5, typeid(kite::EaseQuadraticActionOut)},
      {6, typeid(kite::EaseQuadraticActionInOut)},
      {7, typeid(kite::EaseCubicActionIn)},
      {8, typeid(kite::EaseCubicActionOut)},
      {9, typeid(kite::EaseCubicActionInOut)},
      {10, typeid(kite::EaseQuarticActionIn)},
      {11, typeid(kite::EaseQuadraticActionOut)},
      {12, typeid(kite::EaseQuarticActionInOut)},
      {13, typeid(kite::EaseQuinticActionIn)},
      {14, typeid(kite::EaseQuinticActionOut)},
      {15, typeid(kite::EaseQuinticActionInOut)},
      {16, typeid(kite::EaseExponentialIn)},
      {17, typeid(kite::EaseExponentialOut)},
      {18, typeid(kite::EaseExponentialInOut)},
      {19, typeid(kite::EaseCircleActionIn)},
      {20, typeid(kite::EaseCircleActionOut)},
      {21, typeid(kite::EaseCircleActionInOut)},
      {22, typeid(kite::EaseElasticIn)},
      {23, typeid(kite::EaseElasticOut)},
      {24, typeid(kite::EaseElasticInOut)},
      {25, typeid(kite::EaseBackIn)},
      {26, typeid(kite::EaseBackOut)},
      {27, typeid(kite::EaseBackInOut)},
      {28, typeid(kite::EaseBounceIn)},
      {29, typeid(kite::EaseBounceOut)},
      {30, typeid(kite::EaseBounceInOut)},
      {31, typeid(kite::MoveTo)},
  };
  // A fresh move frame per type, so no easing setting carries over between cases; -2, 0 and 31 all
  // leave the MoveTo unwrapped.
  for (const Case& c : cases) {
    SCOPED_TRACE(format("easing type %d", c.type));
    ActionMoveFrame* frame = makeFrame<ActionMoveFrame>();
    frame->setEasingType(c.type);
    kite::ActionInterval* action = frame->getAction(1.0f);
    ASSERT_NE(action, nullptr);
    // typeid on the dereferenced pointer gives the dynamic type, which tells an ease wrapper apart
    // from a bare MoveTo.
    EXPECT_EQ(typeid(*action), c.made);
  }
}

TEST_F(ActionFrameTest, TheCustomCurveTakesTheFirstFourParameters) {
  ActionMoveFrame* frame = makeFrame<ActionMoveFrame>();
  frame->setPosition(kite::Vec2(100, 0));
  // Easing type -1 selects the custom curve, built from the easing parameters.
  frame->setEasingType(-1);
  // Values 0, 1, 1, 1 at 0.5: 3·0.25·0.5 + 3·0.5·0.25 + 0.125 = 0.875.
  frame->setEasingParameter({0, 1, 1, 1, 0.5f});
  // Only the first four of the five parameters act as the curve's values; the trailing 0.5 does
  // not change the result.
  kite::ActionInterval* eased = frame->getAction(1.0f);
  ASSERT_NE(eased, nullptr);
  ASSERT_EQ(typeid(*eased), typeid(kite::EaseBezierAction));
  kite::Node* node = kite::Node::create();
  eased->startWithTarget(node);
  // update(0.5) applies the eased progress directly: 0.875 of the 100-unit move gives x = 87.5.
  eased->update(0.5f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 87.5f);

  // With fewer than four the action runs uneased, and says so.
  frame->setEasingParameter({0, 1});
  ::testing::internal::CaptureStdout();
  // Two parameters are too few, so the frame prints a message and returns the plain MoveTo with no
  // ease.
  kite::ActionInterval* plain = frame->getAction(1.0f);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(typeid(*plain), typeid(kite::MoveTo));
  EXPECT_NE(printed.find("custom easing needs four parameters"), std::string::npos) << printed;
}

}  // namespace action_frame_test
