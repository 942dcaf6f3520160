// The timeline action on node trees loaded from written .ksb files: which
// frame each step reaches, when the listeners run, binding by action tag,
// and clones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor-support/KsbTestSupport.h"
#include "base/Director.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "editor-support/timeline/Frame.h"
#include "editor-support/timeline/Timeline.h"
#include "support/DirectorEnder.h"

namespace action_timeline_test {

using editor::timeline::ActionTimeline;
using editor::timeline::ActionTimelineCache;
using editor::timeline::AnimationInfo;
using editor::timeline::EventFrame;
using editor::timeline::Frame;
using ksbwriter::KeyFrame;

constexpr float kFrameDelta = 1.0f / 60.0f;

// Nodes "a" and "b" under the root; "a" moves along x from 0 at frame 0 to
// 6 at frame 6 (tag 10) and raises events at frames 1, 3 and 5. Tag 20
// moves whoever carries it to y = 100 at frame 0.
ksbwriter::Document animatedDocument(int tagOfB = 20) {
  ksbwriter::TreeNode root = ksb_test::node("Node", "root");
  root.children.push_back(ksb_test::node("Node", "a"));
  root.children.back().options.actionTag = 10;
  root.children.push_back(ksb_test::node("Node", "b"));
  root.children.back().options.actionTag = tagOfB;
  ksbwriter::Document document = ksb_test::document(root);

  ksbwriter::Action action;
  action.duration = 6;
  action.speed = 1.0f;
  ksbwriter::Timeline position{"Position", 10, {}};
  position.frames.push_back(KeyFrame{0, true, flatbuffers::Position(0, 0), {}});
  position.frames.push_back(KeyFrame{6, true, flatbuffers::Position(6, 0), {}});
  ksbwriter::Timeline events{"FrameEvent", 10, {}};
  for (int frame : {1, 3, 5})
    events.frames.push_back(KeyFrame{frame, true, ksbwriter::EventText{std::to_string(frame)}, {}});
  ksbwriter::Timeline lift{"Position", 20, {}};
  lift.frames.push_back(KeyFrame{0, true, flatbuffers::Position(0, 100), {}});
  action.timelines = {position, events, lift};
  document.action = action;
  document.animations = {{"tail", 4, 6}, {"tail", 0, 1}};
  return document;
}

// A loaded tree with its animation running on the root, recording what the
// listeners are told.
struct Played {
  explicit Played(const ksbwriter::Document& document = animatedDocument()) {
    const std::vector<uint8_t> bytes = ksbwriter::write(document);
    root = ksb_test::load(bytes);
    action = ActionTimelineCache::getInstance()->createActionWithFlatBuffersBuffer(bytes.data(), bytes.size());
    EXPECT_NE(root, nullptr);
    EXPECT_NE(action, nullptr);
    root->retain();
    action->setFrameEventCallFunc(
        [this](Frame* frame) { events.push_back(static_cast<EventFrame*>(frame)->getEvent()); });
    action->setLastFrameCallFunc([this] { ++lastFrameCalls; });
    root->runAction(action);
  }
  ~Played() {
    root->stopAllActions();
    root->release();
  }

  kite::Node* child(const char* name) const { return root->getChildByName(name); }

  // The frame reached after each of `steps` steps.
  std::vector<int> stepFrames(int steps) {
    std::vector<int> frames;
    for (int i = 0; i < steps; ++i) {
      action->step(kFrameDelta);
      frames.push_back(action->getCurrentFrame());
    }
    return frames;
  }

  kite::Node* root = nullptr;
  ActionTimeline* action = nullptr;
  std::vector<std::string> events;
  int lastFrameCalls = 0;
};

class ActionTimelineTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override { kite::Director::getInstance(); }
};

