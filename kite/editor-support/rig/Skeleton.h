#pragma once
// One posable instance of a SkeletonData. Animations write local values;
// updateWorldTransform turns them into world matrices, applying the IK
// constraints in between.

namespace rig {

struct AddressIndex;
struct Attachment;
struct Bone;
struct IkConstraint;
struct NameIndex;
struct SkeletonData;
struct Skin;
struct Slot;
struct SlotData;

struct Skeleton {
  // Shared, not owned.
  SkeletonData* data;
  int bonesCount;
  Bone** bones;
  // bones[0]; none for a skeleton without bones.
  Bone* root;
  int slotsCount;
  Slot** slots;
  // The slots in drawing order; starts as a copy of slots.
  Slot** drawOrder;
  int ikConstraintsCount;
  IkConstraint** ikConstraints;
  // Searched before the data's default skin.
  Skin* skin;
  // Multiplied into every attachment when drawn.
  float r, g, b, a;
  // Seconds advanced by update.
  float time;
  int flipX, flipY;
  // Origin of the skeleton, added to every world vertex.
  float x, y;

  // Update cache: level i holds the bones computed before constraint i runs;
  // bones on constraint i's chain are in levels i and i + 1.
  int boneCacheCount;  // IK constraints + 1
  int* boneCacheCounts;
  Bone*** boneCache;
  // The bones by name, for findBone, and the data's slots by record, for
  // findSlotIndex; none answers by a search from the first.
  NameIndex* boneNames;
  AddressIndex* slotPositions;

  // In the setup pose, with its cache built. A bone's parent is the bone of
  // its data's parent among the bones before it (a parent that comes later
  // is none). None when its bones pass what the load has left.
  static Skeleton* create(SkeletonData* data);
  // The same for data its file's load has just read: the bones it drew
  // there are the skeleton's too (a bone's cost covers its data and its
  // pose), so a file's bones count once.
  static Skeleton* createWithBonesDrawn(SkeletonData* data);
  // Does not dispose the data.
  static void dispose(Skeleton* self);

  // Linear in the bones and the constraints' chains; bones come after
  // their parents, as create makes them.
  static void updateCache(Skeleton* self);
  static void updateWorldTransform(Skeleton* self);
  static void update(Skeleton* self, float deltaSeconds);

  static Bone* findBone(const Skeleton* self, const char* name);
  // The position of the slot data among the data's slots, or -1.
  static int findSlotIndex(const Skeleton* self, const SlotData* data);
  // The skin's attachment for that slot and name, else the default skin's;
  // none for slot index -1.
  static Attachment* getAttachmentForSlotIndex(const Skeleton* self, int slotIndex,
                                               const char* attachmentName);
};

}  // namespace rig
