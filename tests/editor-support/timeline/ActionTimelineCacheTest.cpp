// Reading timelines from written .ksb files and JSON text: what each key
// frame reader makes of its table, what is cached under which name, and
// what files without a readable timeline give.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/LoadAllowance.h"
#include "editor-support/KsbTestSupport.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "editor-support/timeline/Frame.h"
#include "editor-support/timeline/Timeline.h"
#include "platform/TempDir.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"

namespace action_timeline_cache_test {

using editor::timeline::ActionTimeline;
using editor::timeline::ActionTimelineCache;
using editor::timeline::Frame;
using editor::timeline::Timeline;
using ksbwriter::KeyFrame;

// Each call returns the same shared instance, so actions cached under a path or name stay
// available to later requests and later tests in the same process.
ActionTimelineCache* cache() { return ActionTimelineCache::getInstance(); }

// The cache keeps every action for good: what a test caches goes after it,
// so that a later test reusing a name reads its own file.
class ActionTimelineCacheTest : public ::testing::Test {
  // Declared before _loadState, so it is constructed first and destroyed last, after the load
  // state has been put back.
  kite_test::DirectorEnder directorEnder;
 private:
  kite_test::LoadStateRestorer _loadState;
};

// The iterator-range constructor copies every byte, zero bytes included, so the string can serve
// as file content for TempDir::write without truncation.
std::string bytesOf(const ksbwriter::Document& document) {
  const std::vector<uint8_t> bytes = ksbwriter::write(document);
  return std::string(bytes.begin(), bytes.end());
}

// A document whose action has one timeline of `property` with `frames`.
ksbwriter::Document oneTimeline(const std::string& property, const std::vector<KeyFrame>& frames,
                                std::optional<float> speed = 1.0f, int duration = 30) {
  // The single-node tree only makes the document complete; every test using this helper inspects
  // the action and never the tree.
  ksbwriter::Document document = ksb_test::document(ksb_test::node("Node", "root"));
  ksbwriter::Action action;
  action.duration = duration;
  // Passing std::nullopt leaves the speed out of the written action, which the file-caching test
  // uses to show that a missing speed reads as 0.
  action.speed = speed;
  // Every timeline carries action tag 3, which the unknown-property case checks is kept even when
  // no frames are read.
  action.timelines.push_back(ksbwriter::Timeline{property, 3, frames});
  document.action = action;
  return document;
}

// Returns whatever the buffer entry point makes of the bytes, possibly null; onlyFrame and the
// callers check before use.
ActionTimeline* fromBytes(const ksbwriter::Document& document) {
  const std::vector<uint8_t> bytes = ksbwriter::write(document);
  return cache()->createActionWithFlatBuffersBuffer(bytes.data(), bytes.size());
}

// The only key frame of the only timeline.
template <typename FrameType>
FrameType* onlyFrame(ActionTimeline* action) {
  // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
  // void; a null action still fails the test and then falls through to return null.
  EXPECT_NE(action, nullptr);
  if (action == nullptr || action->getTimelines().size() != 1) return nullptr;
  Timeline* timeline = action->getTimelines().at(0);
  if (timeline->getFrames().size() != 1) return nullptr;
  // dynamic_cast yields null when the reader built another frame kind than FrameType, so a wrong
  // kind fails the caller's ASSERT_NE instead of being misread.
  return dynamic_cast<FrameType*>(timeline->getFrames().at(0));
}

TEST_F(ActionTimelineCacheTest, KeyFrameReadersTakeTheirValues) {
  // Only the last three components reach the Color3B checked below; the leading 128 is not part of
  // it.
  KeyFrame colour{4, false, flatbuffers::Color(128, 10, 20, 30), {}};
  auto* colourFrame = onlyFrame<editor::timeline::ColorFrame>(fromBytes(oneTimeline("CColor", {colour})));
  ASSERT_NE(colourFrame, nullptr);
  EXPECT_EQ(colourFrame->getColor(), kite::Color3B(10, 20, 30));
  EXPECT_EQ(colourFrame->getFrameIndex(), 4);
  EXPECT_FALSE(colourFrame->isTween());

  // The low 8 bits; its easing data is not read.
  KeyFrame alpha{0, true, 300, ksbwriter::Easing{25, std::vector<flatbuffers::Position>{{0.1f, 0.2f}}}};
  auto* alphaFrame = onlyFrame<editor::timeline::AlphaFrame>(fromBytes(oneTimeline("Alpha", {alpha})));
  ASSERT_NE(alphaFrame, nullptr);
  // 300 is 0x12C; keeping the low 8 bits leaves 0x2C, which is 44.
  EXPECT_EQ(alphaFrame->getAlpha(), 44);
  // The easing record is present but ignored for alpha, so the tween type stays Linear and no
  // parameters are set.
  EXPECT_EQ(alphaFrame->getTweenType(), kite::TweenType::Linear);
  EXPECT_TRUE(alphaFrame->getEasingParams().empty());

  KeyFrame eased{0, true, flatbuffers::Position(1, 2),
                 ksbwriter::Easing{25, std::vector<flatbuffers::Position>{{0.1f, 0.2f}, {0.3f, 0.4f}}}};
  auto* easedFrame = onlyFrame<editor::timeline::PositionFrame>(fromBytes(oneTimeline("Position", {eased})));
  ASSERT_NE(easedFrame, nullptr);
  // The stored easing type 25 comes through as the tween type's underlying value, and the two
  // points flatten into x, y, x, y order.
  EXPECT_EQ(static_cast<int>(easedFrame->getTweenType()), 25);
  EXPECT_EQ(easedFrame->getEasingParams(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(easedFrame->getPosition(), kite::Vec2(1, 2));

  KeyFrame untyped{0, true, flatbuffers::Scale(2, 3), ksbwriter::Easing{std::nullopt, std::nullopt}};
  auto* untypedFrame = onlyFrame<editor::timeline::ScaleFrame>(fromBytes(oneTimeline("Scale", {untyped})));
  ASSERT_NE(untypedFrame, nullptr);
  // An easing record with neither type nor points gives -1, unlike the alpha frame above, whose
  // easing is skipped and stays Linear.
  EXPECT_EQ(static_cast<int>(untypedFrame->getTweenType()), -1);
  EXPECT_TRUE(untypedFrame->getEasingParams().empty());
  EXPECT_EQ(untypedFrame->getScaleY(), 3.0f);

  // An empty text still produces a frame whose event is the empty string.
  KeyFrame emptyEvent{2, true, ksbwriter::EventText{""}, {}};
  auto* eventFrame = onlyFrame<editor::timeline::EventFrame>(fromBytes(oneTimeline("FrameEvent", {emptyEvent})));
  ASSERT_NE(eventFrame, nullptr);
  EXPECT_EQ(eventFrame->getEvent(), "");

  // The three fields map in order to the inner action type, the animation name and the single
  // frame index checked below.
  KeyFrame inner{7, true, ksbwriter::InnerAction{1, "walk", 3}, {}};
  auto* innerFrame = onlyFrame<editor::timeline::InnerActionFrame>(fromBytes(oneTimeline("ActionValue", {inner})));
  ASSERT_NE(innerFrame, nullptr);
  EXPECT_EQ(innerFrame->getInnerActionType(), editor::timeline::InnerActionFrame::InnerActionType::NoLoopAction);
  EXPECT_EQ(innerFrame->getAnimationName(), "walk");
  EXPECT_EQ(innerFrame->getSingleFrameIndex(), 3);
  EXPECT_TRUE(innerFrame->isEnterWithName());
}

TEST_F(ActionTimelineCacheTest, PropertiesChooseTheFrameKindOrNone) {
  // One two-float value serves several properties: RotationSkew reads it as skew x and y,
  // AnchorPoint as a point.
  KeyFrame pair{0, true, flatbuffers::Scale(0.25f, 0.75f), {}};
  auto* skew = onlyFrame<editor::timeline::RotationSkewFrame>(fromBytes(oneTimeline("RotationSkew", {pair})));
  ASSERT_NE(skew, nullptr);
  EXPECT_EQ(skew->getSkewY(), 0.75f);
  auto* anchor = onlyFrame<editor::timeline::AnchorPointFrame>(fromBytes(oneTimeline("AnchorPoint", {pair})));
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->getAnchorPoint(), kite::Vec2(0.25f, 0.75f));
  auto* visible =
      onlyFrame<editor::timeline::VisibleFrame>(fromBytes(oneTimeline("VisibleForFrame", {{0, true, false, {}}})));
  ASSERT_NE(visible, nullptr);
  EXPECT_FALSE(visible->isVisible());
  auto* zorder = onlyFrame<editor::timeline::ZOrderFrame>(fromBytes(oneTimeline("ZOrder", {{0, true, -4, {}}})));
  ASSERT_NE(zorder, nullptr);
  EXPECT_EQ(zorder->getZOrder(), -4);

  // An unknown property keeps its timeline without frames; a frame stored
  // in another field than the property reads is skipped; an empty property
  // drops the timeline.
  ActionTimeline* unknown = fromBytes(oneTimeline("Wobble", {pair}));
  // The timeline survives with its tag even though its property has no reader.
  ASSERT_EQ(unknown->getTimelines().size(), 1);
  EXPECT_EQ(unknown->getTimelines().at(0)->getFrames().size(), 0);
  EXPECT_EQ(unknown->getTimelines().at(0)->getActionTag(), 3);
  ActionTimeline* mismatched = fromBytes(oneTimeline("Position", {pair}));
  ASSERT_EQ(mismatched->getTimelines().size(), 1);
  EXPECT_EQ(mismatched->getTimelines().at(0)->getFrames().size(), 0);
  // With an empty property the timeline itself is gone, not just its frames.
  EXPECT_EQ(fromBytes(oneTimeline("", {pair}))->getTimelines().size(), 0);
}

TEST_F(ActionTimelineCacheTest, TextureNamesFollowTheResourceType) {
  // The contents are placeholders that no case parses; the cases differ only in which files exist
  // and in the resource type.
  kite::testing_support::TempDir files;
  const std::string image = files.write("pic.png", "not read");
  const std::string sheet = files.write("sheet.plist", "not read");
  struct Case {
    ksbwriter::Resource resource;
    std::string textureName;
  };
  // Type 0 is a file path kept only if that file exists; type 1 is a frame name kept only if its
  // sheet exists; type 2 gives an empty name even with both files present.
  const Case cases[] = {
      {{image, "", 0}, image},
      {{files / "missing.png", "", 0}, ""},
      {{"hero_1.png", sheet, 1}, "hero_1.png"},
      {{"hero_1.png", files / "missing.plist", 1}, ""},
      {{image, sheet, 2}, ""},
  };
  for (const Case& test : cases) {
    auto* frame = onlyFrame<editor::timeline::TextureFrame>(
        fromBytes(oneTimeline("FileData", {KeyFrame{0, true, test.resource, {}}})));
    // Streaming the path and type makes a failing case name itself in the output.
    ASSERT_NE(frame, nullptr) << test.resource.path;
    EXPECT_EQ(frame->getTextureName(), test.textureName)
        << test.resource.path << " type " << test.resource.resourceType;
  }
}

TEST_F(ActionTimelineCacheTest, RequestsCloneOneCachedActionReadOnceForEverySpellingOfTheFile) {
  kite::testing_support::TempDir files;
  // No stored speed and a duration of 12, so later reads of 12 can be told apart from the rewrite
  // with duration 20.
  ksbwriter::Document document =
      oneTimeline("Position", {{0, true, flatbuffers::Position(1, 1), {}}}, std::nullopt, 12);
  document.animations = {{"all", 0, 12}};
  const std::string path = files.write("anim.ksb", bytesOf(document));

  // The first request reads the file and caches the result under this path.
  ActionTimeline* first = cache()->createActionWithFlatBuffersFile(path);
  ASSERT_NE(first, nullptr);
  // The second request does not read the file.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  // A re-read of the deleted file would fail, so a non-null result here can only come from the
  // cache.
  ActionTimeline* second = cache()->createActionWithFlatBuffersFile(path);
  ASSERT_NE(second, nullptr);
  // Each request gets its own copy, down to separate timeline objects, rather than the cached
  // action itself.
  EXPECT_NE(first, second);
  EXPECT_NE(second, cache()->loadAnimationActionWithFlatBuffersFile(path));
  for (ActionTimeline* action : {first, second}) {
    EXPECT_EQ(action->getDuration(), 12);
    // Without a stored speed the animation stands still.
    EXPECT_EQ(action->getTimeSpeed(), 0.0f);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(action->getAnimationInfo("all").endIndex, 12);
    ASSERT_EQ(action->getTimelines().size(), 1);
  }
  EXPECT_NE(first->getTimelines().at(0), second->getTimelines().at(0));

  // Other spellings of the same file share its entry: the file, written
  // anew, is not read again.
  document.action->duration = 20;
  files.write("anim.ksb", bytesOf(document));
  // Both spellings add dot segments or doubled separators to the same directory; getting 12 rather
  // than 20 shows they resolve to the entry already cached.
  for (const std::string& spelling : {files.path() + "./anim.ksb", files.path() + "/.//anim.ksb"}) {
    ActionTimeline* otherForm = cache()->createActionWithFlatBuffersFile(spelling);
    ASSERT_NE(otherForm, nullptr) << spelling;
    EXPECT_EQ(otherForm->getDuration(), 12) << spelling;
  }
}

// The cached action must fit in what the load has left; each copy handed
// out draws its frames and named ranges. With 1,000 frames left, a file of
// 1,000 frames, or 999 and one range, is played; one more is refused with
// a line naming the file and the budget.
TEST_F(ActionTimelineCacheTest, ACopyDrawsItsFramesAndRangesAndTheCachedOneMustFit) {
  kite::testing_support::TempDir files;
  const struct {
    int frames;
    int ranges;
    bool loads;
  } cases[] = {{1000, 0, true}, {1001, 0, false}, {999, 1, true}, {999, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.ranges << " ranges");
    std::vector<KeyFrame> frames;
    for (int i = 0; i < c.frames; ++i) frames.push_back({i, true, flatbuffers::Position(1, 1), {}});
    ksbwriter::Document document = oneTimeline("Position", frames);
    for (int i = 0; i < c.ranges; ++i) document.animations.push_back({"range" + std::to_string(i), 0, 1});
    // A distinct file name per case keeps one case from being served the cache entry another case
    // made.
    const std::string path =
        files.write(std::to_string(c.frames) + "-" + std::to_string(c.ranges) + ".ksb", bytesOf(document));
    // The scope gives this case its own allowance; drawing all but 1,000 frames right after sets
    // the starting point.
    const kite::LoadAllowance::Scope load("screen");
    ASSERT_TRUE(kite::LoadAllowance::draw(kite::LoadAllowance::Kind::FRAMES,
                                          kite::LoadAllowance::budget(kite::LoadAllowance::Kind::FRAMES) - 1000));
    // Captured so the refusal message printed to stdout can be searched.
    testing::internal::CaptureStdout();
    ActionTimeline* action = cache()->createActionWithFlatBuffersFile(path);
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.loads) {
      ASSERT_NE(action, nullptr) << log;
      EXPECT_EQ(action->getTimelines().at(0)->getFrames().size(), c.frames);
      // A case that fits uses exactly what was left, so nothing remains.
      EXPECT_EQ(kite::LoadAllowance::remaining(kite::LoadAllowance::Kind::FRAMES), 0u);
    } else {
      EXPECT_EQ(action, nullptr);
      EXPECT_NE(log.find(path + " passes the load's budget of 524288 frames"), std::string::npos) << log;
    }
  }
}

// Key frames can share one text or list of easing points, so every copy
// of them counts as bytes, when the file is read and when a copy is handed
// out: four event texts of 10,000 letters and two easing points, read and
// copied once, need 80,032 bytes besides the file's own.
TEST_F(ActionTimelineCacheTest, TextsAndEasingPointsOfKeyFramesCountAsBytesForEveryCopy) {
  kite::testing_support::TempDir files;
  std::vector<KeyFrame> frames;
  for (int i = 0; i < 4; ++i) frames.push_back({i, true, ksbwriter::EventText{std::string(10000, 'e')}, {}});
  // Only the first frame carries easing points, so the two points count once per read or copy.
  frames[0].easing = ksbwriter::Easing{1, std::vector<flatbuffers::Position>{{0.1f, 0.2f}, {0.3f, 0.4f}}};
  const std::string bytes = bytesOf(oneTimeline("FrameEvent", frames));
  // 80,032 is 40,000 bytes of text when read plus 40,000 for the copy, and 16 bytes for the two
  // points (four floats of 4 bytes) at each stage, 32 in all.
  const uint64_t needed = bytes.size() + 80032;
  // Exactly the needed amount must load; one byte less must be refused.
  for (const uint64_t left : {needed, needed - 1}) {
    SCOPED_TRACE(left);
    // The amount left is part of the file name, so the second case cannot reuse the first case's
    // cache entry.
    const std::string path = files.write("events" + std::to_string(left) + ".ksb", bytes);
    const kite::LoadAllowance::Scope load("screen");
    ASSERT_TRUE(kite::LoadAllowance::draw(kite::LoadAllowance::Kind::BYTES,
                                          kite::LoadAllowance::budget(kite::LoadAllowance::Kind::BYTES) - left));
    testing::internal::CaptureStdout();
    ActionTimeline* action = cache()->createActionWithFlatBuffersFile(path);
    const std::string log = testing::internal::GetCapturedStdout();
    if (left == needed) {
      ASSERT_NE(action, nullptr) << log;
      EXPECT_EQ(action->getTimelines().at(0)->getFrames().size(), 4);
    } else {
      EXPECT_EQ(action, nullptr);
      // The message names the default byte budget, not the amount that was left for this case.
      const std::string budget = std::to_string(kite::LoadAllowance::defaultBudget(kite::LoadAllowance::Kind::BYTES));
      EXPECT_NE(log.find("budget of " + budget + " bytes read"), std::string::npos) << log;
    }
  }
}

TEST_F(ActionTimelineCacheTest, FilesWithoutAReadableTimelineGiveNullAndAreNotCached) {
  kite::testing_support::TempDir files;
  // A valid document without an action, bytes that are not a buffer at all, and a path with no
  // file each give null.
  const std::string noAction = files.write("still.ksb", bytesOf(ksb_test::document(ksb_test::node("Node", "root"))));
  const std::string garbage = files.write("garbage.ksb", "garbage bytes, not a buffer at all");
  for (const std::string& name : {noAction, garbage, files / "missing.ksb"}) {
    EXPECT_EQ(cache()->createActionWithFlatBuffersFile(name), nullptr) << name;
  }
  // Written later, the file is read then.
  files.write("still.ksb", bytesOf(oneTimeline("Alpha", {{0, true, 9, {}}})));
  // The earlier failure left no entry under this path, so the rewritten file is read and now
  // yields an action.
  EXPECT_NE(cache()->createActionWithFlatBuffersFile(noAction), nullptr);
}

TEST_F(ActionTimelineCacheTest, JsonActionsCarryDurationAndSpeedOnly) {
  struct Case {
    const char* name;
    const char* text;
    int duration;
    float speed;
  };
  // Timelines in the text are ignored; without a speed it reads as 1, and with no action or
  // unparsable text duration is 0 and speed 1, yet an action is still returned.
  const Case cases[] = {
      {"json-full", R"({"action": {"duration": 40, "speed": 0.5,
          "timelines": [{"frameType": "PositionFrame", "actionTag": 2, "frames": [{"frameIndex": 0}]}]}})",
       40, 0.5f},
      {"json-no-speed", R"({"action": {"duration": 8}})", 8, 1.0f},
      {"json-no-action", R"({"nodeTree": {}})", 0, 1.0f},
      {"json-broken", R"({"action": {"duration": 8, )", 0, 1.0f},
  };
  for (const Case& test : cases) {
    ActionTimeline* action = cache()->loadAnimationActionWithJsonContent(test.name, test.text);
    // Unlike the binary reader, the JSON loader returns an action even for broken text.
    ASSERT_NE(action, nullptr) << test.name;
    EXPECT_EQ(action->getDuration(), test.duration) << test.name;
    EXPECT_EQ(action->getTimeSpeed(), test.speed) << test.name;
    EXPECT_EQ(action->getTimelines().size(), 0) << test.name;
    // Cached: other content under the same name is not parsed.
    EXPECT_EQ(cache()->loadAnimationActionWithJsonContent(test.name, "{}"), action) << test.name;
  }
}

