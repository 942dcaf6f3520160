// Timeline key frames on a node that records its setter calls: what each
// kind sets on enter and between key frames, clones, easing, event frames
// and inner-animation frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/ActionInterval.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/Frame.h"
#include "editor-support/timeline/Timeline.h"
#include "editor-support/timeline/FrameTestSupport.h"
#include "support/DirectorEnder.h"

namespace frame_test {

using editor::timeline::ActionTimeline;
using editor::timeline::AlphaFrame;
using editor::timeline::AnchorPointFrame;
using editor::timeline::AnimationInfo;
using editor::timeline::ColorFrame;
using editor::timeline::EventFrame;
using editor::timeline::Frame;
using editor::timeline::InnerActionFrame;
using editor::timeline::PositionFrame;
using editor::timeline::RotationSkewFrame;
using editor::timeline::ScaleFrame;
using editor::timeline::TextureFrame;
using editor::timeline::Timeline;
using editor::timeline::VisibleFrame;
using editor::timeline::ZOrderFrame;
using frame_test_support::format;
using frame_test_support::RecordingNode;
using frame_test_support::RecordingTimeline;
using Calls = std::vector<std::string>;

class FrameTest : public ::testing::Test {
  // As a member, it is destroyed after TearDown has run.
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    kite::Director::getInstance();  // nodes take their services from it
    // Every test records calls on this one node. The pool frees it at TearDown.
    node = RecordingNode::create();
  }
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  // Enters `frame` towards `next` on the node and returns the calls made.
  Calls enter(Frame* frame, Frame* next, int currentIndex = 0) {
    // The node must be set before entering, since a frame without a node makes no calls.
    frame->setNode(node);
    // Clearing first means only the calls that `onEnter` makes are returned.
    node->calls.clear();
    frame->onEnter(next, currentIndex);
    return take();
  }
  Calls applyAt(Frame* frame, float percent) {
    node->calls.clear();
    // Returns only the calls made by this one `apply`, since the record is cleared just before.
    frame->apply(percent);
    return take();
  }
  Calls take() {
    // Hands back the record and empties it, so the next check starts from nothing.
    Calls calls = node->calls;
    node->calls.clear();
    return calls;
  }

  RecordingNode* node = nullptr;
};

// The frame's own values and the copied frame properties, to compare a
// clone with its source.
std::string properties(Frame* frame) {
  std::string params;
  // Each easing parameter is printed with "%g": parameters {0.5, 0.25} give "params 0.5 0.25".
  for (float value : frame->getEasingParams()) params += format(" %g", value);
  return format("index %d tween %d type %d params%s", frame->getFrameIndex(), frame->isTween() ? 1 : 0,
                static_cast<int>(frame->getTweenType()), params.c_str());
}

struct KindCase {
  const char* kind;
  // Each of `onEnter`, `atZero`, `atHalf` and `atOne` lists the calls expected at that step. An
  // empty list means the kind makes no call there.
  std::function<Frame*(int value)> make;  // value 0: this frame, 1: the next
  std::function<std::string(Frame*)> values;
  Calls onEnter;
  Calls atZero;
  Calls atHalf;
  Calls atOne;
};

