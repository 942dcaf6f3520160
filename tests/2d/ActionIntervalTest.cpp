/*
 * Exercises interval actions by running them on nodes through the fixture's own ActionManager and
 * comparing the results as text or as journals. describe() renders only the node properties that
 * differ from a new node's, so an expected string names just what an action changed. Probe actions
 * log start, update, stop and destruction in order, and those journals are how sequences, spawns
 * and repeats are checked. Most tests add actions with run() and advance time with step() or
 * steps(); a few call startWithTarget and update directly to feed progress values the manager
 * would never pass.
 */
#include "2d/ActionInterval.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "ActionTestSupport.h"

namespace action_interval_test {

using action_test_support::Journal;
using action_test_support::ProbeInstant;
using action_test_support::ProbeInterval;
using kite::Action;
using kite::Node;
using kite::Vec2;
using kite::Vec3;

// The properties of the node that differ from a new node's, plus "running"
// while the node has actions in the manager.
std::string describe(Node* node, kite::ActionManager* manager) {
  std::string text;
  // Joins parts with one space, so a node that looks new and runs nothing yields the empty string.
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
  using kite::StringUtils::format;
  const Vec3 p = node->getPosition3D();
  // %.4g keeps four significant digits and drops trailing zeros, so float noise such as 49.99999
  // prints as 50 and the expected strings can use round numbers.
  if (p != Vec3::ZERO) add(format("pos=(%.4g,%.4g,%.4g)", p.x, p.y, p.z));
  if (node->getRotationSkewX() != 0.0f || node->getRotationSkewY() != 0.0f) {
    add(format("rot=(%.4g,%.4g)", node->getRotationSkewX(), node->getRotationSkewY()));
  }
  if (node->getScaleX() != 1.0f || node->getScaleY() != 1.0f || node->getScaleZ() != 1.0f) {
    add(format("scale=(%.4g,%.4g,%.4g)", node->getScaleX(), node->getScaleY(), node->getScaleZ()));
  }
  if (node->getOpacity() != 255) add(format("opacity=%d", node->getOpacity()));
  const kite::Color3B c = node->getColor();
  if (c != kite::Color3B::WHITE) add(format("color=(%d,%d,%d)", c.r, c.g, c.b));
  if (!node->isVisible()) add("hidden");
  // The invalid tag matches an action that was never given a tag, so any untagged action still
  // held for the node marks it as running.
  if (manager->getActionByTag(Action::INVALID_TAG, node) != nullptr) add("running");
  return text;
}

class ActionIntervalTest : public action_test_support::ActionFixture {
 protected:
  std::string state() { return describe(node, manager); }

  // Steps the action from its start through one long frame to its end.
  void runToEnd(Action* action, Node* target) {
    // The first step applies progress 0 whatever its dt. The 1000 s frame overshoots every
    // duration used here, so the second step clamps to 1, finishes the action and removes it from
    // the manager.
    run(action, target);
    steps({0.0f, 1000.0f});
  }

