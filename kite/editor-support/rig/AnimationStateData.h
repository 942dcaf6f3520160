#pragma once
// Cross-fade durations between pairs of animations of one skeleton data.

namespace rig {

struct Animation;
struct SkeletonData;

struct MixEntry {
  Animation* to;
  float duration;
  MixEntry* next;
};

struct MixFromEntry {
  Animation* from;
  MixEntry* toEntries;
  MixFromEntry* next;
};

struct AnimationStateData {
  // Not owned.
  SkeletonData* skeletonData;
  // Seconds used for a pair without its own duration.
  float defaultMix;
  MixFromEntry* fromEntries;

  static AnimationStateData* create(SkeletonData* skeletonData);
  static void dispose(AnimationStateData* self);

  // Sets or replaces the duration of the pair.
  static void setMix(AnimationStateData* self, Animation* from, Animation* to, float duration);
  // The pair's duration, else defaultMix.
  static float getMix(const AnimationStateData* self, const Animation* from, const Animation* to);
};

}  // namespace rig