const std::vector<KindCase>& kindCases() {
  // Static, so the table is built once and shared by both tests that loop over it.
  static const std::vector<KindCase> cases = {
      {"visible",
       [](int v) {
         auto* f = VisibleFrame::create();
         // This frame is hidden and the next one shown, so entering records "visible 0" and
         // `apply` records nothing.
         f->setVisible(v == 1);
         return f;
       },
       [](Frame* f) { return format("%d", static_cast<VisibleFrame*>(f)->isVisible() ? 1 : 0); },
       {"visible 0"}, {}, {}, {}},
      {"texture (the node is no sprite)",
       [](int v) {
         auto* f = TextureFrame::create();
         f->setTextureName(v == 0 ? "a.png" : "b.png");
         return f;
       },
       [](Frame* f) { return static_cast<TextureFrame*>(f)->getTextureName(); }, {}, {}, {}, {}},
      {"rotation-skew",
       [](int v) {
         auto* f = RotationSkewFrame::create();
         // Halfway, the skews are 10 + (30 − 10)·0.5 = 20 and 20 + (60 − 20)·0.5 = 40.
         f->setSkewX(v == 0 ? 10.0f : 30.0f);
         f->setSkewY(v == 0 ? 20.0f : 60.0f);
         return f;
       },
       [](Frame* f) {
         auto* s = static_cast<RotationSkewFrame*>(f);
         return format("%g %g", s->getSkewX(), s->getSkewY());
       },
       {"rotationSkewX 10", "rotationSkewY 20"}, {"rotationSkewX 10", "rotationSkewY 20"},
       {"rotationSkewX 20", "rotationSkewY 40"}, {"rotationSkewX 30", "rotationSkewY 60"}},
      {"position",
       [](int v) {
         auto* f = PositionFrame::create();
         f->setPosition(v == 0 ? kite::Vec2(10, 20) : kite::Vec2(30, 60));
         return f;
       },
       [](Frame* f) {
         const kite::Vec2& p = static_cast<PositionFrame*>(f)->getPosition();
         return format("%g %g", p.x, p.y);
       },
       {"position 10 20"}, {"position 10 20"}, {"position 20 40"}, {"position 30 60"}},
      {"scale",
       [](int v) {
         auto* f = ScaleFrame::create();
         // Halfway, the scales are 1 + (3 − 1)·0.5 = 2 and 2 + (4 − 2)·0.5 = 3.
         f->setScaleX(v == 0 ? 1.0f : 3.0f);
         f->setScaleY(v == 0 ? 2.0f : 4.0f);
         return f;
       },
       [](Frame* f) {
         auto* s = static_cast<ScaleFrame*>(f);
         return format("%g %g", s->getScaleX(), s->getScaleY());
       },
       {"scaleX 1", "scaleY 2"}, {"scaleX 1", "scaleY 2"}, {"scaleX 2", "scaleY 3"}, {"scaleX 3", "scaleY 4"}},
      {"anchor point",
       [](int v) {
         auto* f = AnchorPointFrame::create();
         f->setAnchorPoint(v == 0 ? kite::Vec2(0.25f, 0.75f) : kite::Vec2(1, 1));
         return f;
       },
       [](Frame* f) {
         const kite::Vec2& a = static_cast<AnchorPointFrame*>(f)->getAnchorPoint();
         return format("%g %g", a.x, a.y);
       },
       {"anchor 0.25 0.75"}, {}, {}, {}},
      {"inner action (no animation on the node)",
       [](int v) {
         auto* f = InnerActionFrame::create();
         f->setInnerActionType(InnerActionFrame::InnerActionType::NoLoopAction);
         // The next frame starts at 1 and ends at 10. No animation runs on the node, so nothing is
         // recorded.
         f->setStartFrameIndex(v);
         f->setEndFrameIndex(v + 9);
         f->setSingleFrameIndex(3);
         return f;
       },
       [](Frame* f) {
         auto* i = static_cast<InnerActionFrame*>(f);
         return format("%d %d %d %d %d %s", static_cast<int>(i->getInnerActionType()), i->getStartFrameIndex(),
                       i->getEndFrameIndex(), i->getSingleFrameIndex(), i->isEnterWithName() ? 1 : 0,
                       i->getAnimationName().c_str());
       },
       {}, {}, {}, {}},
      {"colour",
       [](int v) {
         auto* f = ColorFrame::create();
         // Halfway, the channels are (200 + 100)/2 = 150, (100 + 200)/2 = 150 and (0 + 50)/2 = 25.
         f->setColor(v == 0 ? kite::Color3B(200, 100, 0) : kite::Color3B(100, 200, 50));
         return f;
       },
       [](Frame* f) {
         const kite::Color3B& c = static_cast<ColorFrame*>(f)->getColor();
         return format("%d %d %d", c.r, c.g, c.b);
       },
       {"color 200 100 0"}, {"color 200 100 0"}, {"color 150 150 25"}, {"color 100 200 50"}},
      {"alpha",
       [](int v) {
         auto* f = AlphaFrame::create();
         // Halfway, the opacity is 200 + (100 − 200)·0.5 = 150.
         f->setAlpha(v == 0 ? 200 : 100);
         return f;
       },
       [](Frame* f) { return format("%d", static_cast<AlphaFrame*>(f)->getAlpha()); }, {"opacity 200"},
       {"opacity 200"}, {"opacity 150"}, {"opacity 100"}},
      {"event (no animation)",
       [](int v) {
         auto* f = EventFrame::create();
         f->setEvent(v == 0 ? "hit" : "miss");
         return f;
       },
       [](Frame* f) {
         auto* e = static_cast<EventFrame*>(f);
         return format("%s passed %d", e->getEvent().c_str(), e->isEnterWhenPassed() ? 1 : 0);
       },
       {}, {}, {}, {}},
      {"z order",
       [](int v) {
         auto* f = ZOrderFrame::create();
         // A z order is set only on entry and never tweened.
         f->setZOrder(v == 0 ? 7 : -3);
         return f;
       },
       [](Frame* f) { return format("%d", static_cast<ZOrderFrame*>(f)->getZOrder()); }, {"zorder 7"}, {}, {}, {}},
  };
  return cases;
}