  // Autoreleased; the fixture's TearDown clears the pool after releasing the manager.
  Node* node = Node::create();
};

// ---- property actions on an exact clock -------------------------------------

struct StateCase {
  const char* name;
  // Sets the node's starting state before any action is added, so To and By actions measure from
  // it.
  std::function<void(Node*)> setup;
  // Returns fresh actions on each call, so no case reuses an action another case has already run.
  std::function<std::vector<Action*>()> make;
  // Frame lengths. The first one always yields progress 0, so {9, 0.25, 0.25} ends at elapsed 0.5.
  std::vector<float> dts;
  // describe() text after the last frame; "running" means the action has not finished.
  const char* expected;
};

// At progress 0.5 a To action is halfway per axis. ScaleTo(4,6) from 2 gives x 3, y 4 and z 1.5,
// since z heads to 1. RotateTo 350→10 takes the 20-degree way forward to 360, and -170→170 takes
// the 20-degree way back to -180. Opacity and colour truncate: FadeIn from 0 reaches 127.5, shown
// as 127; FadeOut at 0.25 gives 255 × 0.75 = 191.25, shown as 191; TintTo's green goes from 255
// towards 128, giving 191.5, shown as 191.
TEST_F(ActionIntervalTest, PropertyActionsOnAnExactClock) {
  // Setup for cases that start from a new node. Blink with 2 blinks over 1 s is hidden at 0.25 and
  // visible at 0.375, and a count of 0 or below hides for the whole duration. JumpBy with 2 jumps
  // over 1 s is at the top of a jump (height 40) at 0.25 and on the ground at 0.5, while x moves
  // linearly. A negative jump count leaves the position untouched.
  auto none = [](Node*) {};
  // Built lazily: each case gets fresh actions.
  const StateCase cases[] = {
      {"MoveBy halfway", none, [] { return std::vector<Action*>{kite::MoveBy::create(1.0f, Vec2(100, 40))}; },
       {9.0f, 0.25f, 0.25f}, "pos=(50,20,0) running"},
      {"MoveBy in 3D, finished", none,
       [] { return std::vector<Action*>{kite::MoveBy::create(1.0f, Vec3(0, 0, 8))}; }, {0.0f, 1.0f},
       "pos=(0,0,8)"},
      {"MoveTo from a Vec2 takes z towards 0", [](Node* n) { n->setPosition3D(Vec3(100, 50, 4)); },
       [] { return std::vector<Action*>{kite::MoveTo::create(1.0f, Vec2(200, 0))}; }, {0.0f, 0.5f},
       "pos=(150,25,2) running"},
      {"two MoveBy stack", none,
       [] {
         // Two By actions on one node add their deltas, so after both finish the node is at
         // (100,100).
         return std::vector<Action*>{kite::MoveBy::create(1.0f, Vec2(100, 0)),
                                     kite::MoveBy::create(1.0f, Vec2(0, 100))};
       },
       {0.0f, 1.0f}, "pos=(100,100,0)"},
      {"MoveTo stacks with MoveBy", none,
       [] {
         // Added in this order, MoveTo brings x to 200 and MoveBy's 50 on y still shows in the
         // result.
         return std::vector<Action*>{kite::MoveTo::create(1.0f, Vec2(200, 0)),
                                     kite::MoveBy::create(1.0f, Vec2(0, 50))};
       },
       {0.0f, 1.0f}, "pos=(200,50,0)"},
      {"RotateTo 350 to 10 turns forward", [](Node* n) { n->setRotation(350); },
       [] { return std::vector<Action*>{kite::RotateTo::create(1.0f, 10)}; }, {0.0f, 0.5f},
       "rot=(360,360) running"},
      {"RotateTo -170 to 170 turns back", [](Node* n) { n->setRotation(-170); },
       [] { return std::vector<Action*>{kite::RotateTo::create(1.0f, 170)}; }, {0.0f, 0.5f},
       "rot=(-180,-180) running"},
      {"RotateTo 0 to 720 is a full turn", none,
       [] { return std::vector<Action*>{kite::RotateTo::create(1.0f, 720)}; }, {0.0f, 0.5f},
       "rot=(180,180) running"},
      {"RotateTo with unequal skews turns each axis",
       [](Node* n) { n->setRotationSkewY(90); },
       [] { return std::vector<Action*>{kite::RotateTo::create(1.0f, 180)}; }, {0.0f, 0.5f},
       "rot=(90,135) running"},
      {"RotateBy per axis", [](Node* n) { n->setRotation(10); },
       [] { return std::vector<Action*>{kite::RotateBy::create(1.0f, 30, 60)}; }, {0.0f, 0.5f},
       "rot=(25,40) running"},
      {"ScaleTo leaves z going to 1", [](Node* n) { n->setScale(2); },
       [] { return std::vector<Action*>{kite::ScaleTo::create(1.0f, 4, 6)}; }, {0.0f, 0.5f},
       "scale=(3,4,1.5) running"},
      {"ScaleBy", [](Node* n) { n->setScale(2); },
       [] { return std::vector<Action*>{kite::ScaleBy::create(1.0f, 3)}; }, {0.0f, 0.5f},
       "scale=(4,4,4) running"},
      {"JumpBy at the top of its first jump", none,
       [] { return std::vector<Action*>{kite::JumpBy::create(1.0f, Vec2(100, 0), 40, 2)}; },
       {0.0f, 0.25f}, "pos=(25,40,0) running"},
      {"JumpBy between jumps", none,
       [] { return std::vector<Action*>{kite::JumpBy::create(1.0f, Vec2(100, 0), 40, 2)}; },
       {0.0f, 0.5f}, "pos=(50,0,0) running"},
      {"JumpBy with a negative count stays put", none,
       [] { return std::vector<Action*>{kite::JumpBy::create(1.0f, Vec2(100, 10), 40, -2)}; },
       {0.0f, 0.25f, 0.25f}, "running"},
      {"FadeIn truncates", [](Node* n) { n->setOpacity(0); },
       [] { return std::vector<Action*>{kite::FadeIn::create(1.0f)}; }, {0.0f, 0.5f},
       "opacity=127 running"},
      {"FadeOut", none, [] { return std::vector<Action*>{kite::FadeOut::create(1.0f)}; },
       {0.0f, 0.25f}, "opacity=191 running"},
      {"FadeTo finished", none, [] { return std::vector<Action*>{kite::FadeTo::create(1.0f, 55)}; },
       {0.0f, 1.0f}, "opacity=55"},
      {"TintTo", none, [] { return std::vector<Action*>{kite::TintTo::create(1.0f, 0, 128, 255)}; },
       {0.0f, 0.5f}, "color=(127,191,255) running"},
      {"Blink off in the first half of a slice", none,
       [] { return std::vector<Action*>{kite::Blink::create(1.0f, 2)}; }, {0.0f, 0.25f},
       "hidden running"},
      {"Blink on in the second half", none,
       [] { return std::vector<Action*>{kite::Blink::create(1.0f, 2)}; }, {0.0f, 0.375f},
       "running"},
      {"Blink restores visibility when it finishes", none,
       [] { return std::vector<Action*>{kite::Blink::create(1.0f, 3)}; }, {0.0f, 0.375f, 0.625f},
       ""},
      {"Blink without blinks hides all the way", none,
       [] { return std::vector<Action*>{kite::Blink::create(1.0f, 0)}; }, {0.0f, 0.75f},
       "hidden running"},
      {"Blink with a negative count is Blink 0", none,
       [] { return std::vector<Action*>{kite::Blink::create(1.0f, -4)}; }, {0.0f, 0.75f},
       "hidden running"},
      {"DelayTime changes nothing", none,
       [] { return std::vector<Action*>{kite::DelayTime::create(1.0f)}; }, {0.0f, 0.5f}, "running"},
  };
  // RotateTo 720 from 0 shows 180 at half, so it makes a full 360 turn rather than treating 720 as
  // 0. With skew Y at 90, RotateTo 180 moves X 0→180 and Y 90→180, giving 90 and 135 at half.
  // RotateBy(30,60) from 10 adds half of each delta.
  for (const StateCase& c : cases) {
    // A new target per case, so one case's end state never becomes the next case's start.
    Node* target = Node::create();
    c.setup(target);
    // Actions are added in the order make returns them, which fixes their order within a step.
    for (Action* action : c.make()) run(action, target);
    steps(c.dts);
    EXPECT_EQ(describe(target, manager), c.expected) << c.name;
    // Clears anything still running, so the manager holds nothing from this case when the next one
    // begins.
    manager->removeAllActionsFromTarget(target);
  }
}

TEST_F(ActionIntervalTest, ColourChannelsWrapForProgressBeyondTheRange) {
  node->setOpacity(0);
  node->setColor(kite::Color3B(0, 0, 255));
  kite::FadeTo* fade = kite::FadeTo::create(1.0f, 255);
  kite::TintTo* tint = kite::TintTo::create(1.0f, 255, 0, 255);
  // Started and updated directly, so progress outside 0..1 reaches the actions. The values match
  // start + (end − start) × t, truncated toward zero and kept only in the channel's low byte,
  // which wraps instead of clamping.
  fade->startWithTarget(node);
  tint->startWithTarget(node);
  fade->update(1.1f);  // 280.5 -> 280, low byte 24
  tint->update(-0.1f);  // red -25.5 -> -25, low byte 231; blue stays 255
  EXPECT_EQ(node->getOpacity(), 24);
  EXPECT_EQ(node->getColor(), kite::Color3B(231, 0, 255));
}

// Removal stops nothing, so Blink's restoring of visibility at its finish never runs and the node
// stays hidden.
TEST_F(ActionIntervalTest, BlinkRemovedBeforeItsEndLeavesTheVisibility) {
  Action* blink = run(kite::Blink::create(1.0f, 2), node);
  steps({0.0f, 0.25f});
  ASSERT_FALSE(node->isVisible());
  manager->removeAction(blink);
  EXPECT_FALSE(node->isVisible());
}

// ---- fades reversed ---------------------------------------------------------

TEST_F(ActionIntervalTest, ReversedFadeReturnsToWhereItsFadeStarted) {
  // Opacity starts at 100, so the reverse has a start other than 0 to return to.
  node->setOpacity(100);
  kite::FadeIn* fadeIn = kite::FadeIn::create(1.0f);
  runToEnd(fadeIn, node);
  ASSERT_EQ(node->getOpacity(), 255);

  kite::FadeTo* back = fadeIn->reverse();
  // The reverse of a FadeIn is a FadeOut, yet below it fades to 100, the opacity its forward fade
  // started from, rather than to 0.
  ASSERT_NE(dynamic_cast<kite::FadeOut*>(back), nullptr);
  // Retained so both survive the pool clear below; they are released at the end of the test.
  back->retain();
  node->retain();
  // The forward fade is now held only by its reverse, never the other way.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  // The manager dropped the finished fadeIn, so its single reference is the one its reverse holds;
  // back's single reference is the test's retain.
  EXPECT_EQ(fadeIn->getReferenceCount(), 1u);
  EXPECT_EQ(back->getReferenceCount(), 1u);

  runToEnd(back, node);
  EXPECT_EQ(node->getOpacity(), 100);

  // And back again: FadeOut reversed fades in to where the FadeOut started.
  node->setOpacity(80);
  kite::FadeOut* fadeOut = kite::FadeOut::create(1.0f);
  runToEnd(fadeOut, node);
  // The reverse is taken after the FadeOut has run from 80, and it returns there.
  runToEnd(fadeOut->reverse(), node);
  EXPECT_EQ(node->getOpacity(), 80);
  back->release();
  node->release();
}

// ---- sequences --------------------------------------------------------------

TEST_F(ActionIntervalTest, SequenceHandsOverAtTheSplit) {
  // Two 1 s parts make a 2 s sequence split at progress 0.5. Steps 0, 0.5, 0.5, 1 give progress 0,
  // 0.25, 0.5, 1. a gets 0 and 0.5; exactly at the split a finishes with 1 and b starts with 0 in
  // the same step; the last step takes b to 1.
  run(kite::Sequence::create(ProbeInterval::create(&journal, "a", 1.0f),
                             ProbeInterval::create(&journal, "b", 1.0f), nullptr),
      node);
  steps({0.0f, 0.5f, 0.5f, 1.0f});
  EXPECT_EQ(journal, (Journal{"a.start", "a.update(0)", "a.update(0.5)", "a.update(1)", "a.stop",
                              "b.start", "b.update(0)", "b.update(1)", "b.stop"}));
}

TEST_F(ActionIntervalTest, SequenceOfInstantAndIntervalPartsAcrossOneLongFrame) {
  // Instants have zero duration, so the sequence lasts 2 s. The first step runs i1 whole and
  // starts a at 0. The 10 s frame clamps progress to 1, which finishes a, runs i2 and takes b
  // straight to 1 with no update(0). The last 1 s frame finds the sequence gone and logs nothing.
  run(kite::Sequence::create(ProbeInstant::create(&journal, "i1"),
                             ProbeInterval::create(&journal, "a", 1.0f),
                             ProbeInstant::create(&journal, "i2"),
                             ProbeInterval::create(&journal, "b", 1.0f), nullptr),
      node);
  steps({0.0f, 10.0f, 1.0f});
  // Every part runs exactly once, in order, and finishes before the next.
  EXPECT_EQ(journal, (Journal{"i1.start", "i1.update(1)", "i1.stop", "a.start", "a.update(0)",
                              "a.update(1)", "a.stop", "i2.start", "i2.update(1)", "i2.stop",
                              "b.start", "b.update(1)", "b.stop"}));
}

TEST_F(ActionIntervalTest, SequenceUpdatedDirectlyCatchesUpAndGoesBack) {
  kite::Sequence* sequence = kite::Sequence::create(ProbeInterval::create(&journal, "a", 1.0f),
                                                    ProbeInterval::create(&journal, "b", 1.0f),
                                                    nullptr);
  // Driven directly, bypassing the manager, so the progress values below reach the sequence as
  // given.
  sequence->startWithTarget(node);
  sequence->update(0.75f);  // past a part that never ran
  sequence->update(0.25f);  // eased progress falling back below the split
  // stop goes only to the part running now, which after stepping back is a.
  sequence->stop();
  EXPECT_EQ(journal, (Journal{"a.start", "a.update(1)", "a.stop", "b.start", "b.update(0.5)",
                              "b.update(0)", "b.stop", "a.start", "a.update(0.5)", "a.stop"}));
}

TEST_F(ActionIntervalTest, SequenceAndSpawnCreateForms) {
  using kite::Sequence;
  using kite::Spawn;
  // One action is paired with a filler: split 1, the action runs to t = 1.
  Sequence* single = Sequence::create(ProbeInterval::create(&journal, "a", 2.0f), nullptr);
  // The duration is a's own 2 s, so the filler adds none.
  EXPECT_EQ(single->getDuration(), 2.0f);
  single->startWithTarget(node);
  single->update(0.75f);
  EXPECT_EQ(journal.back(), "a.update(0.75)");

  // Three actions nest from the left: the outer split is (1 + 2) / 4.
  journal.clear();
  Sequence* three = Sequence::create(ProbeInterval::create(&journal, "a", 1.0f),
                                     ProbeInterval::create(&journal, "b", 2.0f),
                                     ProbeInterval::create(&journal, "c", 1.0f), nullptr);
  // 1 + 2 + 1 = 4 s; the outer split at 3/4 is where the inner pair (a, b) ends.
  EXPECT_EQ(three->getDuration(), 4.0f);
  three->startWithTarget(node);
  three->update(0.75f);
  // Progress 0.75 lands on the outer split, so the inner pair finishes and c starts with 0 in the
  // same update.
  EXPECT_EQ(journal.back(), "c.update(0)");

  kite::Vector<kite::FiniteTimeAction*> actions;
  // An empty list builds nothing and returns nullptr; so does a null first action, as the next two
  // checks show.
  EXPECT_EQ(Sequence::create(actions), nullptr);
  EXPECT_EQ(Spawn::create(actions), nullptr);
  EXPECT_EQ(Sequence::create(nullptr, nullptr), nullptr);
  EXPECT_EQ(Spawn::create(nullptr, nullptr), nullptr);
  actions.pushBack(kite::DelayTime::create(1.0f));
  // A single action gives a Sequence or Spawn of its own duration.
  EXPECT_EQ(Sequence::create(actions)->getDuration(), 1.0f);
  EXPECT_EQ(Spawn::create(actions)->getDuration(), 1.0f);
  actions.pushBack(kite::DelayTime::create(2.0f));
  actions.pushBack(kite::DelayTime::create(0.5f));
  // Sequence sums the durations (1 + 2 + 0.5 = 3.5) while Spawn takes the longest (2).
  EXPECT_EQ(Sequence::create(actions)->getDuration(), 3.5f);
  EXPECT_EQ(Spawn::create(actions)->getDuration(), 2.0f);

  // Two instants: the durations sum to 0, which becomes FLT_EPSILON.
  EXPECT_GT(Sequence::create(ProbeInstant::create(&journal, "i"), ProbeInstant::create(&journal, "j"),
                             nullptr)
                ->getDuration(),
            0.0f);
}

TEST_F(ActionIntervalTest, SpawnPadsTheShorterPart) {
  // a lasts 2 s and b 1 s; the spawn takes the longer, and b covers only the first half.
  kite::Spawn* spawn = kite::Spawn::create(ProbeInterval::create(&journal, "a", 2.0f),
                                           ProbeInterval::create(&journal, "b", 1.0f), nullptr);
  EXPECT_EQ(spawn->getDuration(), 2.0f);
  run(spawn, node);
  // Progress 0, 0.5, 1. At 0.5 b gets 1 and stops, and within each step a is updated before b.
  steps({0.0f, 1.0f, 1.0f});
  // b finishes at half the spawn and is not touched again.
  EXPECT_EQ(journal, (Journal{"a.start", "a.update(0)", "b.start", "b.update(0)", "a.update(0.5)",
                              "b.update(1)", "b.stop", "a.update(1)", "a.stop"}));
}

// ---- repeat forever ---------------------------------------------------------

TEST_F(ActionIntervalTest, RepeatForeverCarriesTheOverflowIntoTheNextCycle) {
  struct Case {
    float longFrame;
    const char* carried;
  };
  // From elapsed 0.5: 2.0 overflows by 1.5, more than a cycle, so 0.5 is
  // carried; 1.3 overflows by 0.8, carried whole.
  const Case cases[] = {{2.0f, "a.update(0.5)"}, {1.3f, "a.update(0.8)"}};
  // A new RepeatForever and probe per case, since a repeat never finishes by itself.
  for (const Case& c : cases) {
    journal.clear();
    kite::RepeatForever* repeat =
        kite::RepeatForever::create(ProbeInterval::create(&journal, "a", 1.0f));
    run(repeat, node);
    // Elapsed goes 0, then 0.5, then the long frame takes the cycle past 1. The inner action gets
    // update(1), is started again and updated to 0, and only then receives the carried progress.
    steps({0.0f, 0.5f, c.longFrame});
    EXPECT_EQ(journal, (Journal{"a.start", "a.update(0)", "a.update(0.5)", "a.update(1)", "a.start",
                                "a.update(0)", c.carried}));
    EXPECT_FALSE(repeat->isDone());
    manager->removeAction(repeat);  // the only way it ends, with no stop
    // Removing the repeat logs no stop, so the journal still ends with the carried update.
    EXPECT_EQ(journal.back(), c.carried);
  }
}

TEST_F(ActionIntervalTest, RepeatForeverOfASequenceKeepsMoving) {
  // The inner sequence lasts 2 s: it moves 10 on x, then turns 90 degrees.
  run(kite::RepeatForever::create(kite::Sequence::create(
          kite::MoveBy::create(1.0f, Vec2(10, 0)), kite::RotateBy::create(1.0f, 90), nullptr)),
      node);
  step(0.0f);
  // Sixteen frames of 0.25 s make 4 s, so the node ends at x 20 and rotation 180 and, being
  // endless, still counts as running.
  for (int i = 0; i < 16; ++i) step(0.25f);  // two whole cycles
  EXPECT_EQ(state(), "pos=(20,0,0) rot=(180,180) running");
}

// ---- reverse and clone ------------------------------------------------------

struct CopyCase {
  const char* name;
  // Builds the original; its clone and reverse are both taken from it.
  std::function<kite::FiniteTimeAction*()> make;
  // False for the To actions here, whose reverse is nullptr.
  bool reversible;
};

TEST_F(ActionIntervalTest, ReverseAndCloneOfEveryClass) {
  // Non-default starting values, so every action visibly changes them and a reverse has something
  // to return to.
  auto setup = [](Node* n) {
    n->setPosition(10, 20);
    n->setRotation(30);
    n->setScale(2);
    n->setOpacity(100);
    n->setColor(kite::Color3B(10, 20, 30));
  };
  const CopyCase cases[] = {
      {"ExtraAction", [] { return kite::ExtraAction::create(); }, true},
      {"DelayTime", [] { return kite::DelayTime::create(1.0f); }, true},
      {"Sequence",
       [] {
         return kite::Sequence::create(kite::MoveBy::create(1.0f, Vec2(8, 4)),
                                       kite::RotateBy::create(0.5f, 45), nullptr);
       },
       true},
      {"Spawn",
       [] {
         return kite::Spawn::create(kite::MoveBy::create(1.0f, Vec2(8, 4)),
                                    kite::ScaleBy::create(0.5f, 4), nullptr);
       },
       true},
      {"RotateTo", [] { return kite::RotateTo::create(1.0f, 90); }, false},
      {"RotateBy", [] { return kite::RotateBy::create(1.0f, 45, -90); }, true},
      {"MoveBy", [] { return kite::MoveBy::create(1.0f, Vec3(8, 4, 2)); }, true},
      {"MoveTo", [] { return kite::MoveTo::create(1.0f, Vec2(8, 4)); }, false},
      {"JumpBy", [] { return kite::JumpBy::create(1.0f, Vec2(8, 4), 16, 3); }, true},
      {"JumpBy negative", [] { return kite::JumpBy::create(1.0f, Vec2(8, 4), 16, -3); }, true},
      {"ScaleTo", [] { return kite::ScaleTo::create(1.0f, 3, 5); }, false},
      {"ScaleBy", [] { return kite::ScaleBy::create(1.0f, 2, 4, 0.5f); }, true},
      {"Blink", [] { return kite::Blink::create(1.0f, 3); }, true},
      {"FadeTo", [] { return kite::FadeTo::create(1.0f, 200); }, false},
      {"FadeIn", [] { return kite::FadeIn::create(1.0f); }, true},
      {"FadeOut", [] { return kite::FadeOut::create(1.0f); }, true},
      {"TintTo", [] { return kite::TintTo::create(1.0f, 200, 100, 0); }, false},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    kite::FiniteTimeAction* original = c.make();
    // clone gives a distinct object of the same dynamic type and duration, as checked below.
    kite::FiniteTimeAction* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(typeid(*copy), typeid(*original));
    EXPECT_EQ(copy->getDuration(), original->getDuration());
    // Through the Clonable interface too.
    kite::Clonable* asClonable = original;
    kite::Clonable* cloned = asClonable->clone();
    EXPECT_EQ(typeid(*cloned), typeid(*original));

    // The copy does what the original does.
    Node* first = Node::create();
    Node* second = Node::create();
    setup(first);
    setup(second);
    // Both run to the end on identically set-up nodes, so equal descriptions mean equal effects.
    runToEnd(original, first);
    runToEnd(copy, second);
    EXPECT_EQ(describe(second, manager), describe(first, manager));

    // The reverse undoes it.
    kite::FiniteTimeAction* reversed = original->reverse();
    if (!c.reversible) {
      EXPECT_EQ(reversed, nullptr);
      continue;
    }
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getDuration(), original->getDuration());
    // Set up the way first was before anything ran; undoing must bring first back to this state.
    Node* fresh = Node::create();
    setup(fresh);
    // The reverse runs on first, starting from the original's end state.
    runToEnd(reversed, first);
    EXPECT_EQ(describe(first, manager), describe(fresh, manager));
  }
}

