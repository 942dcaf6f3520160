#pragma once
// Everything one skeleton file defines. Built once by the skeleton reader and
// shared read-only by every skeleton made from it; dispose those first.

namespace rig {

struct Animation;
struct BoneData;
struct EventData;
struct IkConstraintData;
struct Skin;
struct SlotData;

struct SkeletonData {
  // The editor version that wrote the file.
  char* version;
  char* hash;
  // Setup-pose bounds as stored in the file; unused by the runtime.
  float width, height;
  // A parent always precedes its children; index 0 is the root.
  int bonesCount;
  BoneData** bones;
  // In setup draw order, first drawn first.
  int slotsCount;
  SlotData** slots;
  int skinsCount;
  Skin** skins;
  // The skin named "default", also held in skins.
  Skin* defaultSkin;
  int eventsCount;
  EventData** events;
  int animationsCount;
  Animation** animations;
  // In the order in which they are applied.
  int ikConstraintsCount;
  IkConstraintData** ikConstraints;

  static SkeletonData* create();
  static void dispose(SkeletonData* self);

  // Exact names; the first match wins.
  static BoneData* findBone(const SkeletonData* self, const char* name);
  static int findBoneIndex(const SkeletonData* self, const char* name);
  static int findSlotIndex(const SkeletonData* self, const char* name);
  static Skin* findSkin(const SkeletonData* self, const char* name);
  static EventData* findEvent(const SkeletonData* self, const char* name);
  static Animation* findAnimation(const SkeletonData* self, const char* name);
  static IkConstraintData* findIkConstraint(const SkeletonData* self, const char* name);
};

}  // namespace rig