TEST_F(FrameTest, EachKindSetsItsValueOnEnterTweensBetweenAndClones) {
  for (const KindCase& c : kindCases()) {
    SCOPED_TRACE(c.kind);
    Frame* frame = c.make(0);
    ASSERT_NE(frame, nullptr);
    Frame* next = c.make(1);
    EXPECT_EQ(enter(frame, next), c.onEnter);
    EXPECT_EQ(applyAt(frame, 0.0f), c.atZero);
    EXPECT_EQ(applyAt(frame, 0.5f), c.atHalf);
    EXPECT_EQ(applyAt(frame, 1.0f), c.atOne);

    // Every copied property is set away from its default first, so equal output proves that the
    // clone copies it.
    frame->setFrameIndex(12);
    frame->setTween(false);
    frame->setTweenType(kite::TweenType::BackIn);
    frame->setEasingParams({0.5f, 0.25f});
    Frame* copy = frame->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, frame);
    // The kind's own values must match, as well as the shared frame properties.
    EXPECT_EQ(c.values(copy), c.values(frame));
    EXPECT_EQ(properties(copy), properties(frame));
    EXPECT_EQ(copy->getNode(), nullptr) << "the node is not copied";
    EXPECT_EQ(copy->getTimeline(), nullptr) << "the timeline is not copied";
  }
}

TEST_F(FrameTest, WithoutANodeNothingHappens) {
  for (const KindCase& c : kindCases()) {
    SCOPED_TRACE(c.kind);
    // These frames are never given a node.
    Frame* frame = c.make(0);
    frame->onEnter(c.make(1), 0);
    frame->apply(0.5f);
  }
  // No frame held the fixture's node, so its record stays empty. The loop above also shows that
  // `onEnter` and `apply` run without a node.
  EXPECT_TRUE(take().empty());
}