TEST_F(ActionIntervalTest, ReversedSequenceRunsItsPartsBackwards) {
  // The reversed sequence runs the reverse of the second move first, so halfway (elapsed 1 of 2)
  // the node is at (0,-100).
  run(kite::Sequence::create(kite::MoveBy::create(1.0f, Vec2(100, 0)),
                             kite::MoveBy::create(1.0f, Vec2(0, 100)), nullptr)
          ->reverse(),
      node);
  steps({0.0f, 1.0f});
  EXPECT_EQ(state(), "pos=(0,-100,0) running");
}

TEST_F(ActionIntervalTest, RepeatForeverCopiesAndReversesItsInnerAction) {
  kite::RepeatForever* repeat = kite::RepeatForever::create(kite::MoveBy::create(1.0f, Vec2(4, 0)));
  kite::RepeatForever* copy = repeat->clone();
  kite::RepeatForever* reversed = repeat->reverse();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(reversed, nullptr);
  // The copy owns its own inner action, not the original's.
  EXPECT_NE(copy->getInnerAction(), repeat->getInnerAction());
  EXPECT_EQ(typeid(*copy->getInnerAction()), typeid(kite::MoveBy));
  // The reverse moves by (-4,0) per cycle, so half a second in the node is at x -2.
  run(reversed, node);
  steps({0.0f, 0.5f});
  EXPECT_EQ(state(), "pos=(-2,0,0) running");
}

}  // namespace action_interval_test
