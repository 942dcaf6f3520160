/*
 * Exercises the rig's data records built by hand, with no skeleton reader involved: the defaults
 * of fresh records, exact-name lookups, skin attachment lookup with and without its index, the
 * attachment loader's error fields, and the corner and texture coordinate maths of regions and
 * meshes. Arrays are made with the library's allocateArray, so the records that own them can
 * release them with the library's deallocate. createFullSkeletonData builds one record of each
 * kind for SkeletonData::dispose to free. The allocation test swaps the global allocate and free
 * hooks for counting ones while it runs, and puts the old ones back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Animation.h"
#include "editor-support/rig/AttachmentLoader.h"
#include "editor-support/rig/BoneData.h"
#include "editor-support/rig/BoundingBoxAttachment.h"
#include "editor-support/rig/Event.h"
#include "editor-support/rig/EventData.h"
#include "editor-support/rig/IkConstraintData.h"
#include "editor-support/rig/MeshAttachment.h"
#include "editor-support/rig/RegionAttachment.h"
#include "editor-support/rig/SkeletonData.h"
#include "editor-support/rig/SkinnedMeshAttachment.h"
#include "editor-support/rig/Skin.h"
#include "editor-support/rig/SlotData.h"

namespace rig_skeleton_data_test {

using namespace rig;

// Allocates exactly items.size() pointers through the library allocator and copies the items in
// order. The array is released with deallocate, either directly or by the record that holds it.
template <typename T>
T** arrayOf(std::initializer_list<T*> items) {
  T** array = allocateArray<T*>(static_cast<int>(items.size()));
  int i = 0;
  for (T* item : items) array[i++] = item;
  return array;
}

// Compares the first expected.size() floats within 1e-5 and names the index of any mismatch.
// actual must hold at least that many values, because it is read without a bound.
void expectFloats(const float* actual, std::initializer_list<float> expected) {
  int i = 0;
  for (float value : expected) {
    EXPECT_NEAR(actual[i], value, 1e-5f) << "at " << i;
    ++i;
  }
}

// A loader that makes regions and refuses every other type.
struct RegionOnlyLoader : AttachmentLoader {
  // Counts every create request the loader receives, whatever its type.
  int calls;
};

// The cast is valid only because every loader using this vtable is made by createRegionOnlyLoader.
// A non-region type records the unknown-type error and yields none. A region gets its own copy of
// the path through copyText.
Attachment* createRegionOnly(AttachmentLoader* loader, Skin*, AttachmentType type,
                             const char* name, const char* path) {
  ++static_cast<RegionOnlyLoader*>(loader)->calls;
  if (type != AttachmentRegion) {
    AttachmentLoader::setUnknownTypeError(loader, type);
    return nullptr;
  }
  RegionAttachment* region = RegionAttachment::create(name);
  region->path = copyText(path);
  return region;
}

// deinit runs on the base part while its memory is still allocated; only after that is the memory
// given back.
void disposeRegionOnly(AttachmentLoader* loader) {
  AttachmentLoader::deinit(loader);
  deallocate(loader);
}

// The entries are in vtable order: create first, then dispose.
const AttachmentLoaderVtable regionOnlyVtable = {&createRegionOnly, &disposeRegionOnly};

// Allocated through the library's allocator, so the deallocate in disposeRegionOnly releases
// memory from the same source.
RegionOnlyLoader* createRegionOnlyLoader() {
  auto* loader = allocateArray<RegionOnlyLoader>(1);
  AttachmentLoader::init(loader, &regionOnlyVtable);
  return loader;
}

// A timeline kind that only needs disposing.
void disposeTestTimeline(Timeline* timeline) { deallocate(timeline); }
// There is no apply function, so the timelines of this kind are only ever disposed and never
// applied.
const TimelineVtable testTimelineVtable = {nullptr, &disposeTestTimeline};

// Counting hooks, to check that every allocation is released through them.
int liveAllocations = 0;
int debugAllocations = 0;
std::string lastDebugFile;

// The line number is ignored. The file name is kept so the test can check where the allocation
// came from.
void* countingDebugAllocate(size_t size, const char* file, int) {
  ++liveAllocations;
  ++debugAllocations;
  lastDebugFile = file;
  return malloc(size);
}

// A null pointer is not counted, since freeing it releases nothing.
void countingFree(void* pointer) {
  if (pointer) --liveAllocations;
  free(pointer);
}

// A skeleton data holding one of every record kind.
SkeletonData* createFullSkeletonData() {
  SkeletonData* data = SkeletonData::create();
  data->version = copyText("3.1");
  data->hash = copyText("abc");

  BoneData* root = BoneData::create("root", nullptr);
  BoneData* arm = BoneData::create("arm", root);
  data->bonesCount = 2;
  data->bones = arrayOf({root, arm});

  SlotData* body = SlotData::create("body", root);
  SlotData::setAttachmentName(body, "torso");
  SlotData* hand = SlotData::create("hand", arm);
  data->slotsCount = 2;
  data->slots = arrayOf({body, hand});

  Skin* skin = Skin::create("default");
  Skin::addAttachment(skin, 0, "torso", RegionAttachment::create("torso"));
  BoundingBoxAttachment* box = BoundingBoxAttachment::create("box");
  box->verticesCount = 4;
  box->vertices = allocateArray<float>(4);
  Skin::addAttachment(skin, 0, "box", box);
  MeshAttachment* mesh = MeshAttachment::create("mesh");
  mesh->path = copyText("mesh");
  mesh->verticesCount = 2;
  mesh->vertices = allocateArray<float>(2);
  mesh->regionUVs = allocateArray<float>(2);
  mesh->triangles = allocateArray<int>(3);
  mesh->edges = allocateArray<int>(2);
  // Computing the UVs allocates the uvs array from regionUVs, so the mesh owns one more block.
  MeshAttachment::updateUVs(mesh);
  Skin::addAttachment(skin, 1, "mesh", mesh);
  SkinnedMeshAttachment* skinned = SkinnedMeshAttachment::create("skinned");
  skinned->bones = allocateArray<int>(2);
  skinned->weights = allocateArray<float>(3);
  skinned->uvsCount = 2;
  skinned->regionUVs = allocateArray<float>(2);
  SkinnedMeshAttachment::updateUVs(skinned);
  Skin::addAttachment(skin, 1, "skinned", skinned);
  data->skinsCount = 1;
  data->skins = arrayOf({skin});
  data->defaultSkin = skin;

  EventData* event = EventData::create("step");
  event->stringValue = copyText("left");
  data->eventsCount = 1;
  data->events = arrayOf({event});

  Animation* walk = Animation::create("walk", 2);
  // A bare Timeline whose vtable is set by hand, so that disposing it calls disposeTestTimeline.
  auto* timeline = allocateArray<Timeline>(1);
  timeline->vtable = &testTimelineVtable;
  // Raising the count makes the timeline one of those the animation holds.
  walk->timelines[walk->timelinesCount++] = timeline;
  data->animationsCount = 1;
  data->animations = arrayOf({walk});

  IkConstraintData* ik = IkConstraintData::create("reach");
  ik->bonesCount = 1;
  // The IK record points at bones that the skeleton data's bone array holds.
  ik->bones = arrayOf({arm});
  ik->target = root;
  data->ikConstraintsCount = 1;
  data->ikConstraints = arrayOf({ik});
  return data;
}


// Records start with scales of 1, inheritance on, flip off, alpha and red at 1 and no attachment
// name. Setting the attachment name to none clears it again. The slot is disposed before the bone
// it refers to.
TEST(RigSkeletonData, RecordsStartWithTheirDefaults) {
  BoneData* bone = BoneData::create("hip", nullptr);
  EXPECT_STREQ(bone->name, "hip");
  EXPECT_EQ(bone->scaleX, 1);
  EXPECT_EQ(bone->scaleY, 1);
  EXPECT_EQ(bone->inheritScale, 1);
  EXPECT_EQ(bone->inheritRotation, 1);
  EXPECT_EQ(bone->flipX, 0);

  SlotData* slot = SlotData::create("body", bone);
  EXPECT_EQ(slot->boneData, bone);
  EXPECT_EQ(slot->a, 1);
  EXPECT_EQ(slot->attachmentName, nullptr);
  SlotData::setAttachmentName(slot, "torso");
  EXPECT_STREQ(slot->attachmentName, "torso");
  SlotData::setAttachmentName(slot, nullptr);
  EXPECT_EQ(slot->attachmentName, nullptr);

  IkConstraintData* ik = IkConstraintData::create("reach");
  EXPECT_EQ(ik->bendDirection, 1);
  EXPECT_EQ(ik->mix, 1);

  RegionAttachment* region = RegionAttachment::create("head");
  EXPECT_EQ(region->type, AttachmentRegion);
  EXPECT_EQ(region->scaleX, 1);
  EXPECT_EQ(region->a, 1);
  MeshAttachment* mesh = MeshAttachment::create("cape");
  EXPECT_EQ(mesh->type, AttachmentMesh);
  EXPECT_EQ(mesh->r, 1);

  Attachment::dispose(mesh);
  Attachment::dispose(region);
  IkConstraintData::dispose(ik);
  SlotData::dispose(slot);
  BoneData::dispose(bone);
}

// Lookups compare names exactly, case included, and return the first match. The index variants
// give -1 for a missing name.
TEST(RigSkeletonData, FindsRecordsByExactNameFirstMatchFirst) {
  SkeletonData* data = createFullSkeletonData();
  // A second bone named "arm" must never shadow the first.
  BoneData* duplicate = BoneData::create("arm", nullptr);
  // The old array is freed with deallocate and both original bones move into the new one, so
  // dispose still frees every bone exactly once, the duplicate included.
  BoneData** bones = arrayOf({data->bones[0], data->bones[1], duplicate});
  deallocate(data->bones);
  data->bones = bones;
  data->bonesCount = 3;

  EXPECT_EQ(SkeletonData::findBone(data, "arm"), data->bones[1]);
  EXPECT_EQ(SkeletonData::findBoneIndex(data, "arm"), 1);
  EXPECT_EQ(SkeletonData::findBone(data, "Arm"), nullptr);
  EXPECT_EQ(SkeletonData::findBoneIndex(data, "leg"), -1);
  EXPECT_EQ(SkeletonData::findSlotIndex(data, "hand"), 1);
  EXPECT_EQ(SkeletonData::findSlotIndex(data, "HAND"), -1);
  EXPECT_EQ(SkeletonData::findSkin(data, "default"), data->defaultSkin);
  EXPECT_EQ(SkeletonData::findSkin(data, "red"), nullptr);
  EXPECT_EQ(SkeletonData::findEvent(data, "step"), data->events[0]);
  EXPECT_EQ(SkeletonData::findEvent(data, "jump"), nullptr);
  EXPECT_EQ(SkeletonData::findAnimation(data, "walk"), data->animations[0]);
  EXPECT_EQ(SkeletonData::findAnimation(data, "run"), nullptr);
  EXPECT_EQ(SkeletonData::findIkConstraint(data, "reach"), data->ikConstraints[0]);
  EXPECT_EQ(SkeletonData::findIkConstraint(data, "grab"), nullptr);
  SkeletonData::dispose(data);
}

// While debugAllocateHook is set, allocation must go through it alone; the plain hook fails the
// test if it is ever called. Only non-fatal EXPECT checks sit between the swap and the restore, so
// the hooks are always put back. liveAllocations is global, so its checks compare against the
// count from before the data was built.
TEST(RigSkeletonData, EveryAllocationGoesThroughTheHooksAndIsReleased) {
  AllocateHook savedAllocate = allocateHook;
  FreeHook savedFree = freeHook;
  debugAllocateHook = &countingDebugAllocate;
  // The plain hook must not be used while the debug hook is set.
  allocateHook = [](size_t) -> void* {
    ADD_FAILURE() << "plain allocate hook used";
    return nullptr;
  };
  freeHook = &countingFree;

  SkeletonData* data = createFullSkeletonData();
  EXPECT_GT(liveAllocations, 20);
  // lastDebugFile holds the file argument of the latest allocation, which must be a path
  // containing "rig".
  EXPECT_NE(lastDebugFile.find("rig"), std::string::npos) << lastDebugFile;
  Event* event = Event::create(data->events[0]);
  // The event owns the copied text, and Event::dispose frees it along with the event.
  event->stringValue = copyText("right");
  Event::dispose(event);
  SkeletonData::dispose(data);
  EXPECT_EQ(liveAllocations, 0);

  debugAllocateHook = nullptr;
  allocateHook = savedAllocate;
  freeHook = savedFree;
}

// A second entry under the same slot and name wins over the first, while slot 3 keeps its own
// entry. A differently cased or longer name, an empty slot, and slots outside those used (1, 4,
// -1) all find nothing.
TEST(RigSkin, NewestEntryWinsAndNamesAreCaseSensitive) {
  Skin* skin = Skin::create("default");
  RegionAttachment* first = RegionAttachment::create("hat");
  RegionAttachment* second = RegionAttachment::create("hat");
  RegionAttachment* other = RegionAttachment::create("hat");
  Skin::addAttachment(skin, 2, "hat", first);
  Skin::addAttachment(skin, 2, "hat", second);
  Skin::addAttachment(skin, 3, "hat", other);

  // Searched entry by entry, then through the index the reader makes of a
  // whole skin, then entry by entry again once an entry is added.
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    // Pass 1 answers through the index that makeIndex builds. In pass 2, adding an entry clears
    // the index, so lookups go back to scanning entry by entry and still find the newest entry.
    if (pass == 1) Skin::makeIndex(skin);
    RegionAttachment* newest = second;
    if (pass == 2) {
      newest = RegionAttachment::create("hat");
      Skin::addAttachment(skin, 2, "hat", newest);
      EXPECT_EQ(skin->index, nullptr);
    }
    EXPECT_EQ(Skin::getAttachment(skin, 2, "hat"), newest);
    EXPECT_EQ(Skin::getAttachment(skin, 3, "hat"), other);
    EXPECT_EQ(Skin::getAttachment(skin, 2, "Hat"), nullptr);
    EXPECT_EQ(Skin::getAttachment(skin, 2, "hats"), nullptr);
    EXPECT_EQ(Skin::getAttachment(skin, 1, "hat"), nullptr);
    EXPECT_EQ(Skin::getAttachment(skin, 4, "hat"), nullptr);
    EXPECT_EQ(Skin::getAttachment(skin, -1, "hat"), nullptr);
  }
  // The skin disposes first, second, other and the entry added in pass 2.
  Skin::dispose(skin);  // owns all four
}

// setUnknownTypeError writes the type number as decimal text into error2. newAttachment clears
// both error fields before it asks the loader, so a successful region leaves them empty. The
// refused mesh type shows as "2". calls is 2 because only the two newAttachment requests reach
// createRegionOnly; the direct setUnknownTypeError call does not.
TEST(RigAttachmentLoader, ReportsErrorsAndClearsThemOnTheNextRequest) {
  RegionOnlyLoader* loader = createRegionOnlyLoader();

  AttachmentLoader::setUnknownTypeError(loader, static_cast<AttachmentType>(7));
  EXPECT_STREQ(loader->error1, "Unknown attachment type: ");
  EXPECT_STREQ(loader->error2, "7");

  Attachment* region = AttachmentLoader::newAttachment(loader, nullptr, AttachmentRegion, "hat",
                                                       "items/hat");
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(loader->error1, nullptr);
  EXPECT_EQ(loader->error2, nullptr);
  EXPECT_STREQ(region->name, "hat");
  EXPECT_STREQ(static_cast<RegionAttachment*>(region)->path, "items/hat");

  EXPECT_EQ(AttachmentLoader::newAttachment(loader, nullptr, AttachmentMesh, "cape", "cape"),
            nullptr);
  EXPECT_STREQ(loader->error1, "Unknown attachment type: ");
  EXPECT_STREQ(loader->error2, "2");
  EXPECT_EQ(loader->calls, 2);

  AttachmentLoader::setError(loader, "Region not found: ", "cape");
  EXPECT_STREQ(loader->error1, "Region not found: ");
  EXPECT_STREQ(loader->error2, "cape");

  Attachment::dispose(region);
  AttachmentLoader::dispose(loader);
}

// Worked check of corner 0. Its local corner is (-100, -25): half of 100 times scaleX 2, and half
// of 50. Turning by 90 degrees maps (x, y) to (-y, x), giving (25, -100), and adding (10, 20)
// gives (35, -80). The corners run bottom-left, top-left, top-right, bottom-right. In the trimmed
// case the scale is 64 / 32 = 2 on both axes: left = -32 + 4 × 2 = -24, bottom = -16 + 2 × 2 =
// -12, right = -24 + 20 × 2 = 16, top = -12 + 10 × 2 = 8.
TEST(RigRegionAttachment, CornersOfUntrimmedAndTrimmedRegions) {
  // Untrimmed: corners at ±width/2 × scaleX, ±height/2 × scaleY around
  // (x, y), turned by 90 degrees.
  RegionAttachment* whole = RegionAttachment::create("whole");
  whole->width = 100;
  whole->height = 50;
  whole->scaleX = 2;
  whole->x = 10;
  whole->y = 20;
  whole->rotation = 90;
  whole->regionWidth = whole->regionOriginalWidth = 100;
  whole->regionHeight = whole->regionOriginalHeight = 50;
  RegionAttachment::updateOffset(whole);
  expectFloats(whole->offset, {35, -80, -15, -80, -15, 120, 35, 120});

  // Trimmed: 20 × 10 packed pixels at (4, 2) inside a 32 × 16 original,
  // drawn 64 × 32.
  RegionAttachment* trimmed = RegionAttachment::create("trimmed");
  trimmed->width = 64;
  trimmed->height = 32;
  trimmed->regionOffsetX = 4;
  trimmed->regionOffsetY = 2;
  trimmed->regionWidth = 20;
  trimmed->regionHeight = 10;
  trimmed->regionOriginalWidth = 32;
  trimmed->regionOriginalHeight = 16;
  RegionAttachment::updateOffset(trimmed);
  expectFloats(trimmed->offset, {-24, -12, -24, 8, 16, 8, 16, -12});

  Attachment::dispose(whole);
  Attachment::dispose(trimmed);
}

// Unrotated, the corners get (u, v2), (u, v), (u2, v), (u2, v2), following the offset's corner
// order. Rotated, each corner takes the next one's pair, starting from (u2, v2).
TEST(RigRegionAttachment, TextureCoordinatesFollowTheCornerOrder) {
  RegionAttachment* region = RegionAttachment::create("r");
  RegionAttachment::setUVs(region, 0.1f, 0.2f, 0.3f, 0.4f, 0);
  expectFloats(region->uvs, {0.1f, 0.4f, 0.1f, 0.2f, 0.3f, 0.2f, 0.3f, 0.4f});
  RegionAttachment::setUVs(region, 0.1f, 0.2f, 0.3f, 0.4f, 1);
  expectFloats(region->uvs, {0.3f, 0.4f, 0.1f, 0.4f, 0.1f, 0.2f, 0.3f, 0.2f});
  Attachment::dispose(region);
}

// Unrotated, u = 0.5 + ru × 0.5 and v = 0.25 + rv × 0.25, so (0.5, 1) maps to (0.75, 0.5).
// Rotated, u = 0.5 + rv × 0.5 and v = 0.5 - ru × 0.25, so (0.5, 1) maps to (1.0, 0.375). The mesh
// and the skinned mesh give the same result, and their counts of 6 are float counts, three points
// of two.
TEST(RigMeshAttachment, TextureCoordinatesMapIntoTheRegion) {
  const float regionUVs[] = {0, 0, 1, 0, 0.5f, 1};
  for (int rotate = 0; rotate < 2; ++rotate) {
    SCOPED_TRACE(rotate);
    MeshAttachment* mesh = MeshAttachment::create("mesh");
    mesh->verticesCount = 6;
    mesh->regionUVs = allocateArray<float>(6);
    memcpy(mesh->regionUVs, regionUVs, sizeof(regionUVs));
    mesh->regionU = 0.5f;
    mesh->regionV = 0.25f;
    mesh->regionU2 = 1.0f;
    mesh->regionV2 = 0.5f;
    mesh->regionRotate = rotate;
    MeshAttachment::updateUVs(mesh);
    MeshAttachment::updateUVs(mesh);  // recomputing replaces the old array

    SkinnedMeshAttachment* skinned = SkinnedMeshAttachment::create("skinned");
    skinned->uvsCount = 6;
    skinned->regionUVs = allocateArray<float>(6);
    memcpy(skinned->regionUVs, regionUVs, sizeof(regionUVs));
    skinned->regionU = 0.5f;
    skinned->regionV = 0.25f;
    skinned->regionU2 = 1.0f;
    skinned->regionV2 = 0.5f;
    skinned->regionRotate = rotate;
    SkinnedMeshAttachment::updateUVs(skinned);

    if (rotate) {
      expectFloats(mesh->uvs, {0.5f, 0.5f, 0.5f, 0.25f, 1.0f, 0.375f});
      expectFloats(skinned->uvs, {0.5f, 0.5f, 0.5f, 0.25f, 1.0f, 0.375f});
    } else {
      expectFloats(mesh->uvs, {0.5f, 0.25f, 1.0f, 0.25f, 0.75f, 0.5f});
      expectFloats(skinned->uvs, {0.5f, 0.25f, 1.0f, 0.25f, 0.75f, 0.5f});
    }
    Attachment::dispose(mesh);
    Attachment::dispose(skinned);
  }
}

}  // namespace rig_skeleton_data_test