TEST_F(ActionTimelineCacheTest, CreateTimelineChoosesTheFormBySuffix) {
  kite::testing_support::TempDir files;
  const std::string ksb = bytesOf(oneTimeline("Alpha", {{0, true, 9, {}}}));
  const std::string json = R"({"action": {"duration": 5}})";
  struct Case {
    const char* name;
    const std::string* content;
    int duration;  // -1: null
  };
  // Suffixes are matched by exact case: .ksb, .json and .ExportJson are read, while .KSB and .txt
  // give null despite readable content, as does a .json file that does not exist.
  const Case cases[] = {
      {"screen.ksb", &ksb, 30}, {"screen.json", &json, 5}, {"screen.ExportJson", &json, 5},
      {"screen.KSB", &ksb, -1}, {"screen.txt", &json, -1}, {"gone.json", nullptr, -1},
  };
  kite::SceneLoader* loader = kite::SceneLoader::getInstance();
  for (const Case& test : cases) {
    // A null content means nothing is written, giving a path with no file.
    const std::string path = test.content != nullptr ? files.write(test.name, *test.content) : files / test.name;
    ActionTimeline* action = loader->createTimeline(path);
    EXPECT_EQ(action == nullptr ? -1 : action->getDuration(), test.duration) << test.name;
    if (action != nullptr) {
      // createTimeline hands out a new action on each call for the same path.
      EXPECT_NE(action, loader->createTimeline(path)) << test.name;
    }
  }
}

}  // namespace action_timeline_cache_test
