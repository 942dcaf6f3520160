/*
 * Checks the rig runtime's skeleton pose. PoseFixture builds bone, slot, IK constraint and skin
 * data by hand, then makes a Skeleton from it. The tests then call Skeleton::updateWorldTransform
 * and read bone world matrices, flips, IK rotations, bone cache levels, slot setup state and
 * attachment world vertices. Each case makes its own fixture, so no state carries from one case to
 * the next. The fixture's destructor disposes the skeleton, and then either the built SkeletonData
 * or, if build was never called, each loose item it collected. One test loads a long chain from
 * JSON through the test support loader instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RigTestSupport.h"
#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/BoneData.h"
#include "editor-support/rig/IkConstraint.h"
#include "editor-support/rig/IkConstraintData.h"
#include "editor-support/rig/MeshAttachment.h"
#include "editor-support/rig/RegionAttachment.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonData.h"
#include "editor-support/rig/SkinnedMeshAttachment.h"
#include "editor-support/rig/Skin.h"
#include "editor-support/rig/Slot.h"
#include "editor-support/rig/SlotData.h"

namespace rig_skeleton_pose_test {

using namespace rig;

// Absolute tolerance for float world values: turns such as 90 degrees give cosines that are near
// zero but not exactly zero, so exact compares would fail.
constexpr float kTolerance = 1e-4f;

// Copies the pointers into an array from allocateArray so a data struct can hold a raw array with
// a separate count. The fixture never frees the array itself; it is left to the struct that
// receives it.
template <typename T>
T** toArray(const std::vector<T*>& items) {
  T** array = allocateArray<T*>(static_cast<int>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) array[i] = items[i];
  return array;
}

// Builds skeleton data by hand and owns it with the skeleton made from it.
struct PoseFixture {
  // Bones in the order they were added. build keeps this order, so tests reach a bone's data by
  // index, e.g. after addChain bones[2] is b2.
  std::vector<BoneData*> bones;
  std::vector<SlotData*> slots;
  std::vector<IkConstraintData*> constraints;
  std::vector<Skin*> skins;
  // Stays null until build runs; the destructor uses it to choose how to dispose.
  SkeletonData* data = nullptr;
  Skeleton* skeleton = nullptr;

  // The skeleton is disposed first, before the data it was created from.
  ~PoseFixture() {
    Skeleton::dispose(skeleton);
    // Once built, SkeletonData holds the arrays of every bone, slot, constraint and skin, so only
    // it is disposed. Without a build, each collected item is disposed one by one.
    if (data) {
      SkeletonData::dispose(data);
    } else {
      for (BoneData* bone : bones) BoneData::dispose(bone);
      for (SlotData* slot : slots) SlotData::dispose(slot);
      for (IkConstraintData* constraint : constraints) IkConstraintData::dispose(constraint);
      for (Skin* skin : skins) Skin::dispose(skin);
    }
  }

  // Linear search by name over the bones added so far. A null name (a root's parent) or an unknown
  // name gives nullptr, and with duplicate names the first one wins.
  BoneData* findData(const char* name) const {
    for (BoneData* bone : bones) {
      if (name && std::string(bone->name) == name) return bone;
    }
    return nullptr;
  }

  // The parent is found by name among bones already added, so parents must be added before
  // children; an unknown parent name quietly makes a root bone. Rotation is in degrees, as the
  // 90-degree cases show.
  BoneData* addBone(const char* name, const char* parent, float x, float y, float rotation = 0,
                    float length = 0) {
    BoneData* bone = BoneData::create(name, findData(parent));
    bone->x = x;
    bone->y = y;
    bone->rotation = rotation;
    bone->length = length;
    bones.push_back(bone);
    return bone;
  }

  // With no attachment name the slot starts empty, as the glove slot does in
  // SetupPoseSlotsAndSkins.
  SlotData* addSlot(const char* name, const char* bone, const char* attachmentName = nullptr) {
    SlotData* slot = SlotData::create(name, findData(bone));
    SlotData::setAttachmentName(slot, attachmentName);
    slots.push_back(slot);
    return slot;
  }

  // Every constraint is named "ik". Chain bones are looked up in the order given, and a missing
  // name leaves a null entry. The defaults are bend direction 1 and full mix.
  IkConstraintData* addConstraint(std::vector<const char*> boneNames, const char* target,
                                  int bendDirection = 1, float mix = 1) {
    IkConstraintData* constraint = IkConstraintData::create("ik");
    std::vector<BoneData*> chain;
    for (const char* name : boneNames) chain.push_back(findData(name));
    constraint->bonesCount = static_cast<int>(chain.size());
    constraint->bones = toArray(chain);
    constraint->target = findData(target);
    constraint->bendDirection = bendDirection;
    constraint->mix = mix;
    constraints.push_back(constraint);
    return constraint;
  }

  // Call this once, after all add* calls; items added later are not seen by the skeleton. A skin
  // named "default" becomes the default skin, and if several share that name the last one wins.
  Skeleton* build() {
    data = SkeletonData::create();
    data->bonesCount = static_cast<int>(bones.size());
    data->bones = toArray(bones);
    data->slotsCount = static_cast<int>(slots.size());
    data->slots = toArray(slots);
    data->ikConstraintsCount = static_cast<int>(constraints.size());
    data->ikConstraints = toArray(constraints);
    data->skinsCount = static_cast<int>(skins.size());
    data->skins = toArray(skins);
    for (Skin* skin : skins) {
      if (std::string(skin->name) == "default") data->defaultSkin = skin;
    }
    skeleton = Skeleton::create(data);
    return skeleton;
  }

  // Valid only after build; looks the bone up by name in the built skeleton.
  Bone* bone(const char* name) const { return Skeleton::findBone(skeleton, name); }
};

// root at (10, 20) turned 90 degrees with scale 2; b1 turned another 90 with
// scaleX 0.5; b2 with scaleX 3.
void addChain(PoseFixture& fixture) {
  // Root's world matrix is (m00 0, m01 -2, m10 2, m11 0). b1's local (5, 0) then maps to (10 + 0,
  // 20 + 10) = (10, 30). b1 at world rotation 180 with scale (1, 2) gives m00 -1 and m11 -2, and
  // b2's local (4, 0) lands at (6, 30).
  BoneData* root = fixture.addBone("root", nullptr, 10, 20, 90);
  root->scaleX = 2;
  root->scaleY = 2;
  BoneData* b1 = fixture.addBone("b1", "root", 5, 0, 90);
  b1->scaleX = 0.5f;
  BoneData* b2 = fixture.addBone("b2", "b1", 4, 0, 0);
  b2->scaleX = 3;
}

// Expected world values, in the order expectPose compares them; flips are compared exactly.
struct WorldPose {
  float worldX, worldY, m00, m01, m10, m11;
  int flipX, flipY;
};

void expectPose(const Bone* bone, const WorldPose& expected) {
  // Names the bone in any failure, since one test checks several bones.
  SCOPED_TRACE(bone->data->name);
  EXPECT_NEAR(bone->worldX, expected.worldX, kTolerance);
  EXPECT_NEAR(bone->worldY, expected.worldY, kTolerance);
  EXPECT_NEAR(bone->m00, expected.m00, kTolerance);
  EXPECT_NEAR(bone->m01, expected.m01, kTolerance);
  EXPECT_NEAR(bone->m10, expected.m10, kTolerance);
  EXPECT_NEAR(bone->m11, expected.m11, kTolerance);
  EXPECT_EQ(bone->worldFlipX, expected.flipX);
  EXPECT_EQ(bone->worldFlipY, expected.flipY);
}

// Bone names cached at one level, in cache order. The level must be below boneCacheCount; nothing
// here checks it.
std::vector<std::string> levelNames(const Skeleton* skeleton, int level) {
  std::vector<std::string> names;
  for (int i = 0; i < skeleton->boneCacheCounts[level]; ++i) {
    names.push_back(skeleton->boneCache[level][i]->data->name);
  }
  return names;
}

// root, then upper (length 10) at its origin, lower (length 10) at the end of
// upper, tip at the end of lower, and a target bone under root.
void addArm(PoseFixture& fixture, float targetX, float targetY) {
  // With every rotation 0, upper spans (0, 0) to (10, 0), lower spans (10, 0) to (20, 0), and tip
  // sits at (20, 0).
  fixture.addBone("root", nullptr, 0, 0);
  fixture.addBone("upper", "root", 0, 0, 0, 10);
  fixture.addBone("lower", "upper", 10, 0, 0, 10);
  fixture.addBone("tip", "lower", 10, 0);
  fixture.addBone("target", "root", targetX, targetY);
}


// b2 is always at (6, 30) with world scaleX 3, because b1's world scaleX is 1. Dropping rotation
// inheritance removes b1's 180, so m00 becomes +3. Dropping scale inheritance leaves scaleY 1
// instead of b1's 2.
TEST(RigSkeletonPose, ChainInheritsRotationAndScaleAsFlagged) {
  struct Case {
    int inheritRotation, inheritScale;
    float worldRotation, worldScaleX, worldScaleY;
    WorldPose pose;
  };
  // b1 ends at world rotation 180 with world scale (1, 2).
  const Case cases[] = {
      {1, 1, 180, 3, 2, {6, 30, -3, 0, 0, -2, 0, 0}},
      {0, 1, 0, 3, 2, {6, 30, 3, 0, 0, 2, 0, 0}},
      {1, 0, 180, 3, 1, {6, 30, -3, 0, 0, -1, 0, 0}},
      {0, 0, 0, 3, 1, {6, 30, 3, 0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inheritRotation " << c.inheritRotation
                                    << " inheritScale " << c.inheritScale);
    PoseFixture fixture;
    addChain(fixture);
    // b2's data is edited before build, so the skeleton is created with these flags.
    fixture.bones[2]->inheritRotation = c.inheritRotation;
    fixture.bones[2]->inheritScale = c.inheritScale;
    Skeleton* skeleton = fixture.build();
    Skeleton::updateWorldTransform(skeleton);

    expectPose(fixture.bone("root"), {10, 20, 0, -2, 2, 0, 0, 0});
    expectPose(fixture.bone("b1"), {10, 30, -1, 0, 0, -2, 0, 0});
    Bone* b2 = fixture.bone("b2");
    EXPECT_NEAR(b2->worldRotation, c.worldRotation, kTolerance);
    EXPECT_NEAR(b2->worldScaleX, c.worldScaleX, kTolerance);
    EXPECT_NEAR(b2->worldScaleY, c.worldScaleY, kTolerance);
    expectPose(b2, c.pose);
  }
}

// A skeleton flip mirrors every bone and sets its world flip. For flipX, root moves to (-10, 20)
// and its m01 becomes 2. A flip on b1 alone negates b1's m00 to 1, so b2's local (4, 0) lands at
// 10 + 4 = 14, and b2 inherits worldFlipX, giving m00 -3.
TEST(RigSkeletonPose, FlipsMirrorTheChain) {
  struct Case {
    const char* name;
    int skeletonFlipX, skeletonFlipY, b1FlipX;
    WorldPose root, b1, b2;
  };
  const Case cases[] = {
      {"none", 0, 0, 0,
       {10, 20, 0, -2, 2, 0, 0, 0}, {10, 30, -1, 0, 0, -2, 0, 0}, {6, 30, 3, 0, 0, 1, 0, 0}},
      {"skeleton flipX", 1, 0, 0,
       {-10, 20, 0, 2, 2, 0, 1, 0}, {-10, 30, 1, 0, 0, -2, 1, 0}, {-6, 30, -3, 0, 0, 1, 1, 0}},
      {"skeleton flipY", 0, 1, 0,
       {10, -20, 0, -2, -2, 0, 0, 1}, {10, -30, -1, 0, 0, 2, 0, 1}, {6, -30, 3, 0, 0, -1, 0, 1}},
      {"bone flipX", 0, 0, 1,
       {10, 20, 0, -2, 2, 0, 0, 0}, {10, 30, 1, 0, 0, -2, 1, 0}, {14, 30, -3, 0, 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoseFixture fixture;
    addChain(fixture);
    fixture.bones[1]->flipX = c.b1FlipX;
    // With no inherited rotation or scale, b2's matrix depends only on flips: m00 is 3 or -3, and
    // m11 is 1 or -1.
    fixture.bones[2]->inheritRotation = 0;
    fixture.bones[2]->inheritScale = 0;
    Skeleton* skeleton = fixture.build();
    // Flips are skeleton fields, set after build and before the world transform is computed.
    skeleton->flipX = c.skeletonFlipX;
    skeleton->flipY = c.skeletonFlipY;
    Skeleton::updateWorldTransform(skeleton);
    expectPose(fixture.bone("root"), c.root);
    expectPose(fixture.bone("b1"), c.b1);
    expectPose(fixture.bone("b2"), c.b2);
  }
}

TEST(RigSkeletonPose, WorldToLocalUsesTheDiagonalAsGiven) {
  PoseFixture fixture;
  addChain(fixture);
  Skeleton* skeleton = fixture.build();
  Skeleton::updateWorldTransform(skeleton);

  // Equal scales: a true round trip.
  float wx, wy, lx, ly;
  // Root maps local (3, 4) to (0*3 - 2*4 + 10, 2*3 + 0*4 + 20) = (2, 26).
  Bone::localToWorld(fixture.bone("root"), 3, 4, &wx, &wy);
  EXPECT_NEAR(wx, 2, kTolerance);
  EXPECT_NEAR(wy, 26, kTolerance);
  Bone::worldToLocal(fixture.bone("root"), wx, wy, &lx, &ly);
  EXPECT_NEAR(lx, 3, kTolerance);
  EXPECT_NEAR(ly, 4, kTolerance);

  // Unequal scales: m00 pairs with dx and m11 with dy, so (8, 26) under b1
  // (m00 -1, m11 -2) reads as (1, 4).
  Bone::worldToLocal(fixture.bone("b1"), 8, 26, &lx, &ly);
  EXPECT_NEAR(lx, 1, kTolerance);
  EXPECT_NEAR(ly, 4, kTolerance);

  // With one world flip the diagonal is negated first.
  skeleton->flipX = 1;
  Skeleton::updateWorldTransform(skeleton);
  // b1 now sits at (-10, 30) with m00 1 and m11 -2. Negated to -1 and 2 the determinant is -2, so
  // dx -2 and dy -4 give (-1, 4).
  Bone::worldToLocal(fixture.bone("b1"), -12, 26, &lx, &ly);
  EXPECT_NEAR(lx, -1, kTolerance);
  EXPECT_NEAR(ly, 4, kTolerance);
}

// There is one cache level per constraint plus level 0. A bone at level L > 0 is also listed at L
// - 1. In "nearest constraint wins", tip belongs to the second constraint (level 2) and so also
// appears at level 1, and it drops out of level 0. A one-bone chain on lower puts only lower and
// tip at level 1; upper stays only at level 0.
TEST(RigSkeletonPose, UpdateCacheLevels) {
  struct Case {
    const char* name;
    std::vector<std::vector<const char*>> chains;  // one constraint per chain, target "target"
    std::vector<std::vector<std::string>> levels;
  };
  const Case cases[] = {
      {"no constraint", {}, {{"root", "upper", "lower", "tip", "target"}}},
      {"two-bone chain",
       {{"upper", "lower"}},
       {{"root", "upper", "lower", "tip", "target"}, {"upper", "lower", "tip"}}},
      {"one-bone chain leaves its parent out",
       {{"lower"}},
       {{"root", "upper", "lower", "tip", "target"}, {"lower", "tip"}}},
      {"nearest constraint wins",
       {{"upper"}, {"tip"}},
       {{"root", "upper", "lower", "target"}, {"upper", "lower", "tip"}, {"tip"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoseFixture fixture;
    addArm(fixture, 10, 10);
    for (const auto& chain : c.chains) fixture.addConstraint(chain, "target");
    Skeleton* skeleton = fixture.build();
    // ASSERT rather than EXPECT, because the loop below indexes every expected level.
    ASSERT_EQ(skeleton->boneCacheCount, static_cast<int>(c.levels.size()));
    for (size_t level = 0; level < c.levels.size(); ++level) {
      EXPECT_EQ(levelNames(skeleton, static_cast<int>(level)), c.levels[level]) << "level " << level;
    }
  }
}

// The level a bone's walk up its ancestors finds, trying the constraints in
// order at each: i + 1 for the first constraint i whose chain (its last bone
// and that bone's ancestors up to its first) holds the bone or an ancestor.
int walkedLevel(const Skeleton* skeleton, const Bone* bone) {
  for (const Bone* current = bone; current; current = current->parent) {
    for (int i = 0; i < skeleton->ikConstraintsCount; ++i) {
      const IkConstraint* constraint = skeleton->ikConstraints[i];
      // A constraint with no bones or a null first bone cannot match anything.
      if (constraint->bonesCount < 1 || !constraint->bones[0]) continue;
      for (const Bone* link = constraint->bones[constraint->bonesCount - 1]; link; link = link->parent) {
        if (link == current) return i + 1;
        // Stops at the chain's first bone. If that bone is not an ancestor of the last, the walk
        // runs on up to the root.
        if (link == constraint->bones[0]) break;
      }
    }
  }
  // No constraint covers the bone or any ancestor, so it belongs only to level 0.
  return 0;
}

// A tree of 300 bones, each under an earlier one picked by a fixed
// sequence, with 120 constraints of one or two bones picked the same way
// (so chains overlap, nest, and often have a first bone that is not above
// the last): every bone sits in the levels its walk finds.
TEST(RigSkeletonPose, CacheLevelsAreThoseOfTheWalkUpTheAncestors) {
  PoseFixture fixture;
  std::vector<std::string> names;
  unsigned state = 12345;
  // A linear congruential step, using bits 8 and up modulo below, so the tree and constraints are
  // the same on every run.
  const auto next = [&state](unsigned below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  };
  for (int i = 0; i < 300; ++i) {
    names.push_back("b" + std::to_string(i));
    // The parent index is drawn from 0 to i - 1, so every parent already exists when addBone looks
    // it up.
    const char* parent = i == 0 ? nullptr : names[next(static_cast<unsigned>(i))].c_str();
    fixture.addBone(names.back().c_str(), parent, 1, 0);
  }
  for (int i = 0; i < 120; ++i) {
    const char* last = names[next(300)].c_str();
    // About one constraint in three has a single bone. The rest pair a separately drawn first bone
    // with the last bone, so the first bone need not be above the last.
    if (next(3) == 0) {
      fixture.addConstraint({last}, "b0");
    } else {
      fixture.addConstraint({names[next(300)].c_str(), last}, "b0");
    }
  }
  Skeleton* skeleton = fixture.build();
  // 120 constraints plus level 0.
  ASSERT_EQ(skeleton->boneCacheCount, 121);
  std::vector<std::vector<const Bone*>> expected(121);
  // Builds the expected cache from the walk: each bone goes at its walked level and, if that level
  // is above 0, one below it as well.
  for (int i = 0; i < skeleton->bonesCount; ++i) {
    const int level = walkedLevel(skeleton, skeleton->bones[i]);
    expected[static_cast<size_t>(level)].push_back(skeleton->bones[i]);
    if (level > 0) expected[static_cast<size_t>(level - 1)].push_back(skeleton->bones[i]);
  }
  for (int level = 0; level < 121; ++level) {
    std::vector<const Bone*> cached(skeleton->boneCache[level], skeleton->boneCache[level] + skeleton->boneCacheCounts[level]);
    std::vector<const Bone*> walked = expected[static_cast<size_t>(level)];
    // Each level lists its bones in bone order.
    std::sort(walked.begin(), walked.end(), [&](const Bone* a, const Bone* b) {
      // Orders bones by their position in skeleton->bones.
      return std::find(skeleton->bones, skeleton->bones + skeleton->bonesCount, a) <
             std::find(skeleton->bones, skeleton->bones + skeleton->bonesCount, b);
    });
    EXPECT_EQ(cached, walked) << "level " << level;
  }
}

// A chain of 2,000 bones read from a file, each the parent of the next, 3
// along its parent and turned by 0.5 degrees, and a bone named like an
// earlier one with a child: the file's chain poses as each bone composed
// with its parent, and a parent's name means the first bone of that name.
TEST(RigSkeletonPose, AChainFromAFilePosesBoneByBone) {
  const int count = 2000;
  // The first twin, at index 1 under b0 with x 100, comes before the chain. A second twin, with x
  // -100, comes after it, followed by child under the name "twin".
  std::string bones = R"({"name":"b0"},{"name":"twin","parent":"b0","x":100})";
  for (int i = 1; i < count; ++i) {
    bones += R"(,{"name":"b)" + std::to_string(i) + R"(","parent":"b)" + std::to_string(i - 1) +
             R"(","x":3,"rotation":0.5})";
  }
  bones += R"(,{"name":"twin","parent":"b0","x":-100},{"name":"child","parent":"twin","y":1})";
  rig_test_support::LoadedSkeleton loaded;
  ASSERT_TRUE(loaded.load((R"({"bones":[)" + bones + "]}").c_str())) << loaded.error();
  Skeleton* skeleton = loaded.skeleton;
  Skeleton::updateWorldTransform(skeleton);

  // Bone i sits 3 along its parent's world rotation of 0.5 * (i - 1) degrees, then adds its own
  // 0.5. For example, b1 sits at (3, 0) with rotation 0.5. The sum is kept in doubles, and the
  // 0.05 tolerance allows for the float pose drifting over 2000 compositions.
  double x = 0, y = 0, angle = 0;
  for (int i = 1; i < count; ++i) {
    const double radians = angle * 3.14159265358979 / 180;
    x += 3 * std::cos(radians);
    y += 3 * std::sin(radians);
    angle += 0.5;
    const Bone* bone = Skeleton::findBone(skeleton, ("b" + std::to_string(i)).c_str());
    ASSERT_NE(bone, nullptr);
    EXPECT_NEAR(bone->worldX, x, 0.05) << i;
    EXPECT_NEAR(bone->worldY, y, 0.05) << i;
    EXPECT_NEAR(bone->worldRotation, angle, 1e-3) << i;
  }
  const Bone* child = Skeleton::findBone(skeleton, "child");
  EXPECT_STREQ(child->parent->data->name, "twin");
  EXPECT_EQ(child->parent, skeleton->bones[1]);
  // child's y of 1 under the first twin at (100, 0), with no rotation, puts it at x 100; the
  // second twin would give -100.
  EXPECT_FLOAT_EQ(child->worldX, 100);
  EXPECT_EQ(Skeleton::findBone(skeleton, "twin"), skeleton->bones[1]);
}

// Arm starts at world (10, 0) with length 10, and a target at (10, 10) points straight up, so the
// tip is at (10, 10). At half mix the arm turns 45 degrees, putting the tip at (10 + 7.07, 7.07).
// A far target turns the arm without stretching it.
TEST(RigSkeletonPose, OneBoneIkTurnsTowardsTheTarget) {
  struct Case {
    const char* name;
    float rootRotation, targetX, targetY, mix;
    float rotationIK, tipX, tipY;
  };
  const Case cases[] = {
      {"straight up", 0, 10, 10, 1, 90, 10, 10},
      {"half mix", 0, 10, 10, 0.5f, 45, 17.071068f, 7.071068f},
      // The parent's world rotation of 90 is taken off.
      {"rotated parent", 90, 10, -10, 1, -90, 10, 10},
      {"far target", 0, 10, 1000, 1, 90, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoseFixture fixture;
    fixture.addBone("root", nullptr, 0, 0, c.rootRotation);
    fixture.addBone("arm", "root", 10, 0, 0, 10);
    fixture.addBone("tip", "arm", 10, 0);
    fixture.addBone("target", "root", c.targetX, c.targetY);
    fixture.addConstraint({"arm"}, "target", 1, c.mix);
    Skeleton* skeleton = fixture.build();
    Skeleton::updateWorldTransform(skeleton);
    Bone* arm = fixture.bone("arm");
    EXPECT_NEAR(arm->rotationIK, c.rotationIK, kTolerance);
    // The solver writes rotationIK and leaves the animated rotation untouched.
    EXPECT_EQ(arm->rotation, 0);  // the animated value is kept
    EXPECT_NEAR(fixture.bone("tip")->worldX, c.tipX, kTolerance);
    EXPECT_NEAR(fixture.bone("tip")->worldY, c.tipY, kTolerance);
  }
}

// Both bones are 10 long from the origin. Target (10, 10) with bend 1 gives upper 0 and lower 90;
// bend -1 gives upper 90 and lower -90. Target (0, 30) is beyond reach 20, so both bones point at
// it and the tip stops at (0, 20). With mix 0 the rotations stay 10 and 20, and the tip is 10*(cos
// 10, sin 10) + 10*(cos 30, sin 30) = (18.508, 6.736).
TEST(RigSkeletonPose, TwoBoneIkBendsTheChainTowardsTheTarget) {
  struct Case {
    const char* name;
    float rootRotation, rootScale, targetX, targetY;  // target in root space
    int bend;
    float mix, upperRotation, lowerRotation;
    float upperIK, lowerIK, tipX, tipY;  // tip in world space
  };
  const Case cases[] = {
      {"inside reach, bend positive", 0, 1, 10, 10, 1, 1, 0, 0, 0, 90, 10, 10},
      {"inside reach, bend negative", 0, 1, 10, 10, -1, 1, 0, 0, 90, -90, 10, 10},
      {"outside reach stretches towards it", 0, 1, 0, 30, 1, 1, 0, 0, 90, 0, 0, 20},
      {"half mix", 0, 1, 10, 10, 1, 0.5f, 0, 0, 0, 45, 17.071068f, 7.071068f},
      {"mix 0 keeps the animated rotations", 0, 1, 10, 10, 1, 0, 10, 20, 10, 20, 18.508332f,
       6.736482f},
      // 90 - (-100) = 190 is applied as -170.
      {"difference beyond 180 wraps", 0, 1, 0, 30, 1, 1, -100, 0, -270, 0, 0, 20},
      // Solved in the space of a rotated, scaled grandparent.
      {"rotated and scaled root", 90, 2, 10, 10, 1, 1, 0, 0, 0, 90, -20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoseFixture fixture;
    addArm(fixture, c.targetX, c.targetY);
    // bones[0], [1] and [2] are root, upper and lower, in addArm's order.
    fixture.bones[0]->rotation = c.rootRotation;
    fixture.bones[0]->scaleX = c.rootScale;
    fixture.bones[0]->scaleY = c.rootScale;
    fixture.bones[1]->rotation = c.upperRotation;
    fixture.bones[2]->rotation = c.lowerRotation;
    fixture.addConstraint({"upper", "lower"}, "target", c.bend, c.mix);
    Skeleton* skeleton = fixture.build();
    Skeleton::updateWorldTransform(skeleton);
    EXPECT_NEAR(fixture.bone("upper")->rotationIK, c.upperIK, kTolerance);
    EXPECT_NEAR(fixture.bone("lower")->rotationIK, c.lowerIK, kTolerance);
    EXPECT_NEAR(fixture.bone("tip")->worldX, c.tipX, kTolerance);
    EXPECT_NEAR(fixture.bone("tip")->worldY, c.tipY, kTolerance);
  }
}

TEST(RigSkeletonPose, TwoBoneIkSpecialPlacements) {
  {
    SCOPED_TRACE("child at the parent's origin turns alone");
    PoseFixture fixture;
    fixture.addBone("root", nullptr, 0, 0);
    fixture.addBone("upper", "root", 0, 0, 10, 10);
    // lower starts at upper's origin, so the target's direction decides only lower's rotation.
    // upper keeps 10, and lower adds 35 to reach world 45, putting the tip at 10*(cos 45, sin 45).
    fixture.addBone("lower", "upper", 0, 0, 0, 10);
    fixture.addBone("tip", "lower", 10, 0);
    fixture.addBone("target", "root", 10, 10);
    fixture.addConstraint({"upper", "lower"}, "target");
    Skeleton::updateWorldTransform(fixture.build());
    EXPECT_NEAR(fixture.bone("upper")->rotationIK, 10, kTolerance);
    EXPECT_NEAR(fixture.bone("lower")->rotationIK, 35, kTolerance);
    EXPECT_NEAR(fixture.bone("tip")->worldX, 7.071068f, kTolerance);
    EXPECT_NEAR(fixture.bone("tip")->worldY, 7.071068f, kTolerance);
  }
  {
    // mid turns 90 at upper's origin and holds lower at (10, 0) of upper, so
    // lower's solved rotation is corrected by mid's world rotation.
    SCOPED_TRACE("child under an intermediate bone");
    PoseFixture fixture;
    fixture.addBone("root", nullptr, 0, 0);
    fixture.addBone("upper", "root", 0, 0, 0, 10);
    fixture.addBone("mid", "upper", 0, 0, 90);
    fixture.addBone("lower", "mid", 0, -10, 0, 10);
    fixture.addBone("tip", "lower", 10, 0);
    fixture.addBone("target", "root", 10, 10);
    fixture.addConstraint({"upper", "lower"}, "target");
    Skeleton::updateWorldTransform(fixture.build());
    // lower's world rotation is mid's 90 plus rotationIK 0. That is the same bend as the plain
    // arm's lower at 90, so the tip again lands at (10, 10).
    EXPECT_NEAR(fixture.bone("upper")->rotationIK, 0, kTolerance);
    EXPECT_NEAR(fixture.bone("lower")->rotationIK, 0, kTolerance);
    EXPECT_NEAR(fixture.bone("tip")->worldX, 10, kTolerance);
    EXPECT_NEAR(fixture.bone("tip")->worldY, 10, kTolerance);
  }
}

// The constraint is created against the built skeleton from data the skeleton does not hold. So
// the test disposes the constraint, its data and stray itself; the fixture would not.
TEST(RigSkeletonPose, ConstraintWithMissingBonesDoesNothing) {
  PoseFixture fixture;
  addArm(fixture, 10, 10);
  Skeleton* skeleton = fixture.build();
  // Names that the skeleton lacks leave none in the constraint.
  BoneData* stray = BoneData::create("stray", nullptr);
  IkConstraintData* data = IkConstraintData::create("ik");
  data->bonesCount = 2;
  data->bones = allocateArray<BoneData*>(2);
  data->bones[0] = fixture.bones[1];
  data->bones[1] = stray;
  data->target = stray;
  // Bone data is mapped to the skeleton's bones, and data the skeleton lacks becomes null.
  IkConstraint* constraint = IkConstraint::create(data, skeleton);
  EXPECT_EQ(constraint->bones[0], fixture.bone("upper"));
  EXPECT_EQ(constraint->bones[1], nullptr);
  EXPECT_EQ(constraint->target, nullptr);
  Skeleton::updateWorldTransform(skeleton);
  // With the second bone and the target null, apply leaves upper's rotationIK at 0.
  IkConstraint::apply(constraint);
  EXPECT_EQ(fixture.bone("upper")->rotationIK, 0);
  IkConstraint::dispose(constraint);
  IkConstraintData::dispose(data);
  BoneData::dispose(stray);
}

TEST(RigSkeletonPose, SetupPoseSlotsAndSkins) {
  PoseFixture fixture;
  fixture.addBone("root", nullptr, 0, 0);
  fixture.addBone("hand", "root", 5, 0);
  SlotData* body = fixture.addSlot("body", "root", "torso");
  body->r = 0.5f;
  fixture.addSlot("glove", "hand");
  // Default skin: torso on slot 0 and glove on slot 1. Red skin: a torso on slot 0 only.
  Skin* defaultSkin = Skin::create("default");
  RegionAttachment* torso = RegionAttachment::create("torso");
  RegionAttachment* glove = RegionAttachment::create("glove");
  Skin::addAttachment(defaultSkin, 0, "torso", torso);
  Skin::addAttachment(defaultSkin, 1, "glove", glove);
  Skin* red = Skin::create("red");
  RegionAttachment* redTorso = RegionAttachment::create("torso");
  Skin::addAttachment(red, 0, "torso", redTorso);
  // Set directly, since the fixture has no skin helper; build picks "default" as the default skin.
  fixture.skins = {defaultSkin, red};
  Skeleton* skeleton = fixture.build();

  EXPECT_EQ(skeleton->root, fixture.bone("root"));
  EXPECT_EQ(fixture.bone("hand")->parent, skeleton->root);
  EXPECT_EQ(fixture.bone("hand")->x, 5);
  ASSERT_EQ(skeleton->slotsCount, 2);
  Slot* bodySlot = skeleton->slots[0];
  Slot* gloveSlot = skeleton->slots[1];
  EXPECT_EQ(bodySlot->bone, skeleton->root);
  EXPECT_EQ(bodySlot->r, 0.5f);
  EXPECT_EQ(bodySlot->attachment, torso);
  EXPECT_EQ(gloveSlot->attachment, nullptr);
  EXPECT_EQ(skeleton->drawOrder[0], bodySlot);
  EXPECT_EQ(skeleton->drawOrder[1], gloveSlot);
  EXPECT_EQ(skeleton->a, 1);

  // The skeleton's skin is searched before the default skin.
  EXPECT_EQ(Skeleton::getAttachmentForSlotIndex(skeleton, 0, "torso"), torso);
  skeleton->skin = red;
  EXPECT_EQ(Skeleton::getAttachmentForSlotIndex(skeleton, 0, "torso"), redTorso);
  // red has no glove, so the lookup falls back to the default skin.
  EXPECT_EQ(Skeleton::getAttachmentForSlotIndex(skeleton, 1, "glove"), glove);
  // A negative slot index, or a name that no skin has on that slot, finds nothing.
  EXPECT_EQ(Skeleton::getAttachmentForSlotIndex(skeleton, -1, "torso"), nullptr);
  EXPECT_EQ(Skeleton::getAttachmentForSlotIndex(skeleton, 1, "torso"), nullptr);

  // Setting an attachment records the time and drops any deformation.
  Skeleton::update(skeleton, 0.25f);
  Skeleton::update(skeleton, 0.5f);
  // The skeleton's time is the sum of the updates: 0.25 + 0.5.
  EXPECT_FLOAT_EQ(skeleton->time, 0.75f);
  // Pretends the slot holds deformed vertices, so the reset to 0 can be seen.
  gloveSlot->attachmentVerticesCount = 4;
  Slot::setAttachment(gloveSlot, glove);
  EXPECT_EQ(gloveSlot->attachment, glove);
  EXPECT_FLOAT_EQ(gloveSlot->attachmentTime, 0.75f);
  EXPECT_EQ(gloveSlot->attachmentVerticesCount, 0);

  bodySlot->r = 0.1f;
  // Restores the colour from the slot data and looks the attachment up by name with the current
  // skin, which is red.
  Slot::setToSetupPose(bodySlot);
  EXPECT_EQ(bodySlot->r, 0.5f);
  EXPECT_EQ(bodySlot->attachment, redTorso);  // the skin set since creation
}

TEST(RigSkeletonPose, WorldVerticesOfAttachments) {
  PoseFixture fixture;
  addChain(fixture);
  fixture.bones[2]->inheritRotation = 0;
  fixture.bones[2]->inheritScale = 0;
  fixture.addSlot("b2slot", "b2");
  Skeleton* skeleton = fixture.build();
  // Skeleton x and y are added to every world vertex below.
  skeleton->x = 100;
  skeleton->y = 200;
  Skeleton::updateWorldTransform(skeleton);
  Bone* b2 = fixture.bone("b2");  // at (6, 30), m00 3, m11 1
  Slot* slot = skeleton->slots[0];

  {
    SCOPED_TRACE("region");
    // Width 4 and height 2 centred at local x 1 span x -1 to 3 and y -1 to 1. Through b2, x maps
    // to 100 + 6 + 3*x (103 to 115) and y maps to 200 + 30 + y (229 to 231).
    RegionAttachment* region = RegionAttachment::create("r");
    region->width = 4;
    region->height = 2;
    region->x = 1;
    region->regionWidth = region->regionOriginalWidth = 4;
    region->regionHeight = region->regionOriginalHeight = 2;
    RegionAttachment::updateOffset(region);
    float vertices[8];
    RegionAttachment::computeWorldVertices(region, b2, vertices);
    const float expected[8] = {103, 229, 103, 231, 115, 231, 115, 229};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(vertices[i], expected[i], kTolerance) << i;
    Attachment::dispose(region);
  }
  {
    SCOPED_TRACE("mesh");
    MeshAttachment* mesh = MeshAttachment::create("m");
    mesh->verticesCount = 4;
    mesh->vertices = allocateArray<float>(4);
    // Local (1, 1) maps to (100 + 6 + 3, 200 + 30 + 1) = (109, 231), and (2, 0) maps to (112,
    // 230).
    const float own[4] = {1, 1, 2, 0};
    for (int i = 0; i < 4; ++i) mesh->vertices[i] = own[i];
    float vertices[4];
    MeshAttachment::computeWorldVertices(mesh, slot, vertices);
    EXPECT_NEAR(vertices[0], 109, kTolerance);
    EXPECT_NEAR(vertices[1], 231, kTolerance);
    EXPECT_NEAR(vertices[2], 112, kTolerance);
    EXPECT_NEAR(vertices[3], 230, kTolerance);

    // Deformed vertices of the mesh's length replace its own.
    slot->attachmentVertices = allocateArray<float>(6);
    slot->attachmentVerticesCapacity = 6;
    slot->attachmentVerticesCount = 4;
    slot->attachmentVertices[2] = 1;
    slot->attachmentVertices[3] = 1;
    MeshAttachment::computeWorldVertices(mesh, slot, vertices);
    EXPECT_NEAR(vertices[0], 106, kTolerance);
    EXPECT_NEAR(vertices[1], 230, kTolerance);
    EXPECT_NEAR(vertices[2], 109, kTolerance);
    EXPECT_NEAR(vertices[3], 231, kTolerance);

    // Deformed vertices of another length are ignored.
    slot->attachmentVerticesCount = 6;
    MeshAttachment::computeWorldVertices(mesh, slot, vertices);
    EXPECT_NEAR(vertices[0], 109, kTolerance);
    EXPECT_NEAR(vertices[3], 230, kTolerance);
    slot->attachmentVerticesCount = 0;
    Attachment::dispose(mesh);
  }
  {
    SCOPED_TRACE("skinned mesh");
    // Vertex 0: half root at (1, 0), half b2 at (1, 1); vertex 1: root at (0, 1).
    SkinnedMeshAttachment* skinned = SkinnedMeshAttachment::create("s");
    // Per vertex, a count followed by that many bone indices: vertex 0 uses bones 2 and 0, vertex
    // 1 uses bone 0. weights holds (x, y, weight) per influence in the same order. Root maps (1,
    // 0) to (10, 22), and b2 maps (1, 1) to (9, 31); averaging them and adding (100, 200) gives
    // (109.5, 226.5). Root maps (0, 1) to (8, 20), giving (108, 220).
    const int bones[] = {2, 0, 2, 1, 0};
    const float weights[] = {1, 0, 0.5f, 1, 1, 0.5f, 0, 1, 1};
    skinned->bonesCount = 5;
    skinned->bones = allocateArray<int>(5);
    for (int i = 0; i < 5; ++i) skinned->bones[i] = bones[i];
    skinned->weightsCount = 9;
    skinned->weights = allocateArray<float>(9);
    for (int i = 0; i < 9; ++i) skinned->weights[i] = weights[i];
    float vertices[4];
    SkinnedMeshAttachment::computeWorldVertices(skinned, slot, vertices);
    EXPECT_NEAR(vertices[0], 109.5f, kTolerance);
    EXPECT_NEAR(vertices[1], 226.5f, kTolerance);
    EXPECT_NEAR(vertices[2], 108, kTolerance);
    EXPECT_NEAR(vertices[3], 220, kTolerance);

    // Deform offsets come one pair per influence.
    const float offsets[] = {1, 0, 0, 0, 0, 1};
    // Three influences, so six offset values.
    slot->attachmentVerticesCount = 6;
    for (int i = 0; i < 6; ++i) slot->attachmentVertices[i] = offsets[i];
    SkinnedMeshAttachment::computeWorldVertices(skinned, slot, vertices);
    EXPECT_NEAR(vertices[0], 109.5f, kTolerance);
    EXPECT_NEAR(vertices[1], 227.5f, kTolerance);
    EXPECT_NEAR(vertices[2], 106, kTolerance);
    EXPECT_NEAR(vertices[3], 220, kTolerance);
    Attachment::dispose(skinned);
  }
}

}  // namespace rig_skeleton_pose_test
