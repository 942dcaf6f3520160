/*
 * Checks how rig skeleton JSON is read into SkeletonData through the LoadedSkeleton helper: the
 * fixture file, scaling, member name case, colour texts, animation durations, draw order and
 * deform keys, and the texts of failures. skeletonWith and animationWith build small skeleton
 * texts around a fixed set of bones and slots, and timelineOf fetches one timeline of a named
 * animation by index. Two kinds of failure are told apart. An error in the skeleton itself makes
 * load return false. An error inside one animation drops only that animation, and load still
 * succeeds while error() keeps the message. Deform keys draw on one float budget that refuses the
 * whole file once passed, and messages over 255 characters are cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor-support/rig/Animation.h"
#include "editor-support/rig/BoneData.h"
#include "editor-support/rig/BoneTimelines.h"
#include "editor-support/rig/BoundingBoxAttachment.h"
#include "editor-support/rig/Event.h"
#include "editor-support/rig/EventData.h"
#include "editor-support/rig/IkConstraintData.h"
#include "editor-support/rig/MeshAttachment.h"
#include "editor-support/rig/RegionAttachment.h"
#include "editor-support/rig/SkeletonTimelines.h"
#include "editor-support/rig/SkinnedMeshAttachment.h"
#include "editor-support/rig/Skin.h"
#include "editor-support/rig/SlotData.h"
#include "editor-support/rig/SlotTimelines.h"
#include "RigTestSupport.h"

namespace rig_skeleton_json_test {

using namespace rig;
using rig_test_support::LoadedSkeleton;

// A skeleton of two bones and four slots wrapped around extra members.
std::string skeletonWith(const std::string& extra) {
  // Slots s0 and s1 hang on root, and s2 and s3 hang on arm, so slot indices 0 to 3 and bone
  // indices 0 and 1 are fixed for every test that builds on this. The extra text is spliced after
  // a comma, so it must be one or more whole members. An empty extra leaves only bones and slots.
  return R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
             "slots": [{"name": "s0", "bone": "root"}, {"name": "s1", "bone": "root"},
                       {"name": "s2", "bone": "arm"}, {"name": "s3", "bone": "arm"}])" +
         (extra.empty() ? "" : ", " + extra) + "}";
}

std::string animationWith(const std::string& body) {
  // The body becomes the only animation, named "a". Messages that name an animation therefore end
  // in ": a".
  return skeletonWith(R"("animations": {"a": {)" + body + "}}");
}

template <typename T>
T* timelineOf(SkeletonData* data, const char* animation, int index = 0) {
  // Returns null when the animation is absent or the index is at or past timelinesCount. The
  // static_cast does not check the timeline's kind, so tests that depend on it assert the type
  // field.
  Animation* found = SkeletonData::findAnimation(data, animation);
  return found && index < found->timelinesCount ? static_cast<T*>(found->timelines[index]) : nullptr;
}

TEST(RigSkeletonJson, ReadsTheFixtureFile) {
  LoadedSkeleton loaded;
  // Passing null loads the fixture skeleton instead of a text, as the hash checked below shows.
  // The failure message is streamed so a broken fixture reports why.
  ASSERT_TRUE(loaded.load(nullptr)) << loaded.error();
  EXPECT_EQ(loaded.error(), "");
  SkeletonData* data = loaded.data;
  EXPECT_STREQ(data->hash, "chain-fixture");
  EXPECT_STREQ(data->version, "2.1.27");
  EXPECT_FLOAT_EQ(data->width, 120);

  ASSERT_EQ(data->bonesCount, 4);
  // The parent pointer of bone 2 is bone 1, so bones keep their file order and parents resolve to
  // those already read.
  EXPECT_EQ(data->bones[2]->parent, data->bones[1]);
  EXPECT_FLOAT_EQ(data->bones[2]->x, 50);
  EXPECT_FLOAT_EQ(data->bones[2]->length, 40);
  EXPECT_FLOAT_EQ(data->bones[0]->scaleX, 1);
  EXPECT_EQ(data->bones[0]->inheritRotation, 1);

  ASSERT_EQ(data->ikConstraintsCount, 1);
  IkConstraintData* reach = data->ikConstraints[0];
  ASSERT_EQ(reach->bonesCount, 2);
  EXPECT_EQ(reach->bones[1], data->bones[2]);
  EXPECT_EQ(reach->target, data->bones[3]);
  EXPECT_EQ(reach->bendDirection, 1);
  EXPECT_FLOAT_EQ(reach->mix, 1);

  ASSERT_EQ(data->slotsCount, 5);
  SlotData* arm = data->slots[1];
  EXPECT_FLOAT_EQ(arm->r, 1);
  EXPECT_FLOAT_EQ(arm->g, 0);
  // An alpha byte of 0x80 is 128, and channels are bytes divided by 255.
  EXPECT_FLOAT_EQ(arm->a, 128.0f / 255);
  EXPECT_EQ(data->slots[3]->attachmentName, nullptr);
  EXPECT_EQ(data->slots[3]->additiveBlending, 1);

  Skin* skin = data->defaultSkin;
  ASSERT_NE(skin, nullptr);
  auto* body = static_cast<RegionAttachment*>(Skin::getAttachment(skin, 0, "body"));
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->width, 20);
  // -10 is minus half of the width of 20.
  EXPECT_FLOAT_EQ(body->offset[0], -10);  // updateOffset ran
  // Keyed "cap" but drawn from the region "hat".
  auto* cap = static_cast<RegionAttachment*>(Skin::getAttachment(skin, 3, "cap"));
  ASSERT_NE(cap, nullptr);
  EXPECT_STREQ(cap->path, "hat");
  auto* hat = static_cast<RegionAttachment*>(Skin::getAttachment(skin, 3, "hat"));
  EXPECT_FLOAT_EQ(hat->width, 32);  // the default size
  // The renderer object is the atlas region found by the attachment's path, here "hat".
  EXPECT_STREQ(static_cast<AtlasRegion*>(hat->rendererObject)->name, "hat");

  auto* mesh = static_cast<MeshAttachment*>(Skin::getAttachment(skin, 1, "arm"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->verticesCount, 8);
  EXPECT_EQ(mesh->trianglesCount, 6);
  EXPECT_EQ(mesh->hullLength, 4);
  ASSERT_NE(mesh->uvs, nullptr);  // updateUVs ran: arm is at (32, 0) of the 64 pixel page
  // A u of 0.5 is the region's x of 32 over the 64 pixel page.
  EXPECT_FLOAT_EQ(mesh->uvs[0], 0.5f);
  EXPECT_FLOAT_EQ(mesh->uvs[1], 0.25f);

  auto* skinned = static_cast<SkinnedMeshAttachment*>(Skin::getAttachment(skin, 2, "skinned"));
  ASSERT_NE(skinned, nullptr);
  // The array holds a bone count for each vertex, then that many bone indices: 1 bone (0), 2 bones
  // (1, 2), 1 bone (3). That makes three vertices, 3 counts plus 4 indices gives 7 entries, and 6
  // uvs is two per vertex.
  const int bones[] = {1, 0, 2, 1, 2, 1, 3};
  ASSERT_EQ(skinned->bonesCount, 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(skinned->bones[i], bones[i]) << i;
  // There are three weight floats for each of the 4 bone entries, so 12. Index 5 is the third
  // float of the second entry, and index 9 is the first float of the fourth.
  ASSERT_EQ(skinned->weightsCount, 12);
  EXPECT_FLOAT_EQ(skinned->weights[0], 5);
  EXPECT_FLOAT_EQ(skinned->weights[5], 0.5f);
  EXPECT_FLOAT_EQ(skinned->weights[9], 10);
  EXPECT_EQ(skinned->uvsCount, 6);

  auto* box = static_cast<BoundingBoxAttachment*>(Skin::getAttachment(skin, 4, "box"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->verticesCount, 8);

  EventData* step = SkeletonData::findEvent(data, "step");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->intValue, 1);
  EXPECT_FLOAT_EQ(step->floatValue, 0.5f);
  EXPECT_STREQ(step->stringValue, "left");

  ASSERT_EQ(data->animationsCount, 2);
  Animation* walk = SkeletonData::findAnimation(data, "walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_FLOAT_EQ(walk->duration, 2);
  // slots 2, bones 5, ik 1, ffd 1, draw order, events
  EXPECT_EQ(walk->timelinesCount, 11);
  // The event timeline comes last, at index 10 of the 11 counted above.
  auto* events = static_cast<EventTimeline*>(walk->timelines[10]);
  ASSERT_EQ(events->type, TimelineEvent);
  // The key's own int of 7 overrides the event's default, while its float falls back to the
  // default.
  EXPECT_EQ(events->events[2]->intValue, 7);
  EXPECT_FLOAT_EQ(events->events[2]->floatValue, 0.5f);  // from the event's defaults
  EXPECT_STREQ(events->events[2]->stringValue, "right");
}

TEST(RigSkeletonJson, ScaleAppliesToLengthsAndPositionsOnly) {
  // Scale 0.5 multiplies lengths and positions, not scale factors.
  LoadedSkeleton loaded(0.5f);
  std::string json = R"({"bones": [{"name": "root", "x": 10, "length": 8, "scaleX": 3}],
      "slots": [{"name": "s", "bone": "root"}],
      "skins": {"default": {"s": {"body": {}}}},
      "animations": {"a": {"bones": {"root": {
          "translate": [{"time": 0, "x": 100}], "scale": [{"time": 0, "x": 2}]}}}}})";
  ASSERT_TRUE(loaded.load(json.c_str())) << loaded.error();
  // 10 times 0.5 is 5 and 8 times 0.5 is 4, while scaleX keeps its 3.
  EXPECT_FLOAT_EQ(loaded.data->bones[0]->x, 5);
  EXPECT_FLOAT_EQ(loaded.data->bones[0]->length, 4);
  EXPECT_FLOAT_EQ(loaded.data->bones[0]->scaleX, 3);
  auto* region = static_cast<RegionAttachment*>(Skin::getAttachment(loaded.data->defaultSkin, 0, "body"));
  // The region has no size of its own, so the default 32 is scaled to 16.
  EXPECT_FLOAT_EQ(region->width, 16);
  EXPECT_FLOAT_EQ(region->height, 16);
  // The timelines follow the order of the bone's keys: translate first, then scale. Frames are
  // time then x then y, so frames[1] is x and 100 times 0.5 gives 50.
  auto* translate = timelineOf<TranslateTimeline>(loaded.data, "a", 0);
  auto* scale = timelineOf<ScaleTimeline>(loaded.data, "a", 1);
  ASSERT_NE(scale, nullptr);
  EXPECT_FLOAT_EQ(translate->frames[1], 50);
  EXPECT_FLOAT_EQ(scale->frames[1], 2);
  EXPECT_FLOAT_EQ(scale->frames[2], 0);  // a scale key without "y" scales by 0
}

TEST(RigSkeletonJson, MemberNamesIgnoreCaseButKindsDoNot) {
  LoadedSkeleton loaded;
  // "BONES" and "ROTATION" are matched whatever their case, but the bone timeline kind "Rotate" is
  // not.
  std::string json = R"({"BONES": [{"name": "root", "ROTATION": 45}],
      "animations": {"bad": {"bones": {"root": {"Rotate": [{"time": 0}]}}}}})";
  ASSERT_TRUE(loaded.load(json.c_str()));
  EXPECT_FLOAT_EQ(loaded.data->bones[0]->rotation, 45);
  // The animation with the bad kind is dropped while the skeleton still loads and keeps the
  // message.
  EXPECT_EQ(loaded.data->animationsCount, 0);
  EXPECT_EQ(loaded.error(), "Invalid timeline type for a bone: Rotate");
}

TEST(RigSkeletonJson, ColourTexts) {
  LoadedSkeleton loaded;
  std::string json = R"({"bones": [{"name": "root"}], "slots": [
      {"name": "a", "bone": "root", "color": "ff000080"},
      {"name": "b", "bone": "root", "color": "ff0000"},
      {"name": "c", "bone": "root", "color": "zz00ff00"}]})";
  // Eight hex digits give r, g, b and a. Slot b has only six digits and gets -1 in every channel.
  // Slot c's bad pair "zz" makes only r -1, and the rest parse, giving g 0, b 1 and a 0.
  ASSERT_TRUE(loaded.load(json.c_str()));
  SlotData** slots = loaded.data->slots;
  EXPECT_FLOAT_EQ(slots[0]->a, 128.0f / 255);
  for (float channel : {slots[1]->r, slots[1]->g, slots[1]->b, slots[1]->a}) EXPECT_FLOAT_EQ(channel, -1);
  EXPECT_FLOAT_EQ(slots[2]->r, -1);
  EXPECT_FLOAT_EQ(slots[2]->b, 1);
}

TEST(RigSkeletonJson, DurationIsTheLatestKey) {
  LoadedSkeleton loaded;
  // The duration is the largest key time, 1.25, not the number of keys.
  std::string json = animationWith(R"("bones": {"arm": {"rotate": [{"time": 0}, {"time": 0.5}, {"time": 1.25}]}})");
  ASSERT_TRUE(loaded.load(json.c_str()));
  EXPECT_FLOAT_EQ(SkeletonData::findAnimation(loaded.data, "a")->duration, 1.25f);
}

TEST(RigSkeletonJson, DrawOrderOffsets) {
  // Each offset moves a slot from its setup index by that amount. In the first case s2 at index 2
  // with -2 lands at index 0, and the others fill the gaps in order: {2, 0, 1, 3}. An empty
  // offsets list still stores the setup order.
  struct Case {
    const char* offsets;
    int order[4];
  } cases[] = {
      {R"([{"slot": "s2", "offset": -2}])", {2, 0, 1, 3}},
      {R"([{"slot": "s0", "offset": 3}])", {1, 2, 3, 0}},
      {R"([{"slot": "s0", "offset": 1}, {"slot": "s1", "offset": -1}])", {1, 0, 2, 3}},
      {R"([])", {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    LoadedSkeleton loaded;
    std::string json = animationWith(std::string(R"("drawOrder": [{"time": 0, "offsets": )") + c.offsets +
                                     R"(}, {"time": 1}])");
    ASSERT_TRUE(loaded.load(json.c_str())) << c.offsets;
    auto* timeline = timelineOf<DrawOrderTimeline>(loaded.data, "a");
    ASSERT_NE(timeline, nullptr) << c.offsets << loaded.error();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(timeline->drawOrders[0][i], c.order[i]) << c.offsets;
    // The second key has no offsets member, so it stores no array.
    EXPECT_EQ(timeline->drawOrders[1], nullptr);
  }
}

TEST(RigSkeletonJson, DeformKeysHoldAbsoluteMeshVertices) {
  LoadedSkeleton loaded;
  ASSERT_TRUE(loaded.load(nullptr));
  // Index 8 follows the 2 slot, 5 bone and 1 IK timelines of walk.
  auto* ffd = timelineOf<FfdTimeline>(loaded.data, "walk", 8);
  ASSERT_NE(ffd, nullptr);
  ASSERT_EQ(ffd->type, TimelineFfd);
  ASSERT_EQ(ffd->frameVerticesCount, 8);
  // Each key stores the mesh's whole vertex array with its offsets applied, not the values written
  // in the file. The keys differ only at indices 2 and 3.
  const float first[] = {0, 0, 10, 0, 10, 10, 0, 10};
  const float second[] = {0, 0, 15, 5, 10, 10, 0, 10};
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(ffd->frameVertices[0][i], first[i]) << i;
    EXPECT_FLOAT_EQ(ffd->frameVertices[1][i], second[i]) << i;
  }
}

// Failures of the skeleton itself: no data, and the message.
TEST(RigSkeletonJson, SkeletonErrorsFailTheRead) {
  // Every case here must make load return false. Messages are matched as prefixes, so the JSON
  // parse failure may add detail after "Invalid skeleton JSON: ".
  struct Case {
    std::string json;
    const char* message;
  } cases[] = {
      {"{\"bones\": [", "Invalid skeleton JSON: "},
      {R"({"bones": [{"name": "arm", "parent": "root"}, {"name": "root"}]})", "Parent bone not found: root"},
      {R"({"slots": []})", "Missing required member: bones"},
      {R"({"bones": [{"x": 1}]})", "Missing required member: name"},
      {skeletonWith(R"("ik": [{"name": "k", "bones": ["root", "leg"], "target": "arm"}])"), "IK bone not found: leg"},
      {skeletonWith(R"("ik": [{"name": "k", "bones": ["root"], "target": "tail"}])"), "Target bone not found: tail"},
      {skeletonWith(R"("ik": [{"name": "k", "target": "arm"}])"), "Missing required member: bones"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "leg"}]})", "Slot bone not found: leg"},
      {skeletonWith(R"("skins": {"default": {"s0": {"a": {"type": "sprite"}}}})"), "Unknown attachment type: sprite"},
      {skeletonWith(R"("skins": {"default": {"s0": {"a": {"path": "nowhere"}}}})"), "Region not found: nowhere"},
      {skeletonWith(R"("skins": {"default": {"s0": {"arm": {"type": "mesh", "triangles": [], "uvs": []}}}})"),
       "Missing required member: vertices"},
      {skeletonWith(R"("skins": {"default": {"s0": {"arm": {"type": "mesh", "vertices": [0, 0, 1, 1],
           "triangles": [0, 1, 2], "uvs": [0, 0, 1, 1]}}}})"),
       "Mesh triangle index out of range: arm"},
      {skeletonWith(R"("skins": {"default": {"s0": {"arm": {"type": "mesh", "vertices": [0, 0, 1, 1],
           "triangles": [0, 1, 1], "uvs": [0, 0]}}}})"),
       "Mesh uvs do not match its vertices: arm"},
      {skeletonWith(R"("skins": {"default": {"s0": {"skinned": {"type": "skinnedmesh",
           "vertices": [1, 5, 0, 0, 1], "triangles": [0, 0, 0], "uvs": [0, 0]}}}})"),
       "Skinned mesh bone index out of range: skinned"},
      {skeletonWith(R"("skins": {"default": {"s0": {"skinned": {"type": "skinnedmesh",
           "vertices": [2, 0, 0, 0, 1], "triangles": [0, 0, 0], "uvs": [0, 0]}}}})"),
       "Invalid skinned mesh vertices: skinned"},
      {skeletonWith(R"("skins": {"default": {"s0": {"skinned": {"type": "skinnedmesh",
           "vertices": [1, 0, 0, 0, 1], "triangles": [0, 0, 0], "uvs": [0, 0, 1, 1]}}}})"),
       "Mesh uvs do not match its vertices: skinned"},
  };
  for (const Case& c : cases) {
    LoadedSkeleton loaded;
    EXPECT_FALSE(loaded.load(c.json.c_str())) << c.json;
    // rfind at position 0 returning 0 means the error begins with the expected text. For example,
    // the mesh vertices [0, 0, 1, 1] are two vertices, so triangle index 2 is out of range. The
    // skinned [2, 0, 0, 0, 1] claims two bones but carries floats for only one.
    EXPECT_EQ(loaded.error().rfind(c.message, 0), 0u) << loaded.error() << " / " << c.message;
  }
}

// Failures inside one animation: that animation is dropped, the rest loads.
TEST(RigSkeletonJson, AnimationErrorsDropOnlyThatAnimation) {
  // A three-vertex mesh "arm" and an event "e" give the deform and event cases real targets. The
  // trailing comma lets the animations member follow.
  const std::string mesh = R"("skins": {"default": {"s0": {"arm": {"type": "mesh",
      "vertices": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2], "uvs": [0, 0, 1, 0, 1, 1]}}}},
      "events": {"e": {}}, )";
  // In the deform cases, an offset of 4 plus 3 values reaches 7, past the mesh's 6 floats. In the
  // draw order cases, a slot listed after a higher one, or one landing on an index already taken,
  // is refused as well as one moved outside 0 to 3.
  struct Case {
    std::string body;
    const char* message;
  } cases[] = {
      {R"("slots": {"nope": {"color": [{"time": 0, "color": "ffffffff"}]}})", "Slot not found: nope"},
      {R"("slots": {"s0": {"tint": [{"time": 0}]}})", "Invalid timeline type for a slot: tint"},
      {R"("slots": {"s0": {"color": [{"time": 0}]}})", "Missing required member: color"},
      {R"("slots": {"s0": {"attachment": [{"time": 0}]}})", "Missing required member: name"},
      {R"("bones": {"leg": {"rotate": [{"time": 0}]}})", "Bone not found: leg"},
      {R"("bones": {"arm": {"rotate": []}})", "Timeline without keys in animation: a"},
      {R"("bones": {"arm": {"rotate": [{"time": 0, "curve": [0.5, 0.5]}, {"time": 1}]}})",
       "Curve needs four numbers in animation: a"},
      {R"("ik": {"missing": [{"time": 0}]})", "IK constraint not found: missing"},
      {R"("ffd": {"other": {"s0": {"arm": [{"time": 0}]}}})", "Skin not found: other"},
      {R"("ffd": {"default": {"s0": {"leg": [{"time": 0}]}}})", "Attachment not found: leg"},
      {R"("ffd": {"default": {"s0": {"arm": [{"time": 0, "offset": 4, "vertices": [1, 2, 3]}]}}})",
       "Deform vertices out of range: arm"},
      {R"("ffd": {"default": {"s0": {"arm": [{"time": 0, "offset": -1, "vertices": [1]}]}}})",
       "Deform vertices out of range: arm"},
      {R"("drawOrder": [{"time": 0, "offsets": [{"slot": "tail", "offset": 1}]}])", "Slot not found: tail"},
      {R"("drawOrder": [{"time": 0, "offsets": [{"slot": "s1", "offset": 3}]}])",
       "Invalid draw order offset for slot: s1"},
      {R"("drawOrder": [{"time": 0, "offsets": [{"slot": "s0", "offset": -1}]}])",
       "Invalid draw order offset for slot: s0"},
      {R"("drawOrder": [{"time": 0, "offsets": [{"slot": "s2", "offset": 0}, {"slot": "s1", "offset": 0}]}])",
       "Invalid draw order offset for slot: s1"},
      {R"("drawOrder": [{"time": 0, "offsets": [{"slot": "s0", "offset": 1}, {"slot": "s1", "offset": 0}]}])",
       "Invalid draw order offset for slot: s1"},
      {R"("events": [{"time": 0, "name": "boom"}])", "Event not found: boom"},
      {R"("events": [{"time": 0}])", "Missing required member: name"},
  };
  for (const Case& c : cases) {
    LoadedSkeleton loaded;
    // The broken animation sits between two good ones, so the test shows that reading goes on past
    // it in both directions.
    std::string json = skeletonWith(mesh + R"("animations": {"first": {"bones": {"arm": {"rotate": [{"time": 0}]}}},
        "broken": {)" + c.body + R"(}, "last": {}})");
    ASSERT_TRUE(loaded.load(json.c_str())) << c.body << loaded.error();
    // Only "first" and "last" remain of the three.
    EXPECT_EQ(loaded.data->animationsCount, 2) << c.body;
    EXPECT_NE(SkeletonData::findAnimation(loaded.data, "first"), nullptr);
    EXPECT_NE(SkeletonData::findAnimation(loaded.data, "last"), nullptr);
    EXPECT_EQ(SkeletonData::findAnimation(loaded.data, "broken"), nullptr);
    // Messages naming the animation name the broken one.
    std::string expected = c.message;
    // Messages written with the name "a" get it replaced by "broken": "Timeline without keys in
    // animation: a" becomes "Timeline without keys in animation: broken". Every message is longer
    // than two characters, so the compare stays in range.
    if (expected.compare(expected.size() - 2, 2, " a") == 0) expected.replace(expected.size() - 1, 1, "broken");
    EXPECT_EQ(loaded.error(), expected) << c.body;
  }
}

// 10,000 deform keys of a 200,000-float mesh took 7.8 GB and 83 s: every
// key stores the mesh's whole vertex array. A file's deform keys may store
// 4,000,000 floats in all; one more and the file is refused whole.
TEST(RigSkeletonJson, DeformKeysPastTheBudgetRefuseTheFile) {
  // 4,000,000 over 2000 floats a key gives 2000 keys, exactly the budget.
  const int budget = 4000000;
  const int bigFloats = 2000;
  // Builds a mesh of `floats` zeros for both vertices and uvs with no triangles, drawn from the
  // region "arm".
  const auto mesh = [](const std::string& name, int floats) {
    std::string zeros = "0";
    for (int i = 1; i < floats; ++i) zeros += ",0";
    return "\"" + name + R"(": {"type": "mesh", "path": "arm", "vertices": [)" + zeros + R"(], "triangles": [], "uvs": [)" + zeros +
           "]}";
  };
  // The first key is at time 0 and every later one at time 1, so `count` keys are made.
  const auto keys = [](const std::string& name, int count) {
    std::string list = R"({"time": 0})";
    for (int i = 1; i < count; ++i) list += R"(, {"time": 1})";
    return "\"" + name + "\": [" + list + "]";
  };
  const std::string skins = R"("skins": {"default": {"s0": {)" + mesh("big", bigFloats) + ", " + mesh("one", 1) + "}}}";
  const std::string atBudget = keys("big", budget / bigFloats);
  const std::string animations = R"("animations": {"still": {}, "deform": {"ffd": {"default": {"s0": {)";

  LoadedSkeleton loaded;
  // The five closing braces end the s0 object, the default skin, ffd, the deform animation and
  // animations.
  ASSERT_TRUE(loaded.load(skeletonWith(skins + ", " + animations + atBudget + "}}}}}").c_str())) << loaded.error();
  auto* ffd = timelineOf<FfdTimeline>(loaded.data, "deform");
  ASSERT_NE(ffd, nullptr);
  EXPECT_EQ(ffd->framesCount, budget / bigFloats);

  LoadedSkeleton refused;
  EXPECT_FALSE(refused.load(
      skeletonWith(skins + ", " + animations + atBudget + ", " + keys("one", 1) + "}}}}}").c_str()));
  EXPECT_EQ(refused.error(), "Deform keys ask for 4000001 floats, over the budget of 4000000");
}

TEST(RigSkeletonJson, DroppedAnimationIsLogged) {
  LoadedSkeleton loaded;
  std::string json = animationWith(R"("bones": {"leg": {"rotate": [{"time": 0}]}})");
  // The dropped animation is reported on stdout with its message and its name.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(loaded.load(json.c_str()));
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("Bone not found: leg"), std::string::npos) << output;
  EXPECT_NE(output.find(" a "), std::string::npos) << output;
}

TEST(RigSkeletonJson, UnreadableFile) {
  LoadedSkeleton loaded;
  // The reader is called directly on a path that does not exist, so the result is null and the
  // path is named in the error.
  SkeletonData* data = SkeletonJson::readSkeletonDataFile(loaded.reader, "no/such/skeleton.json");
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(loaded.error(), "Unable to read skeleton file: no/such/skeleton.json");
}

TEST(RigSkeletonJson, LongMessagesAreCut) {
  LoadedSkeleton loaded;
  // The 400-character parent name makes the message longer than the 255 characters kept, so it is
  // cut while its start survives.
  std::string name(400, 'n');
  std::string json = R"({"bones": [{"name": "root", "parent": ")" + name + R"("}]})";
  EXPECT_FALSE(loaded.load(json.c_str()));
  EXPECT_EQ(loaded.error().size(), 255u);
  EXPECT_EQ(loaded.error().rfind("Parent bone not found: nnn", 0), 0u);
}

}  // namespace rig_skeleton_json_test