TEST_F(FrameTest, TweenOffAndTheTweenTypesThatPassThePercentOn) {
  struct Case {
    const char* what;
    bool tween;
    kite::TweenType type;
    std::vector<float> params;
    Calls atQuarter;
  };
  // A custom curve of the y values 0, 1, 1, 1 at 0.25: 3·0.5625·0.25 +
  // 3·0.75·0.0625 + 0.015625 = 0.578125.
  const std::vector<float> custom = {0, 0, 0.3f, 1, 0.6f, 1, 1, 1};
  const Case cases[] = {
      {"tween off", false, kite::TweenType::Linear, {}, {}},
      {"linear", true, kite::TweenType::Linear, {}, {"position 25 0"}},
      {"one past the last code", true, Frame::kTweenEasingMax, {}, {"position 25 0"}},
      {"quadratic in", true, kite::TweenType::QuadIn, {}, {"position 6.25 0"}},
      {"custom curve", true, kite::TweenType::Custom, custom, {"position 57.8125 0"}},
      {"custom curve short of its four points runs linear", true, kite::TweenType::Custom, {0, 0, 0.3f}, {"position 25 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PositionFrame* frame = PositionFrame::create();
    PositionFrame* next = PositionFrame::create();
    next->setPosition(kite::Vec2(100, 0));
    frame->setTween(c.tween);
    frame->setTweenType(c.type);
    frame->setEasingParams(c.params);
    // The recorded entry calls are dropped, so the check below sees only the quarter-way `apply`.
    enter(frame, next);
    EXPECT_EQ(applyAt(frame, 0.25f), c.atQuarter);
  }
}

TEST_F(FrameTest, SamePositionNeverMovesButSameAlphaIsSetOnEveryApply) {
  PositionFrame* position = PositionFrame::create();
  position->setPosition(kite::Vec2(10, 10));
  // The clone holds the same position, so this frame and the next are equal.
  PositionFrame* samePosition = position->clone();
  EXPECT_EQ(enter(position, samePosition), Calls({"position 10 10"}));
  // Entering still sets the position once, but `apply` makes no call when both ends match.
  EXPECT_EQ(applyAt(position, 0.5f), Calls()) << "nothing between two equal positions";

  AlphaFrame* alpha = AlphaFrame::create();
  alpha->setAlpha(100);
  AlphaFrame* sameAlpha = alpha->clone();
  enter(alpha, sameAlpha);
  // Alpha is written on every `apply`, even when both ends hold the same value.
  EXPECT_EQ(applyAt(alpha, 0.5f), Calls({"opacity 100"}));
  EXPECT_EQ(applyAt(alpha, 0.9f), Calls({"opacity 100"}));
}

TEST_F(FrameTest, ColourChannelsAreComputedInFloatAndTruncated) {
  ColorFrame* from = ColorFrame::create();
  from->setColor(kite::Color3B(250, 0, 10));
  ColorFrame* to = ColorFrame::create();
  to->setColor(kite::Color3B(10, 255, 10));
  enter(from, to);
  // 250 − 240·0.01 = 247.6 and 255·0.01 = 2.55: truncated, not rounded.
  EXPECT_EQ(applyAt(from, 0.01f), Calls({"color 247 2 10"}));
  // 250 − 240·0.5 = 130 and 255·0.5 = 127.5, which is truncated to 127.
  EXPECT_EQ(applyAt(from, 0.5f), Calls({"color 130 127 10"}));
  EXPECT_EQ(applyAt(from, 1.0f), Calls({"color 10 255 10"}));
}

TEST_F(FrameTest, AnEaseThatIsNotANumberWritesZeroInsteadOfUndefinedBytes) {
  // An elastic curve of period 0 gives NaN between the ends.
  AlphaFrame* from = AlphaFrame::create();
  AlphaFrame* to = AlphaFrame::create();
  to->setAlpha(0);
  from->setTweenType(kite::TweenType::ElasticIn);
  // This single easing parameter is the elastic curve's period.
  from->setEasingParams({0.0f});
  enter(from, to);
  // The NaN result is written as opacity 0.
  EXPECT_EQ(applyAt(from, 0.5f), Calls({"opacity 0"}));
}

// An event frame raises its event through the animation of its timeline,
// only inside the range being played and not on a jump back before it.
TEST_F(FrameTest, EventFramesRaiseOnlyInsideThePlayedRangeAndAtOrAfterTheirIndex) {
  struct Case {
    int rangeStart;
    int rangeEnd;
    int current;
    bool raised;
  };
  const Case cases[] = {
      {0, 60, 8, false},   // entered while jumping back to before it
      {0, 60, 10, true},   // on its own frame
      {0, 60, 12, true},   // stepped over
      {20, 60, 30, false}, // before the range's start
      {0, 9, 12, false},   // after the range's end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(format("range %d..%d at %d", c.rangeStart, c.rangeEnd, c.current));
    ActionTimeline* action = ActionTimeline::create();
    // Sets the played range from start to end with looping off. The event frame tests its index
    // against this range.
    action->gotoFrameAndPlay(c.rangeStart, c.rangeEnd, false);
    std::vector<Frame*> raised;
    action->setFrameEventCallFunc([&raised](Frame* frame) { raised.push_back(frame); });
    Timeline* timeline = Timeline::create();
    // The timeline links the frame to this animation, whose callback collects the raised frames.
    timeline->setActionTimeline(action);
    EventFrame* frame = EventFrame::create();
    frame->setFrameIndex(10);
    frame->setEvent("hit");
    // The timeline is set before the node. The next test shows that the opposite order raises
    // nothing.
    frame->setTimeline(timeline);
    frame->setNode(node);
    // The frame passes itself as the next frame, and `c.current` is the frame being played.
    frame->onEnter(frame, c.current);
    EXPECT_EQ(raised, c.raised ? std::vector<Frame*>{frame} : std::vector<Frame*>{});
  }
}

TEST_F(FrameTest, AnEventFrameGivenItsNodeBeforeItsTimelineRaisesNothing) {
  ActionTimeline* action = ActionTimeline::create();
  action->gotoFrameAndPlay(0, 60, false);
  int raised = 0;
  action->setFrameEventCallFunc([&raised](Frame*) { ++raised; });
  Timeline* timeline = Timeline::create();
  timeline->setActionTimeline(action);
  EventFrame* frame = EventFrame::create();
  frame->setNode(node);
  frame->setTimeline(timeline);
  // Frame 30 lies inside 0..60, so only the order of `setNode` and `setTimeline` differs from a
  // case that raises.
  frame->onEnter(frame, 30);
  EXPECT_EQ(raised, 0);
}

// The inner animation runs on the node under the node's tag; the outer one
// (60 frames) owns the key frame.
class InnerActionFrameTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    outer = ActionTimeline::create();
    outer->setDuration(60);
    timeline = Timeline::create();
    timeline->setActionTimeline(outer);
    inner = RecordingTimeline::create();
    // The inner animation runs 40 frames. "walk" covers frames 5..15 of it.
    inner->setDuration(40);
    inner->addAnimationInfo(AnimationInfo("walk", 5, 15));
    node->setTag(5);
    // The node and the inner animation share tag 5, which is how the key frame finds the animation
    // to drive.
    inner->setTag(5);
    node->runAction(inner);
  }
  void TearDown() override {
    // Stops the running inner animation before the pool frees the nodes.
    node->stopAllActions();
    FrameTest::TearDown();
  }

  ActionTimeline* outer = nullptr;
  Timeline* timeline = nullptr;
  RecordingTimeline* inner = nullptr;
};

