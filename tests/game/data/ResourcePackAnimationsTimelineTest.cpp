// The animated node trees of the pack, loaded and played the way each stage
// object, effect and popup plays them: their children and ranges, and the
// events and ends each play call reaches with a fixed frame clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ZQActionTimeLine.h"
#include "game/data/AnimationPackTestSupport.h"
#include "2d/Sprite.h"
#include "base/Node.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/Frame.h"
#include "renderer/Texture2D.h"

namespace resource_pack_animations_timeline_test {

using editor::timeline::ActionTimeline;
using editor::timeline::EventFrame;

constexpr float kFrameDelta = 1.0f / 60.0f;

std::string armaturePath(const std::string& name) { return "KiteRes/Armatures/" + name + ".ksb"; }

class ResourcePackAnimationsTimelineTest : public animation_pack_test_support::AnimationPackTest {};

// The children each object shows by name; one per animation, named like it.
TEST_F(ResourcePackAnimationsTimelineTest, ChildrenAreTheNamedRangesAndShowTheirPictures) {
  const struct {
    const char* file;
    std::vector<std::string> children;  // empty: one child, any name
  } files[] = {
      {"PeaShooterArmatures", {"line_stand_1", "line_attack_1", "line_stand_2", "line_attack_2"}},
      {"RabbitArmatures", {"line_stand", "line_jump", "line_attack"}},
      {"CloudArmatures", {"line_attack"}},
      {"RainArmatures", {"line_move", "line_drop"}},
      {"BookArmatures", {"open", "close"}},
      {"FireFlowerArmatures", {"line_attack"}},
      {"GoldCoinArmatures", {"line_stand"}},
      {"fairy03skill02", {"fairy03skill02_bullet", "fairy03skill02_boom"}},
      {"fairy02skill01", {}},
      {"GoArmatures", {}},
      {"BoxArmatures", {}},
      {"DialogArrows", {}},
  };
  for (const auto& expected : files) {
    SCOPED_TRACE(expected.file);
    kite::Node* root = kite::SceneLoader::getInstance()->createNode(armaturePath(expected.file));
    ASSERT_NE(root, nullptr);
    ZQActionTimeLine* timeline = ZQActionTimeLine::createForFile(armaturePath(expected.file));
    ASSERT_NE(timeline, nullptr);
    EXPECT_FLOAT_EQ(timeline->getTimeSpeed(), 1.0f);
    std::vector<std::string> names;
    for (kite::Node* child : root->getChildren()) {
      const std::string& name = child->getName();
      names.push_back(name);
      ASSERT_TRUE(timeline->isAnimationInfoExists(name)) << name;
      const auto range = timeline->getAnimationInfo(name);
      EXPECT_LE(0, range.startIndex) << name;
      EXPECT_LT(range.startIndex, range.endIndex) << name;
      EXPECT_LE(range.endIndex, timeline->getDuration()) << name;
      // Each child shows its own picture from the pack.
      ASSERT_EQ(child->getChildrenCount(), 1) << name;
      auto* sprite = dynamic_cast<kite::Sprite*>(child->getChildren().at(0));
      ASSERT_NE(sprite, nullptr) << name;
      ASSERT_NE(sprite->getTexture(), nullptr) << name;
      EXPECT_GT(sprite->getTexture()->getPixelsWide(), 0) << name;
    }
    if (expected.children.empty()) {
      EXPECT_EQ(names.size(), 1u);
    } else {
      EXPECT_EQ(names, expected.children);
    }
  }
}

// One object's play call on a freshly loaded tree.
struct PlayCall {
  const char* what;
  const char* file;
  // The object's own calls after the timeline runs on the tree.
  std::function<void(ActionTimeline*)> start;
  // A range that must lie inside the window the calls play (empty: none).
  const char* range;
  int windowEnd;
  // Events of the first pass, sorted.
  std::vector<std::string> events;
  bool loops;
  // Built with the loader's timeline rather than the game's own class.
  bool loaderTimeline = false;
};

std::function<void(ActionTimeline*)> playThenWindow(const char* name, int end, bool loop) {
  return [name, end, loop](ActionTimeline* t) {
    t->play(name, false);
    t->gotoFrameAndPlay(0, end, loop);
  };
}

std::function<void(ActionTimeline*)> fromStart(bool loop) {
  return [loop](ActionTimeline* t) { t->gotoFrameAndPlay(0, loop); };
}

// The ranges each object plays: every listed event fires inside its window
// on the first pass, that pass reaches the last-frame callback, and looping
// calls go round again while the others stop.
TEST_F(ResourcePackAnimationsTimelineTest, EachObjectsPlayCallFiresItsEventsAndEndsOrLoops) {
  const PlayCall calls[] = {
      {"pea shooter attack", "PeaShooterArmatures", playThenWindow("line_attack_1", 90, false), "line_attack_1", 90,
       {"attack1", "attack2"}, false},
      {"cannon attack", "PeaShooterArmatures", playThenWindow("line_attack_2", 90, false), "line_attack_2", 90,
       {"attack1", "attack2"}, false},
      {"pea shooter stand", "PeaShooterArmatures", [](ActionTimeline* t) { t->play("line_stand_1", true); }, "", 0,
       {}, true},
      {"cannon stand", "PeaShooterArmatures", [](ActionTimeline* t) { t->play("line_stand_2", true); }, "", 0, {},
       true},
      {"rabbit stand", "RabbitArmatures",
       [](ActionTimeline* t) {
         t->gotoFrameAndPlay(0, false);
         t->play("line_stand", true);
       },
       "", 0, {}, true},
      {"rabbit hop", "RabbitArmatures", playThenWindow("line_jump", 36, false), "line_jump", 36, {}, false},
      {"rabbit attack", "RabbitArmatures", playThenWindow("line_attack", 42, false), "line_attack", 42, {}, false},
      {"first gust", "CloudArmatures", fromStart(false), "", 0, {"start", "start"}, false, true},
      {"later gust", "CloudArmatures", playThenWindow("line_attack", 105, false), "line_attack", 105,
       {"start", "start"}, false, true},
      {"falling drop", "RainArmatures", playThenWindow("line_move", 2, true), "line_move", 2, {}, true},
      {"splash", "RainArmatures",
       [](ActionTimeline* t) {
         t->gotoFrameAndPlay(0, 36, false);
         t->play("line_drop", true);
       },
       "line_drop", 36, {}, true},
      {"book opens", "BookArmatures", playThenWindow("open", 50, false), "open", 50, {}, false},
      {"book closes", "BookArmatures", playThenWindow("close", 30, false), "close", 30, {}, false},
      {"fire", "FireFlowerArmatures", playThenWindow("line_attack", 60, true), "line_attack", 60, {}, true},
      {"coin shine", "GoldCoinArmatures", playThenWindow("line_stand", 36, false), "line_stand", 36, {}, false},
      {"card flight", "fairy03skill02", playThenWindow("fairy03skill02_bullet", 2, true), "fairy03skill02_bullet", 2,
       {}, true},
      {"card explosion", "fairy03skill02", [](ActionTimeline* t) { t->play("fairy03skill02_boom", true); }, "", 0, {},
       true},
      {"strike effect", "fairy02skill01", fromStart(false), "", 0, {}, false, true},
      {"go arrow", "GoArmatures", fromStart(true), "", 0, {}, true},
      {"box highlight", "BoxArmatures", fromStart(true), "", 0, {}, true},
      {"dialogue arrows", "DialogArrows", fromStart(true), "", 0, {}, true},
  };
  for (const PlayCall& call : calls) {
    SCOPED_TRACE(call.what);
    const std::string path = armaturePath(call.file);
    kite::Node* root = kite::SceneLoader::getInstance()->createNode(path);
    ASSERT_NE(root, nullptr);
    ActionTimeline* timeline = call.loaderTimeline
                                   ? kite::SceneLoader::getInstance()->createTimeline(path)
                                   : static_cast<ActionTimeline*>(ZQActionTimeLine::createForFile(path));
    ASSERT_NE(timeline, nullptr);
    if (*call.range != '\0') {
      ASSERT_TRUE(timeline->isAnimationInfoExists(call.range));
      EXPECT_LE(timeline->getAnimationInfo(call.range).endIndex, call.windowEnd) << call.range;
    }

    int lastFrames = 0;
    std::vector<std::string> events;
    timeline->setFrameEventCallFunc([&](editor::timeline::Frame* frame) {
      auto* event = dynamic_cast<EventFrame*>(frame);
      if (event != nullptr && lastFrames == 0) events.push_back(event->getEvent());
    });
    timeline->setLastFrameCallFunc([&lastFrames] { ++lastFrames; });
    root->runAction(timeline);
    call.start(timeline);

    // Two passes and a little more; a loop drops back to its start frame
    // (a finite pass may step back by one from its overshoot, never further).
    const int first = timeline->getStartFrame(), last = timeline->getEndFrame();
    bool wrapped = false;
    int previous = timeline->getCurrentFrame();
    std::string seen;
    for (int step = 0; step < 2 * (last - first + 1) + 3; ++step) {
      timeline->step(kFrameDelta);
      const int frame = timeline->getCurrentFrame();
      wrapped = wrapped || (frame < previous && frame <= first);
      previous = frame;
      seen += std::to_string(frame) + " ";
    }
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, call.events);
    EXPECT_GE(lastFrames, 1);
    EXPECT_EQ(timeline->isPlaying(), call.loops);
    EXPECT_EQ(wrapped, call.loops) << seen;
    root->stopAllActions();
  }
}

}  // namespace resource_pack_animations_timeline_test
