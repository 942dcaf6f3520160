// What a rig skeleton draws from its load: the bones of the file and of each
// skeleton made from it, the keys of its timelines, the event texts copied
// to keys, and the pages and regions of its atlas; and the one budget of the
// arrays that deform and draw order keys store.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "RigTestSupport.h"
#include "base/LoadAllowance.h"
#include "editor-support/rig/Event.h"
#include "editor-support/rig/SkeletonTimelines.h"
#include "platform/TempDir.h"

namespace rig_skeleton_load_allowance_test {

using kite::LoadAllowance;
using Kind = LoadAllowance::Kind;
using rig_test_support::LoadedSkeleton;

std::string repeat(int times, const std::function<std::string(int)>& item) {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i == 0 ? "" : ",") + item(i);
  return out;
}

// A root and `count - 1` bones under it.
std::string skeletonOfBones(int count) {
  return R"({"bones":[{"name":"root"})" + std::string(count > 1 ? "," : "") +
         repeat(count - 1, [](int i) { return R"({"name":"b)" + std::to_string(i) + R"(","parent":"root"})"; }) + "]}";
}

// A file at the bones budget loads, and its skeleton is made; one bone more
// refuses the file with a line naming it. A skeleton made inside a load
// draws its bones from it.
TEST(RigSkeletonLoadAllowance, BonesAreDrawnForTheFileAndForEachSkeleton) {
  const int budget = static_cast<int>(LoadAllowance::budget(Kind::BONES));
  kite::testing_support::TempDir dir;
  const std::string atBudget = dir.write("at/skeleton.json", skeletonOfBones(budget));
  const std::string past = dir.write("past/skeleton.json", skeletonOfBones(budget + 1));

  LoadedSkeleton loaded;
  rig::SkeletonData* data = rig::SkeletonJson::readSkeletonDataFile(loaded.reader, atBudget.c_str());
  ASSERT_NE(data, nullptr) << loaded.error();
  EXPECT_EQ(data->bonesCount, budget);
  rig::Skeleton* skeleton = rig::Skeleton::create(data);
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->bonesCount, budget);
  rig::Skeleton::dispose(skeleton);
  {
    LoadAllowance::Scope layout("layout.json");
    ASSERT_TRUE(LoadAllowance::draw(Kind::BONES, 1));
    EXPECT_EQ(rig::Skeleton::create(data), nullptr);
  }
  rig::SkeletonData::dispose(data);

  testing::internal::CaptureStdout();
  EXPECT_EQ(rig::SkeletonJson::readSkeletonDataFile(loaded.reader, past.c_str()), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(loaded.error(), "Skeleton bones pass the load's budget: " + past);
  EXPECT_NE(log.find(past + " refused: " + past + " passes the load's budget of 65536 bones"), std::string::npos)
      << log;
}

// Three rotate keys, two colour keys, four event keys and two draw order
// keys are eleven frames; the two event keys without a text of their own
// each copy the event's six bytes. One key past what the load has left
// refuses the file.
TEST(RigSkeletonLoadAllowance, KeysAndCopiedEventTextsAreDrawn) {
  const std::string json = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],
      "events":{"hit":{"string":"hello"}},
      "animations":{"run":{
        "bones":{"root":{"rotate":[{"time":0},{"time":1},{"time":2}]}},
        "slots":{"s":{"color":[{"time":0,"color":"ffffffff"},{"time":1,"color":"ff0000ff"}]}},
        "events":[{"time":0,"name":"hit"},{"time":1,"name":"hit","string":"own"},{"time":2,"name":"hit"},
                  {"time":3,"name":"hit","string":""}],
        "drawOrder":[{"time":0},{"time":1,"offsets":[]}]}}})";
  for (uint64_t left : {uint64_t{11}, uint64_t{10}}) {
    SCOPED_TRACE(left);
    LoadedSkeleton loaded;
    uint64_t frames = 0, bytes = 0;
    bool read = false;
    {
      LoadAllowance::Scope layout("layout.json");
      ASSERT_TRUE(LoadAllowance::draw(Kind::FRAMES, LoadAllowance::budget(Kind::FRAMES) - left));
      read = loaded.load(json.c_str());
      frames = LoadAllowance::drawn(Kind::FRAMES) - (LoadAllowance::budget(Kind::FRAMES) - left);
      bytes = LoadAllowance::drawn(Kind::BYTES);
    }
    if (left == 10) {
      EXPECT_FALSE(read);
      EXPECT_EQ(loaded.error(), "Skeleton keys pass the load's budget in animation: run");
      continue;
    }
    ASSERT_TRUE(read) << loaded.error();
    EXPECT_EQ(frames, 11u);
    EXPECT_EQ(bytes, 12u);
    auto* events = static_cast<rig::EventTimeline*>(
        rig::SkeletonData::findAnimation(loaded.data, "run")->timelines[3]);
    ASSERT_EQ(events->framesCount, 4);
    EXPECT_STREQ(events->events[0]->stringValue, "hello");
    EXPECT_STREQ(events->events[1]->stringValue, "own");
    EXPECT_STREQ(events->events[3]->stringValue, "");
  }
}

// Every draw order key that moves slots stores the order of all of them: a
// file's draw order and deform keys share one budget of 4,000,000 values.
TEST(RigSkeletonLoadAllowance, DrawOrderKeysShareTheDeformBudget) {
  const int slots = 2000;
  const auto skeleton = [&](int keys) {
    return R"({"bones":[{"name":"root"}],"slots":[)" +
           repeat(slots, [](int i) { return R"({"name":"s)" + std::to_string(i) + R"(","bone":"root"})"; }) +
           R"(],"animations":{"order":{"drawOrder":[)" +
           repeat(keys, [](int i) { return R"({"time":)" + std::to_string(i) + R"(,"offsets":[]})"; }) + "]}}}";
  };
  const int atBudget = rig::SkeletonJson::kMaxDeformFloats / slots;
  LoadedSkeleton loaded;
  ASSERT_TRUE(loaded.load(skeleton(atBudget).c_str())) << loaded.error();
  auto* order = static_cast<rig::DrawOrderTimeline*>(rig::SkeletonData::findAnimation(loaded.data, "order")->timelines[0]);
  EXPECT_EQ(order->framesCount, atBudget);

  LoadedSkeleton refused;
  EXPECT_FALSE(refused.load(skeleton(atBudget + 1).c_str()));
  EXPECT_EQ(refused.error(), "Deform and draw order keys ask for 4002000 values, over the budget of 4000000");
}

// The fixture atlas has one page and four regions: five values.
TEST(RigSkeletonLoadAllowance, AtlasPagesAndRegionsAreValues) {
  rig_test_support::FakePageTextures textures(64, 64);
  const std::string path = rig_test_support::dataPath("chain/skeleton.atlas");
  const uint64_t budget = LoadAllowance::budget(Kind::VALUES);
  for (uint64_t left : {uint64_t{5}, uint64_t{4}}) {
    SCOPED_TRACE(left);
    rig::Atlas* atlas = nullptr;
    uint64_t values = 0;
    {
      LoadAllowance::Scope layout("layout.json");
      ASSERT_TRUE(LoadAllowance::draw(Kind::VALUES, budget - left));
      atlas = rig::Atlas::createFromFile(path.c_str(), nullptr);
      values = LoadAllowance::drawn(Kind::VALUES) - (budget - left);
    }
    if (left == 4) {
      EXPECT_EQ(atlas, nullptr);
      continue;
    }
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(values, 5u);
    rig::Atlas::dispose(atlas);
  }
}

}  // namespace rig_skeleton_load_allowance_test