TEST_F(InnerActionFrameTest, ModesRangesNamesAndTheClampToTheOuterAnimation) {
  using Type = InnerActionFrame::InnerActionType;
  struct Case {
    const char* what;
    Type type;
    int frameIndex;
    int start;
    int end;
    const char* name;  // null: by frame numbers
    Calls calls;
  };
  const Case cases[] = {
      {"single frame", Type::SingleFrame, 0, 0, 30, nullptr, {"pause 7"}},
      {"loop", Type::LoopAction, 0, 0, 30, nullptr, {"play 0 30 loop"}},
      {"once", Type::NoLoopAction, 0, 0, 30, nullptr, {"play 0 30 once"}},
      {"0..30 at frame 50 of 60 plays 0..10", Type::NoLoopAction, 50, 0, 30, nullptr, {"play 0 10 once"}},
      {"the whole inner animation", Type::LoopAction, 0, 2, 8, "-- ALL --", {"play 0 40 loop"}},
      {"a named range", Type::NoLoopAction, 0, 2, 8, "walk", {"play 5 15 once"}},
      {"an unknown name keeps the frame's range", Type::LoopAction, 0, 2, 8, "run", {"play 2 8 loop"}},
      {"a named range clamped too", Type::NoLoopAction, 50, 2, 8, "walk", {"play 5 15 once"}},
      {"the whole range clamped", Type::NoLoopAction, 50, 2, 8, "-- ALL --", {"play 0 10 once"}},
      {"an unknown mode does nothing", static_cast<Type>(3), 0, 0, 30, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InnerActionFrame* frame = InnerActionFrame::create();
    frame->setInnerActionType(c.type);
    frame->setFrameIndex(c.frameIndex);
    frame->setStartFrameIndex(c.start);
    frame->setEndFrameIndex(c.end);
    // This index appears as "pause 7" in single-frame mode.
    frame->setSingleFrameIndex(7);
    if (c.name != nullptr) {
      frame->setEnterWithName(true);
      frame->setAnimationName(c.name);
    }
    frame->setTimeline(timeline);
    frame->setNode(node);
    inner->calls.clear();
    // Entering at the frame's own index makes the clamp depend on `c.frameIndex`.
    frame->onEnter(frame, c.frameIndex);
    EXPECT_EQ(inner->calls, c.calls);
    EXPECT_EQ(frame->getEndFrameIndex(), c.end) << "the clamp leaves the stored range alone";
  }
  // This is the name that selects the whole inner animation in the cases above.
  EXPECT_EQ(InnerActionFrame::AllAnimationsName, "-- ALL --");
}

TEST_F(InnerActionFrameTest, ClonesCopyTheNameOrTheRange) {
  InnerActionFrame* named = InnerActionFrame::create();
  named->setStartFrameIndex(2);
  named->setEndFrameIndex(8);
  named->setEnterWithName(true);
  named->setAnimationName("walk");
  InnerActionFrame* namedCopy = named->clone();
  EXPECT_TRUE(namedCopy->isEnterWithName());
  EXPECT_EQ(namedCopy->getAnimationName(), "walk");
  // When entering by name, the clone copies the name but leaves the range at 0..0.
  EXPECT_EQ(namedCopy->getStartFrameIndex(), 0);
  EXPECT_EQ(namedCopy->getEndFrameIndex(), 0);

  named->setEnterWithName(false);
  InnerActionFrame* rangeCopy = named->clone();
  EXPECT_FALSE(rangeCopy->isEnterWithName());
  // When entering by range, the clone copies the range but leaves the name empty.
  EXPECT_EQ(rangeCopy->getAnimationName(), "");
  EXPECT_EQ(rangeCopy->getStartFrameIndex(), 2);
  EXPECT_EQ(rangeCopy->getEndFrameIndex(), 8);
}

TEST_F(InnerActionFrameTest, AnActionUnderTheNodesTagThatIsNoAnimationIsLeftAlone) {
  // Untagged node and untagged move: the tags match (-1), the move is no
  // animation.
  kite::Node* other = RecordingNode::create();
  kite::MoveTo* move = kite::MoveTo::create(1.0f, kite::Vec2(100, 0));
  other->runAction(move);
  // This checks that the move is the action found under the node's tag.
  ASSERT_EQ(other->getActionByTag(other->getTag()), move);
  InnerActionFrame* frame = InnerActionFrame::create();
  frame->setInnerActionType(InnerActionFrame::InnerActionType::LoopAction);
  frame->setEndFrameIndex(30);
  frame->setTimeline(timeline);
  frame->setNode(other);
  frame->onEnter(frame, 0);
  // The move is still running and still under the tag, so the frame did not replace or stop it.
  EXPECT_FALSE(move->isDone());
  EXPECT_EQ(other->getActionByTag(other->getTag()), move);
  // `other` is not the fixture's node, so its action is stopped here before the pool frees it.
  other->stopAllActions();
}

}  // namespace frame_test