TEST_F(ActionTimelineTest, StepsReachFramesByTimeSpeedAndCallTheLastFrameListenerInTheLastInterval) {
  struct Case {
    float speed;
    bool loop;
    std::vector<int> frames;
    int lastFrameCalls;
  };
  // One step is one frame interval of time; at speed 0.25 the end frame is
  // held for several steps, each inside the last interval. A time just
  // short of the end frame's float time leaves the listener to the next
  // step.
  const Case cases[] = {
      {1.0f, false, {1, 2, 3, 4, 5, 6, 7, 6, 6}, 2},
      {2.0f, false, {2, 4, 6, 6, 6}, 0},
      {0.25f, false, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 6, 6}, 5},
      {1.0f, true, {1, 2, 3, 4, 5, 6, 7, 0, 1, 2}, 1},
      {2.0f, true, {2, 4, 6, 0, 2}, 0},
  };
  for (const Case& test : cases) {
    Played played;
    played.action->setTimeSpeed(test.speed);
    played.action->gotoFrameAndPlay(0, 6, test.loop);
    const std::vector<int> frames = played.stepFrames(static_cast<int>(test.frames.size()));
    EXPECT_EQ(frames, test.frames) << "speed " << test.speed << (test.loop ? " loop" : " once");
    EXPECT_EQ(played.lastFrameCalls, test.lastFrameCalls) << "speed " << test.speed;
    EXPECT_EQ(played.action->isPlaying(), test.loop) << "speed " << test.speed;
    // Event frames passed over within one step still fire, in order.
    ASSERT_GE(played.events.size(), 3u) << "speed " << test.speed;
    EXPECT_EQ(std::vector<std::string>(played.events.begin(), played.events.begin() + 3),
              (std::vector<std::string>{"1", "3", "5"}))
        << "speed " << test.speed;
  }
}

TEST_F(ActionTimelineTest, KeyFramesApplyOnlyOnceRunningAndPausedFramesStay) {
  Played played;
  kite::Node* a = played.child("a");
  // Starting binds the nodes but applies nothing.
  EXPECT_EQ(played.child("b")->getPosition().y, 0.0f);

  played.action->gotoFrameAndPause(4);
  EXPECT_FLOAT_EQ(a->getPosition().x, 4.0f);
  EXPECT_EQ(played.child("b")->getPosition().y, 100.0f);
  played.stepFrames(3);
  EXPECT_EQ(played.action->getCurrentFrame(), 4);

  // Out of range nothing; in range the time moves and the next step applies.
  played.action->gotoFrameAndPlay(2, 5, 2, false);
  played.action->setCurrentFrame(6);
  EXPECT_EQ(played.action->getCurrentFrame(), 2);
  played.action->setCurrentFrame(4);
  EXPECT_EQ(played.action->getCurrentFrame(), 4);
  EXPECT_FLOAT_EQ(a->getPosition().x, 2.0f);
  played.stepFrames(1);
  EXPECT_FLOAT_EQ(a->getPosition().x, 5.0f);

  // Named ranges: the first of a name stays; an unknown name does nothing.
  played.action->play("tail", false);
  EXPECT_EQ(played.action->getStartFrame(), 4);
  EXPECT_EQ(played.action->getEndFrame(), 6);
  played.action->play("none", true);
  EXPECT_EQ(played.action->getStartFrame(), 4);
  const AnimationInfo unknown = played.action->getAnimationInfo("none");
  EXPECT_EQ(unknown.name, "");
  EXPECT_EQ(unknown.startIndex, 0);
  EXPECT_EQ(unknown.endIndex, 0);
}

