/*
 * Checks the rig AnimationState on a one-bone skeleton, covering completion and loop counts,
 * mixing between entries, and queued entries that wait for the one before. It also covers several
 * tracks, which events are reported, zero-length animations, and a listener that replaces the
 * entry while a notification is being delivered. Player owns the loaded skeleton, the state data
 * and the state, and disposes the state before its data. Its static listeners find the Player
 * through the state's rendererObject and append one line per notification to log, which tests
 * compare whole. step always updates and then applies, so bone values and log lines read after a
 * step reflect both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor-support/rig/Animation.h"
#include "editor-support/rig/AnimationState.h"
#include "editor-support/rig/AnimationStateData.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/Event.h"
#include "editor-support/rig/EventData.h"
#include "RigTestSupport.h"

namespace rig_animation_state_test {

using namespace rig;

// Rotations and positions are compared at this tolerance, except where a test loosens it.
constexpr float kTolerance = 1e-4f;

// Animations of one bone: "turn0", "turn30" and "turn90" hold a rotation for
// one second, "slide" moves x from 0 to 100 over one second, "beats" fires
// an event at 0.5, "many" fires 100 events at 0.5, "empty" lasts 0 seconds.
const char* const kSkeleton = R"({"bones": [{"name": "root"}], "events": {"beat": {}},
  "animations": {
    "turn0": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
    "turn30": {"bones": {"root": {"rotate": [{"time": 0, "angle": 30}, {"time": 1, "angle": 30}]}}},
    "turn90": {"bones": {"root": {"rotate": [{"time": 0, "angle": 90}, {"time": 1, "angle": 90}]}}},
    "slide": {"bones": {"root": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 100}]}}},
    "beats": {"events": [{"time": 0.5, "name": "beat"}, {"time": 1, "name": "beat"}]},
    "many": {"events": [{"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}, {"time": 0.5, "name": "beat"}]},
    "empty": {}
  }})";

// Plays animations of kSkeleton and records every notification as
// "who track type animation [extra]".
struct Player {
  rig_test_support::LoadedSkeleton loaded;
  AnimationStateData* stateData = nullptr;
  AnimationState* state = nullptr;
  std::vector<std::string> log;
  // Called after recording, to let a test react to a notification.
  std::function<void(const std::string&)> react;

  // The state is made from stateData, so the destructor disposes the state first.
  Player() {
    EXPECT_TRUE(loaded.load(kSkeleton)) << loaded.error();
    stateData = AnimationStateData::create(loaded.data);
    state = AnimationState::create(stateData);
    // The static listeners recover the Player from this pointer, so the Player must stay at one
    // address while the state lives.
    state->rendererObject = this;
    state->listener = &stateListener;
  }
  ~Player() {
    AnimationState::dispose(state);
    AnimationStateData::dispose(stateData);
  }

  Animation* animation(const char* name) const { return SkeletonData::findAnimation(loaded.data, name); }
  // loop is an int flag; 0 plays once.
  TrackEntry* set(const char* name, int loop = 0, int track = 0) {
    return AnimationState::setAnimation(state, track, animation(name), loop);
  }
  void step(float delta) {
    AnimationState::update(state, delta);
    AnimationState::apply(state, loaded.skeleton);
  }
  // The skeleton has a single bone, "root", at index 0.
  Bone* bone() const { return loaded.skeleton->bones[0]; }

  static void record(const char* who, AnimationState* state, int track, EventType type, Event* event, int loops) {
    auto* self = static_cast<Player*>(state->rendererObject);
    // Indexed by EventType, in the order start, end, complete, event.
    static const char* const kTypes[] = {"start", "end", "complete", "event"};
    // The name is the track's current entry at notification time, or "-" when the track is empty;
    // on end it still names the ending animation.
    TrackEntry* current = AnimationState::getCurrent(state, track);
    std::string line = std::string(who) + " " + std::to_string(track) + " " + kTypes[type] + " " +
                       (current ? current->animation->name : "-");
    // Only complete lines carry the loop count.
    if (type == EventComplete) line += " " + std::to_string(loops);
    if (event) line += std::string(" ") + event->data->name;
    self->log.push_back(line);
    // react runs after the line is logged, so a replacement it makes logs after the line that
    // caused it.
    if (self->react) self->react(line);
  }
  static void stateListener(AnimationState* state, int track, EventType type, Event* event, int loops) {
    record("state", state, track, type, event, loops);
  }
  static void entryListener(AnimationState* state, int track, EventType type, Event* event, int loops) {
    record("entry", state, track, type, event, loops);
  }
};

using Log = std::vector<std::string>;

TEST(RigAnimationState, NonLoopingEntryCompletesThenClears) {
  Player player;
  player.set("slide");
  // At 0.8 seconds slide has only started.
  player.step(0.4f);
  player.step(0.4f);
  EXPECT_EQ(player.log, (Log{"state 0 start slide"}));
  player.step(0.4f);  // time 1.2, posed at 1.0
  EXPECT_NEAR(player.bone()->x, 100, kTolerance);
  // At 1.2 seconds the entry completes once with the pose held at its end, but it stays current
  // until the next update.
  EXPECT_EQ(player.log.back(), "state 0 complete slide 1");
  player.step(0.4f);
  EXPECT_EQ(player.log.back(), "state 0 end slide");
  // The end notification clears the track, and no second complete is logged: three lines in all.
  EXPECT_EQ(AnimationState::getCurrent(player.state, 0), nullptr);
  EXPECT_EQ(player.log.size(), 3u);
}

TEST(RigAnimationState, LoopingEntryCountsItsLoops) {
  Player player;
  player.set("slide", 1);
  // At 2.4 seconds two loops are done, and the pose is 0.4 into the third: x = 40.
  for (int i = 0; i < 6; ++i) player.step(0.4f);  // 0.4 ... 2.4
  EXPECT_EQ(player.log, (Log{"state 0 start slide", "state 0 complete slide 1", "state 0 complete slide 2"}));
  EXPECT_NEAR(player.bone()->x, 40, 1e-3f);
}

TEST(RigAnimationState, WithoutMixTheOldEntryEndsAtOnce) {
  Player player;
  TrackEntry* first = player.set("turn30", 1);
  first->listener = &Player::entryListener;
  player.step(0.1f);
  player.set("turn90", 1);
  // The old entry's end reaches its own listener before the state's, and both come before the new
  // start.
  EXPECT_EQ(player.log, (Log{"state 0 start turn30", "entry 0 end turn30", "state 0 end turn30",
                             "state 0 start turn90"}));
  // With no mix set, the new entry keeps no previous entry.
  EXPECT_EQ(AnimationState::getCurrent(player.state, 0)->previous, nullptr);
  player.step(0.1f);
  EXPECT_NEAR(player.bone()->rotation, 90, kTolerance);
}

TEST(RigAnimationState, MixFadesInOverTheMixDuration) {
  Player player;
  // A mix is set for one direction only; the reverse pair reads 0.
  AnimationStateData::setMix(player.stateData, player.animation("turn0"), player.animation("turn90"), 0.2f);
  EXPECT_FLOAT_EQ(AnimationStateData::getMix(player.stateData, player.animation("turn90"), player.animation("turn0")), 0);
  player.set("turn0", 1);
  player.step(0.1f);
  TrackEntry* entry = player.set("turn90", 1);
  EXPECT_FLOAT_EQ(entry->mixDuration, 0.2f);
  ASSERT_NE(entry->previous, nullptr);
  struct Step {
    float delta, rotation;
  } steps[] = {{0, 0}, {0.05f, 22.5f}, {0.05f, 45}, {0.05f, 67.5f}, {0.05f, 90}};
  for (const Step& s : steps) {
    player.step(s.delta);
    EXPECT_NEAR(player.bone()->rotation, s.rotation, 1e-3f) << entry->mixTime;
  }
  // Fully faded in: the old entry is gone.
  EXPECT_EQ(entry->previous, nullptr);
}

TEST(RigAnimationState, ReplacingAFadeLessThanHalfDoneFadesFromTheOlderEntry) {
  struct Case {
    float fadeTime;
    const char* fadesFrom;
  } cases[] = {{0.05f, "turn0"}, {0.15f, "turn30"}};
  for (const Case& c : cases) {
    Player player;
    AnimationStateData::setMix(player.stateData, player.animation("turn0"), player.animation("turn30"), 0.2f);
    AnimationStateData::setMix(player.stateData, player.animation("turn30"), player.animation("turn90"), 0.2f);
    player.set("turn0", 1);
    player.step(0.1f);
    player.set("turn30", 1);
    player.step(c.fadeTime);
    TrackEntry* entry = player.set("turn90", 1);
    ASSERT_NE(entry->previous, nullptr);
    EXPECT_STREQ(entry->previous->animation->name, c.fadesFrom) << c.fadeTime;
    // Only one entry is kept to fade from.
    EXPECT_EQ(entry->previous->previous, nullptr);
    player.step(0.1f);
  }
}

TEST(RigAnimationState, QueuedEntryStartsWhenThePreviousEnds) {
  Player player;
  player.set("slide");
  TrackEntry* queued = AnimationState::addAnimation(player.state, 0, player.animation("turn90"), 0, 0);
  // A delay of 0 on a queued entry becomes the duration of the entry before it, here 1 second.
  EXPECT_FLOAT_EQ(queued->delay, 1);
  for (int i = 0; i < 3; ++i) player.step(0.4f);
  // At 1.2 seconds slide has completed but is still current.
  EXPECT_EQ(AnimationState::getCurrent(player.state, 0)->animation, player.animation("slide"));
  player.step(0.4f);
  EXPECT_EQ(AnimationState::getCurrent(player.state, 0), queued);
  // The fourth step starts the queued entry, which has played 0.2 by then and is already posed at
  // 90.
  EXPECT_NEAR(queued->time, 0.2f, kTolerance);
  EXPECT_NEAR(player.bone()->rotation, 90, kTolerance);
  EXPECT_EQ(player.log, (Log{"state 0 start slide", "state 0 complete slide 1", "state 0 end slide",
                             "state 0 start turn90"}));
  // On an empty track a queued entry starts at once.
  AnimationState::addAnimation(player.state, 1, player.animation("turn0"), 1, 0);
  // On an empty track the start is reported during addAnimation itself, before any step.
  EXPECT_EQ(player.log.back(), "state 1 start turn0");
}

TEST(RigAnimationState, TracksGrowToTheIndexUsed) {
  Player player;
  player.set("turn30", 1, 3);
  // Setting track 3 grows the list to 4 tracks; the ones in between stay empty.
  EXPECT_EQ(player.state->tracksCount, 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(AnimationState::getCurrent(player.state, i), nullptr);
  // An index past the count reads as null, and clearing it is harmless.
  EXPECT_EQ(AnimationState::getCurrent(player.state, 7), nullptr);
  AnimationState::clearTrack(player.state, 7);
  // A higher track overrides a lower one.
  player.set("turn90", 1, 1);
  player.step(0.1f);
  // Track 3's 30 degrees win over track 1's 90.
  EXPECT_NEAR(player.bone()->rotation, 30, kTolerance);
}

TEST(RigAnimationState, EventsOfTheFadingEntryAreNotReported) {
  Player player;
  AnimationStateData::setMix(player.stateData, player.animation("beats"), player.animation("turn0"), 1);
  player.set("beats", 1);
  player.step(0.4f);
  player.set("turn0", 1);
  player.log.clear();
  // The fading entry runs from 0.4 to 0.8 and passes its 0.5 key, but nothing is logged.
  player.step(0.4f);  // the fading entry passes its key at 0.5
  EXPECT_EQ(player.log, Log{});
}

TEST(RigAnimationState, EveryEventOfOneApplyIsReported) {
  Player player;
  player.set("many");
  // Clearing the log drops the start line, so indexes count from the first event.
  player.log.clear();
  // All 100 events share the time 0.5, and one 0.6 step passes them all and the end of the
  // animation.
  player.step(0.6f);
  ASSERT_EQ(player.log.size(), 101u);
  EXPECT_EQ(player.log[99], "state 0 event many beat");
  // The complete comes after every event of the same apply.
  EXPECT_EQ(player.log[100], "state 0 complete many 1");
}

TEST(RigAnimationState, ZeroLengthAnimations) {
  Player player;
  player.set("empty", 1);
  // Track 0 loops and track 1 plays once, both on an animation of zero length.
  player.set("empty", 0, 1);
  player.step(0.1f);
  player.step(0.1f);
  // Only the non-looping track completes and ends; the looping one logs nothing after its start.
  EXPECT_EQ(player.log, (Log{"state 0 start empty", "state 1 start empty", "state 1 complete empty 1",
                             "state 1 end empty"}));
}

TEST(RigAnimationState, ListenerReplacingTheEntryStopsItsNotifications) {
  Player player;
  player.set("turn0", 1);
  // turn30 is queued to follow turn0 with a delay of 0.2.
  TrackEntry* queued = AnimationState::addAnimation(player.state, 0, player.animation("turn30"), 1, 0.2f);
  queued->listener = &Player::entryListener;
  player.react = [&](const std::string& line) {
    if (line == "entry 0 start turn30") player.set("turn90", 1);
  };
  player.step(0.1f);
  player.step(0.2f);
  player.step(0.1f);  // played 0.3 at the last apply: the queued entry starts
  EXPECT_EQ(player.log, (Log{"state 0 start turn0", "state 0 end turn0", "entry 0 start turn30",
                             "entry 0 end turn30", "state 0 end turn30", "state 0 start turn90"}));

  // Replaced on its first event: the other 99 events are not reported.
  player.set("many");
  player.log.clear();
  // The first event replaces the entry while the other events of the same apply are still pending.
  player.react = [&](const std::string& line) {
    if (line.find(" event ") != std::string::npos) player.set("turn0", 1);
  };
  player.step(0.6f);
  // Only one event is logged, and "many" ends without completing, followed by turn0's start.
  EXPECT_EQ(player.log, (Log{"state 0 event many beat", "state 0 end many", "state 0 start turn0"}));
}

}  // namespace rig_animation_state_test
