/*
 * Checks ease actions against their expected curves. Each row of a table builds an ease around a
 * RecordingInterval, then checks that the ease, its clone and its reverse hand their inner action
 * the curve's value of t. RecordingInterval writes each progress and the name of the copy that
 * received it into one shared Recording, so that record shows which copy was driven last. The
 * other tests run eases through the fixture's manager with step and steps. They check the
 * duration, that start and stop reach the inner action, null results, and an elastic ease over a
 * sequence with a callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "2d/ActionEase.h"
#include "2d/ActionInstant.h"
#include "2d/TweenFunction.h"
#include "ActionTestSupport.h"

namespace action_ease_test {

using kite::ActionEase;
using kite::ActionInterval;
using kite::TweenType;

// What the inner action of an ease was last told, and by which copy.
struct Recording {
  // NAN until the first update, so an update that never happened fails every EXPECT_NEAR.
  float progress = NAN;
  std::string from;
};

// An inner action that writes each update into a Recording; its clone and
// reverse write there too, under their own names.
class RecordingInterval : public ActionInterval {
 public:
  static RecordingInterval* create(float duration, Recording* recording, const std::string& name) {
    auto* action = new RecordingInterval(recording, name);
    action->initWithDuration(duration);
    action->autorelease();
    return action;
  }

  // The clone and the reverse share the same Recording as the original, so the name is all that
  // tells their updates apart.
  RecordingInterval* clone() const override { return create(_duration, _recording, "clone"); }
  RecordingInterval* reverse() const override { return create(_duration, _recording, "reverse"); }
  void update(float t) override {
    _recording->progress = t;
    _recording->from = _name;
  }

 private:
  RecordingInterval(Recording* recording, std::string name) : _recording(recording), _name(std::move(name)) {}

  Recording* _recording;
  std::string _name;
};

// The expected curve comes from the library's tweenTo, with no extra parameters.
std::function<float(float)> curveOf(TweenType type) {
  return [type](float t) { return kite::tweenTo(t, type, nullptr); };
}

// Elastic curves take a period as their second argument, and this binds it.
std::function<float(float)> elastic(float (*curve)(float, float), float period) {
  return [curve, period](float t) { return curve(t, period); };
}

// The Bezier formula written out, in float.
std::function<float(float)> bezier(float p0, float p1, float p2, float p3) {
  return [=](float t) {
    const float u = 1 - t;
    // For example, with p = (0, 0.2, 0.8, 1) at t = 0.5: 0.125*0 + 0.375*0.2 + 0.375*0.8 + 0.125*1
    // = 0.5.
    return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
  };
}

std::function<float(float)> power(float exponent) {
  return [exponent](float t) { return std::pow(t, exponent); };
}

// make builds the ease around an inner action. curve is what the ease and its clone pass on.
// reverseClass and reverseCurve describe the ease's reverse and what it passes to the inner
// reverse.
struct EaseCase {
  const char* name;
  std::function<ActionEase*(ActionInterval*)> make;
  std::function<float(float)> curve;
  std::string reverseClass;  // mangled class name, readable in failures
  std::function<float(float)> reverseCurve;
};

// Used for eases whose create takes only the inner action.
template <class T>
std::function<ActionEase*(ActionInterval*)> plain() {
  return [](ActionInterval* inner) { return T::create(inner); };
}

// The control values are set after creation, as the ease itself takes them.
std::function<ActionEase*(ActionInterval*)> bezierEase(float p0, float p1, float p2, float p3) {
  return [=](ActionInterval* inner) {
    auto* ease = kite::EaseBezierAction::create(inner);
    ease->setBezierParams(p0, p1, p2, p3);
    return ease;
  };
}

const std::vector<EaseCase>& easeCases() {
  using namespace kite;
  using T = TweenType;
  // Built once. Exponential, Sine, Elastic, Bounce and Back reverse In into Out and back, and
  // their InOut into itself. Quadratic, Quartic, Quintic, Circle and Cubic reverse into their own
  // class with the same curve. Bezier reverses the order of its four values. EaseIn(2) becomes an
  // EaseIn with curve t^0.5.
  static const std::vector<EaseCase> cases = {
      {"EaseIn(2)", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, power(2.0f), typeid(EaseIn).name(),
       power(0.5f)},
      {"EaseOut(2)", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }, power(0.5f), typeid(EaseOut).name(),
       power(2.0f)},
      {"EaseExponentialIn", plain<EaseExponentialIn>(), curveOf(T::ExpoIn), typeid(EaseExponentialOut).name(),
       curveOf(T::ExpoOut)},
      {"EaseExponentialOut", plain<EaseExponentialOut>(), curveOf(T::ExpoOut), typeid(EaseExponentialIn).name(),
       curveOf(T::ExpoIn)},
      {"EaseExponentialInOut", plain<EaseExponentialInOut>(), curveOf(T::ExpoInOut),
       typeid(EaseExponentialInOut).name(), curveOf(T::ExpoInOut)},
      {"EaseSineIn", plain<EaseSineIn>(), curveOf(T::SineIn), typeid(EaseSineOut).name(), curveOf(T::SineOut)},
      {"EaseSineOut", plain<EaseSineOut>(), curveOf(T::SineOut), typeid(EaseSineIn).name(), curveOf(T::SineIn)},
      {"EaseSineInOut", plain<EaseSineInOut>(), curveOf(T::SineInOut), typeid(EaseSineInOut).name(),
       curveOf(T::SineInOut)},
      {"EaseElasticIn", plain<EaseElasticIn>(), elastic(tweenElasticIn, 0.3f), typeid(EaseElasticOut).name(),
       elastic(tweenElasticOut, 0.3f)},
      {"EaseElasticIn(0.45)", [](ActionInterval* a) { return EaseElasticIn::create(a, 0.45f); },
       elastic(tweenElasticIn, 0.45f), typeid(EaseElasticOut).name(), elastic(tweenElasticOut, 0.45f)},
      {"EaseElasticOut", plain<EaseElasticOut>(), elastic(tweenElasticOut, 0.3f), typeid(EaseElasticIn).name(),
       elastic(tweenElasticIn, 0.3f)},
      {"EaseElasticOut(0.6)", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.6f); },
       elastic(tweenElasticOut, 0.6f), typeid(EaseElasticIn).name(), elastic(tweenElasticIn, 0.6f)},
      {"EaseElasticInOut", plain<EaseElasticInOut>(), elastic(tweenElasticInOut, 0.3f), typeid(EaseElasticInOut).name(),
       elastic(tweenElasticInOut, 0.3f)},
      {"EaseElasticInOut(0.2)", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.2f); },
       elastic(tweenElasticInOut, 0.2f), typeid(EaseElasticInOut).name(), elastic(tweenElasticInOut, 0.2f)},
      {"EaseBounceIn", plain<EaseBounceIn>(), curveOf(T::BounceIn), typeid(EaseBounceOut).name(),
       curveOf(T::BounceOut)},
      {"EaseBounceOut", plain<EaseBounceOut>(), curveOf(T::BounceOut), typeid(EaseBounceIn).name(),
       curveOf(T::BounceIn)},
      {"EaseBounceInOut", plain<EaseBounceInOut>(), curveOf(T::BounceInOut), typeid(EaseBounceInOut).name(),
       curveOf(T::BounceInOut)},
      {"EaseBackIn", plain<EaseBackIn>(), curveOf(T::BackIn), typeid(EaseBackOut).name(), curveOf(T::BackOut)},
      {"EaseBackOut", plain<EaseBackOut>(), curveOf(T::BackOut), typeid(EaseBackIn).name(), curveOf(T::BackIn)},
      {"EaseBackInOut", plain<EaseBackInOut>(), curveOf(T::BackInOut), typeid(EaseBackInOut).name(),
       curveOf(T::BackInOut)},
      {"EaseBezierAction", bezierEase(0.0f, 0.2f, 0.8f, 1.0f), bezier(0.0f, 0.2f, 0.8f, 1.0f),
       typeid(EaseBezierAction).name(), bezier(1.0f, 0.8f, 0.2f, 0.0f)},
      {"EaseBezierAction(0.1,0.9,-0.3,0.5)", bezierEase(0.1f, 0.9f, -0.3f, 0.5f), bezier(0.1f, 0.9f, -0.3f, 0.5f),
       typeid(EaseBezierAction).name(), bezier(0.5f, -0.3f, 0.9f, 0.1f)},
      // Never given its values: passes the progress on, and back for the reverse.
      {"EaseBezierAction unset", plain<EaseBezierAction>(), [](float t) { return t; }, typeid(EaseBezierAction).name(),
       [](float t) { return 1 - t; }},
      {"EaseQuadraticActionIn", plain<EaseQuadraticActionIn>(), curveOf(T::QuadIn),
       typeid(EaseQuadraticActionIn).name(), curveOf(T::QuadIn)},
      {"EaseQuadraticActionOut", plain<EaseQuadraticActionOut>(), curveOf(T::QuadOut),
       typeid(EaseQuadraticActionOut).name(), curveOf(T::QuadOut)},
      {"EaseQuadraticActionInOut", plain<EaseQuadraticActionInOut>(), curveOf(T::QuadInOut),
       typeid(EaseQuadraticActionInOut).name(), curveOf(T::QuadInOut)},
      {"EaseQuarticActionIn", plain<EaseQuarticActionIn>(), curveOf(T::QuartIn), typeid(EaseQuarticActionIn).name(),
       curveOf(T::QuartIn)},
      {"EaseQuarticActionInOut", plain<EaseQuarticActionInOut>(), curveOf(T::QuartInOut),
       typeid(EaseQuarticActionInOut).name(), curveOf(T::QuartInOut)},
      {"EaseQuinticActionIn", plain<EaseQuinticActionIn>(), curveOf(T::QuintIn), typeid(EaseQuinticActionIn).name(),
       curveOf(T::QuintIn)},
      {"EaseQuinticActionOut", plain<EaseQuinticActionOut>(), curveOf(T::QuintOut), typeid(EaseQuinticActionOut).name(),
       curveOf(T::QuintOut)},
      {"EaseQuinticActionInOut", plain<EaseQuinticActionInOut>(), curveOf(T::QuintInOut),
       typeid(EaseQuinticActionInOut).name(), curveOf(T::QuintInOut)},
      {"EaseCircleActionIn", plain<EaseCircleActionIn>(), curveOf(T::CircIn), typeid(EaseCircleActionIn).name(),
       curveOf(T::CircIn)},
      {"EaseCircleActionOut", plain<EaseCircleActionOut>(), curveOf(T::CircOut), typeid(EaseCircleActionOut).name(),
       curveOf(T::CircOut)},
      {"EaseCircleActionInOut", plain<EaseCircleActionInOut>(), curveOf(T::CircInOut),
       typeid(EaseCircleActionInOut).name(), curveOf(T::CircInOut)},
      {"EaseCubicActionIn", plain<EaseCubicActionIn>(), curveOf(T::CubicIn), typeid(EaseCubicActionIn).name(),
       curveOf(T::CubicIn)},
      {"EaseCubicActionOut", plain<EaseCubicActionOut>(), curveOf(T::CubicOut), typeid(EaseCubicActionOut).name(),
       curveOf(T::CubicOut)},
      {"EaseCubicActionInOut", plain<EaseCubicActionInOut>(), curveOf(T::CubicInOut),
       typeid(EaseCubicActionInOut).name(), curveOf(T::CubicInOut)},
  };
  return cases;
}

class ActionEaseTest : public action_test_support::ActionFixture {};

// Each ease, its clone and its reverse pass their curve of t to the right
// inner action (the original, the inner clone, the inner reverse).
TEST_F(ActionEaseTest, EveryEaseItsCloneAndItsReversePassTheirCurve) {
  // The points include both ends and 0.5, where the halves of the InOut curves meet.
  const std::vector<float> points = {0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f};
  for (const EaseCase& c : easeCases()) {
    SCOPED_TRACE(c.name);
    Recording recording;
    // The inner duration is 2 so the test can check that the clone and reverse keep it.
    ActionEase* ease = c.make(RecordingInterval::create(2.0f, &recording, "inner"));
    ASSERT_NE(ease, nullptr);
    ActionEase* copy = ease->clone();
    ActionEase* reversed = ease->reverse();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(reversed, nullptr);
    EXPECT_STREQ(typeid(*copy).name(), typeid(*ease).name());
    // EXPECT_EQ compares a char pointer with a std::string here, so the contents are compared.
    EXPECT_EQ(typeid(*reversed).name(), c.reverseClass);
    EXPECT_EQ(copy->getDuration(), 2.0f);
    EXPECT_EQ(reversed->getDuration(), 2.0f);

    // Each update is checked straight away, because the next update overwrites the shared
    // Recording.
    for (float t : points) {
      SCOPED_TRACE(t);
      ease->update(t);
      EXPECT_EQ(recording.from, "inner");
      EXPECT_NEAR(recording.progress, c.curve(t), 1e-6f);
      copy->update(t);
      EXPECT_EQ(recording.from, "clone");
      EXPECT_NEAR(recording.progress, c.curve(t), 1e-6f);
      reversed->update(t);
      EXPECT_EQ(recording.from, "reverse");
      EXPECT_NEAR(recording.progress, c.reverseCurve(t), 1e-6f);
    }
  }
}

// The ease takes the inner action's duration and drives it by update only:
// the inner clock never runs; start and stop reach the inner action.
TEST_F(ActionEaseTest, RunsForTheInnerDurationAndDrivesItByUpdateOnly) {
  Recording recording;
  auto* inner = RecordingInterval::create(2.0f, &recording, "inner");
  auto* ease = kite::EaseSineIn::create(inner);
  EXPECT_EQ(ease->getDuration(), 2.0f);
  EXPECT_EQ(ease->getInnerAction(), inner);

  kite::Node* node = kite::Node::create();
  run(ease, node);
  EXPECT_EQ(inner->getTarget(), node);
  // The first step, of 0, starts the action; one more second out of 2 gives progress 0.5, which
  // the ease passes through sine-in.
  steps({0.0f, 1.0f});
  EXPECT_FLOAT_EQ(recording.progress, kite::tweenSineIn(0.5f));
  // The inner action is driven only by update, so its own elapsed time stays 0.
  EXPECT_EQ(inner->getElapsed(), 0.0f);
  EXPECT_FALSE(ease->isDone());

  // This second reaches the full duration: the ease sends update(1), then stops and clears the
  // inner target.
  step(1.0f);
  EXPECT_FLOAT_EQ(recording.progress, 1.0f);
  EXPECT_EQ(inner->getTarget(), nullptr);  // stopped with the ease
  // A null result from the lookup with INVALID_TAG is taken to mean no action is left on the node.
  EXPECT_EQ(manager->getActionByTag(kite::Action::INVALID_TAG, node), nullptr);
}

TEST_F(ActionEaseTest, NoInnerActionOrNoInnerReverseGivesNull) {
  // A null inner action makes create return null.
  EXPECT_EQ(kite::EaseBackOut::create(nullptr), nullptr);
  EXPECT_EQ(kite::EaseIn::create(nullptr, 2.0f), nullptr);
  // A move to a place has no reverse, so neither has its ease.
  auto* ease = kite::EaseSineIn::create(kite::MoveTo::create(1.0f, kite::Vec2(10.0f, 0.0f)));
  EXPECT_EQ(ease->reverse(), nullptr);
}

// Under an elastic curve the sequence's progress crosses the callback's
// split again and again; the callback runs at every crossing, both ways.
TEST_F(ActionEaseTest, ElasticEaseOverASequenceRunsItsCallbackAtEveryCrossing) {
  int calls = 0;
  // The move fills the whole second, so the CallFunc's turn in the sequence comes at progress 1.
  auto* sequence = kite::Sequence::create(kite::MoveBy::create(1.0f, kite::Vec2(100.0f, 0.0f)),
                                          kite::CallFunc::create([&calls] { ++calls; }), nullptr);
  auto* ease = kite::EaseElasticOut::create(sequence);
  kite::Node* node = kite::Node::create();
  run(ease, node);
  // A step of 0 starts the ease before the timed steps begin.
  step(0.0f);

  int crossings = 0;
  bool past = false;  // the split is 1: the callback's turn starts at 1
  // One hundred steps of 0.01 cover the ease's duration of 1.
  for (int i = 1; i <= 100; ++i) {
    step(0.01f);
    // Recomputes the progress the sequence sees after each step, using the default period of 0.3.
    // The clamp keeps the last step at tweenElasticOut(1).
    const float eased = kite::tweenElasticOut(std::min(ease->getElapsed() / ease->getDuration(), 1.0f), 0.3f);
    // Each change of side relative to 1 counts as a crossing, whether the progress rises or falls.
    if ((eased >= 1.0f) != past) {
      past = !past;
      ++crossings;
    }
  }
  // At least 3 crossings means the curve fell back below 1 at least once, so the callback had to
  // run on a downward crossing too.
  EXPECT_GE(crossings, 3);
  EXPECT_EQ(calls, crossings);
}

}  // namespace action_ease_test