TEST_F(ActionTimelineTest, ListenersMayCallBackIntoTheActionDuringAStep) {
  Played played;
  // The event at frame 3 pauses; the last frame restarts the range once and
  // then clears itself.
  played.action->setFrameEventCallFunc([&played](Frame* frame) {
    played.events.push_back(static_cast<EventFrame*>(frame)->getEvent());
    if (static_cast<EventFrame*>(frame)->getEvent() == "3") played.action->pause();
  });
  std::string capturedText(64, 'x');  // large enough to live outside the function object
  played.action->setLastFrameCallFunc([&played, capturedText] {
    ++played.lastFrameCalls;
    played.action->clearLastFrameCallFunc();
    played.action->gotoFrameAndPlay(0, 6, false);
    EXPECT_EQ(capturedText.size(), 64u);
  });
  played.action->gotoFrameAndPlay(0, 6, false);
  EXPECT_EQ(played.stepFrames(5), (std::vector<int>{1, 2, 3, 3, 3}));
  played.action->resume();
  // Frame 7 calls the listener, which starts over within the same step.
  EXPECT_EQ(played.stepFrames(5), (std::vector<int>{4, 5, 6, 0, 1}));
  EXPECT_EQ(played.lastFrameCalls, 1);
  EXPECT_EQ(played.stepFrames(8), (std::vector<int>{2, 3, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(played.events, (std::vector<std::string>{"1", "3", "5", "1", "3"}));
  EXPECT_EQ(played.lastFrameCalls, 1);
}

TEST_F(ActionTimelineTest, BindingByTagTheLastNodeWinsAndUserObjectTagsAreIgnored) {
  // "b" shares tag 10 with "a": the timelines of the tag end with "b".
  Played shared(animatedDocument(10));
  shared.action->gotoFrameAndPause(3);
  EXPECT_EQ(shared.child("a")->getPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(shared.child("b")->getPosition().x, 3.0f);

  // A node that carries its tag only as a user object, as JSON trees do.
  const std::vector<uint8_t> bytes = ksbwriter::write(animatedDocument());
  kite::Node* root = ksb_test::load(bytes);
  kite::Node* a = root->getChildByName("a");
  a->removeComponent(editor::ComExtensionData::kComponentName);
  a->setUserObject(editor::timeline::ActionTimelineData::create(10));
  ActionTimeline* action =
      ActionTimelineCache::getInstance()->createActionWithFlatBuffersBuffer(bytes.data(), bytes.size());
  root->runAction(action);
  action->gotoFrameAndPause(3);
  EXPECT_EQ(a->getPosition().x, 0.0f);
  EXPECT_EQ(root->getChildByName("b")->getPosition().y, 100.0f);
  EXPECT_EQ(action->getTag(), root->getTag());
  root->stopAllActions();
}

// The walk is depth first, parents first: of "a" (tag 20) over "a1" (tag
// 10), then "b" (tag 10), the tag's timelines and every one of their key
// frames end with "b"; tag 20's with "a"; a tag no node carries keeps none.
// Started again on another tree, they move to its nodes.
TEST_F(ActionTimelineTest, StartingGivesEachTagsTimelinesAndFramesTheTagsLastNodeInTheWalk) {
  auto documentOf = [](const std::string& prefix) {
    ksbwriter::TreeNode root = ksb_test::node("Node", prefix + "root");
    ksbwriter::TreeNode a = ksb_test::node("Node", prefix + "a");
    a.options.actionTag = 20;
    a.children.push_back(ksb_test::node("Node", prefix + "a1"));
    a.children.back().options.actionTag = 10;
    root.children.push_back(a);
    root.children.push_back(ksb_test::node("Node", prefix + "b"));
    root.children.back().options.actionTag = 10;
    ksbwriter::Document document = ksb_test::document(root);
    ksbwriter::Action action;
    action.duration = 6;
    action.speed = 1.0f;
    ksbwriter::Timeline move{"Position", 10, {}};
    move.frames.push_back(KeyFrame{0, true, flatbuffers::Position(0, 0), {}});
    move.frames.push_back(KeyFrame{6, true, flatbuffers::Position(6, 0), {}});
    ksbwriter::Timeline events{"FrameEvent", 10, {}};
    events.frames.push_back(KeyFrame{2, true, ksbwriter::EventText{"two"}, {}});
    ksbwriter::Timeline lift{"Position", 20, {}};
    lift.frames.push_back(KeyFrame{0, true, flatbuffers::Position(0, 50), {}});
    ksbwriter::Timeline unbound{"Position", 30, {}};
    unbound.frames.push_back(KeyFrame{0, true, flatbuffers::Position(0, 9), {}});
    action.timelines = {move, events, lift, unbound};
    document.action = action;
    return ksbwriter::write(document);
  };
  const std::vector<uint8_t> first = documentOf("");
  kite::Node* root = ksb_test::load(first);
  kite::Node* other = ksb_test::load(documentOf("other "));
  ASSERT_NE(root, nullptr);
  ASSERT_NE(other, nullptr);
  ActionTimeline* action = ActionTimelineCache::getInstance()->createActionWithFlatBuffersBuffer(first.data(), first.size());
  ASSERT_NE(action, nullptr);
  // The node each timeline, in list order, ends with; null for none.
  auto boundNames = [action] {
    std::vector<std::string> names;
    for (editor::timeline::Timeline* timeline : action->getTimelines()) {
      kite::Node* node = timeline->getNode();
      for (Frame* frame : timeline->getFrames()) EXPECT_EQ(frame->getNode(), node);
      names.push_back(node != nullptr ? node->getName() : "none");
    }
    return names;
  };
  root->runAction(action);
  EXPECT_EQ(boundNames(), (std::vector<std::string>{"b", "b", "a", "none"}));
  action->gotoFrameAndPause(3);
  EXPECT_FLOAT_EQ(root->getChildByName("b")->getPosition().x, 3.0f);
  EXPECT_EQ(root->getChildByName("a")->getChildByName("a1")->getPosition().x, 0.0f);
  EXPECT_EQ(root->getChildByName("a")->getPosition().y, 50.0f);

  action->retain();
  root->stopAllActions();
  other->runAction(action);
  action->release();
  EXPECT_EQ(boundNames(), (std::vector<std::string>{"other b", "other b", "other a", "none"}));
  other->stopAllActions();
}

// Starting walks the target's tree with a stack of its own: a tree far
// deeper than the call stack could hold binds its deepest node.
TEST_F(ActionTimelineTest, StartingOnAVeryDeepTreeReachesItsDeepestNode) {
  constexpr int kDepth = 100000;
  std::vector<kite::Node*> chain;
  for (int i = 0; i < kDepth; ++i) chain.push_back(kite::Node::create());
  // Joined from the bottom: adding a child looks through the parent's
  // ancestors, which have none yet.
  for (int i = kDepth - 1; i > 0; --i) chain[i - 1]->addChild(chain[i]);
  auto* extension = editor::ComExtensionData::create();
  extension->setActionTag(5);
  chain.back()->addComponent(extension);
  ActionTimeline* action = ActionTimeline::create();
  editor::timeline::Timeline* timeline = editor::timeline::Timeline::create();
  timeline->setActionTag(5);
  timeline->addFrame(editor::timeline::VisibleFrame::create());
  action->addTimeline(timeline);
  chain.front()->runAction(action);
  EXPECT_EQ(timeline->getNode(), chain.back());
  chain.front()->stopAllActions();
  // Taken apart from the bottom: releasing the chain whole would recurse.
  for (auto node = chain.rbegin(); node != chain.rend(); ++node) (*node)->removeFromParent();
}

TEST_F(ActionTimelineTest, ClonesPlayIndependentlyInTagOrderWithoutListeners) {
  Played first;
  Played second;
  ActionTimeline* copy = first.action->clone();
  EXPECT_EQ(copy->getDuration(), 6);
  EXPECT_EQ(copy->getTimeSpeed(), 1.0f);
  EXPECT_FALSE(copy->isPlaying());
  ASSERT_EQ(copy->getTimelines().size(), 3);
  // Tag 10 (position, events), then tag 20.
  EXPECT_EQ(copy->getTimelines().at(2)->getActionTag(), 20);
  EXPECT_EQ(copy->getAnimationInfo("tail").startIndex, 4);

  second.root->stopAllActions();
  second.root->runAction(copy);
  first.action->gotoFrameAndPlay(0, 6, false);
  copy->gotoFrameAndPlay(0, 6, false);
  first.stepFrames(5);
  EXPECT_FLOAT_EQ(first.child("a")->getPosition().x, 5.0f);
  EXPECT_EQ(second.child("a")->getPosition().x, 0.0f);
  EXPECT_EQ(second.events, std::vector<std::string>{});
  copy->step(kFrameDelta);
  EXPECT_FLOAT_EQ(second.child("a")->getPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(first.child("a")->getPosition().x, 5.0f);
}

TEST_F(ActionTimelineTest, TimelinesJoinTheirTagGroupOnce) {
  ActionTimeline* action = ActionTimeline::create();
  editor::timeline::Timeline* timeline = editor::timeline::Timeline::create();
  timeline->setActionTag(4);
  action->addTimeline(timeline);
  action->addTimeline(timeline);
  EXPECT_EQ(action->getTimelines().size(), 1);
  EXPECT_EQ(timeline->getActionTimeline(), action);
  action->removeTimeline(timeline);
  action->removeTimeline(timeline);
  EXPECT_EQ(action->getTimelines().size(), 0);
  EXPECT_EQ(timeline->getActionTimeline(), nullptr);
  // Playing without timelines or duration leaves time still.
  action->gotoFrameAndPlay(0, 10, false);
  action->step(kFrameDelta);
  EXPECT_EQ(action->getCurrentFrame(), 0);
}

}  // namespace action_timeline_test
