/*
 * Implements the rotate, translate, scale and flip timelines, which pose one bone of a skeleton at
 * a given time. Each create allocates the record and a flat frames array holding keyCount keys,
 * setFrame fills one key, and the kind's vtable sends apply and dispose to the functions here.
 * Applying finds the bone by the record's boneIndex and does nothing before the first key. Past
 * the last key it holds that key's value; between keys it eases with the curves kept by
 * CurveTimeline. Rotate, translate and scale blend toward the keyed pose by alpha, while flip sets
 * the flag outright.
 */
#include "editor-support/rig/BoneTimelines.h"

#include <climits>
#include <cmath>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/BoneData.h"
#include "editor-support/rig/Skeleton.h"

namespace rig {
namespace bone_timelines_detail {

// Floats per key for each kind: time and angle here, time, x and y for translate and scale, time
// and flag for flip.
constexpr int kRotateKey = 2;
constexpr int kTranslateKey = 3;
constexpr int kFlipKey = 2;

// Into [-180, 180]. The remainder first, so that angles from file data far
// out of range (or infinite) cannot stall the loops.
float wrapDegrees(float degrees) {
  // For example, 1000 becomes 280 here and then -80 in the loop below, while 190 skips this step
  // and becomes -170.
  if (degrees > 540 || degrees < -540) degrees = fmodf(degrees, 360);
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

// For keys of keySize floats at time between two keys: the index of the next
// key and the eased percent from the previous one.
int findKey(const CurveTimeline* timeline, const float* frames, int framesCount, float time,
            int keySize, float* percent) {
  // The result is used as the float offset of the next key's time, with the previous key's time
  // keySize floats before it.
  int next = binarySearch(frames, framesCount, time, keySize);
  float previousTime = frames[next - keySize];
  float nextTime = frames[next];
  // This is 0 at the previous key's time and 1 at the next key's time. For keys at 1 and 3, time
  // 1.5 gives 1 - (-1.5 / -2) = 0.25.
  float linear = 1 - (time - nextTime) / (previousTime - nextTime);
  if (linear < 0) linear = 0;
  if (linear > 1) linear = 1;
  *percent = CurveTimeline::getCurvePercent(timeline, next / keySize - 1, linear);
  return next;
}

void applyRotate(const Timeline* timeline, Skeleton* skeleton, float, float time, Event**, int*,
                 float alpha) {
  auto* self = static_cast<const RotateTimeline*>(timeline);
  const float* frames = self->frames;
  // Before the first key the timeline leaves the bone's rotation as it is.
  if (time < frames[0]) return;
  Bone* bone = skeleton->bones[self->boneIndex];

  float amount;
  // At or past the last key the angle holds that key's value. amount is how far the current
  // rotation is from the setup rotation plus the key.
  if (time >= frames[self->framesCount - kRotateKey]) {
    amount = bone->data->rotation + frames[self->framesCount - 1] - bone->rotation;
  } else {
    float percent;
    int next = findKey(self, frames, self->framesCount, time, kRotateKey, &percent);
    // frames[next - 1] is the previous key's angle and frames[next + 1] is the next key's angle.
    float previousAngle = frames[next - 1];
    // The short way round between the two keys.
    float delta = wrapDegrees(frames[next + 1] - previousAngle);
    amount = bone->data->rotation + (previousAngle + delta * percent) - bone->rotation;
  }
  // The amount is wrapped so the blend also turns the short way. With alpha 1 the bone lands on
  // setup plus keyed angle, up to whole turns.
  bone->rotation += wrapDegrees(amount) * alpha;
}

// Key values at time: the last key's, or interpolated between two keys.
void sampleXY(const TranslateTimeline* self, float time, float* x, float* y) {
  const float* frames = self->frames;
  // Translate and scale share this layout: at or past the last key its x and y are held.
  if (time >= frames[self->framesCount - kTranslateKey]) {
    *x = frames[self->framesCount - 2];
    *y = frames[self->framesCount - 1];
    return;
  }
  float percent;
  int next = findKey(self, frames, self->framesCount, time, kTranslateKey, &percent);
  // The previous key's x and y sit just before the next key's time; the next key's values are at
  // next + 1 and next + 2.
  float previousX = frames[next - 2], previousY = frames[next - 1];
  *x = previousX + (frames[next + 1] - previousX) * percent;
  *y = previousY + (frames[next + 2] - previousY) * percent;
}

void applyTranslate(const Timeline* timeline, Skeleton* skeleton, float, float time, Event**, int*,
                    float alpha) {
  auto* self = static_cast<const TranslateTimeline*>(timeline);
  if (time < self->frames[0]) return;
  Bone* bone = skeleton->bones[self->boneIndex];
  float x, y;
  sampleXY(self, time, &x, &y);
  // Translate keys are offsets added to the setup position. For setup x 10, key 4, current x 0 and
  // alpha 0.5, x becomes 7.
  bone->x += (bone->data->x + x - bone->x) * alpha;
  bone->y += (bone->data->y + y - bone->y) * alpha;
}

void applyScale(const Timeline* timeline, Skeleton* skeleton, float, float time, Event**, int*,
                float alpha) {
  auto* self = static_cast<const ScaleTimeline*>(timeline);
  if (time < self->frames[0]) return;
  Bone* bone = skeleton->bones[self->boneIndex];
  float x, y;
  sampleXY(self, time, &x, &y);
  // Scale keys multiply the setup scale. For setup 2, key 1.5 and alpha 1, scaleX becomes 3.
  bone->scaleX += (bone->data->scaleX * x - bone->scaleX) * alpha;
  bone->scaleY += (bone->data->scaleY * y - bone->scaleY) * alpha;
}

void applyFlip(const Timeline* timeline, Skeleton* skeleton, float lastTime, float time, Event**,
               int*, float alpha) {
  auto* self = static_cast<const FlipTimeline*>(timeline);
  const float* frames = self->frames;
  if (time < frames[0]) {
    // Wrapped past the end: apply the keys after lastTime.
    if (lastTime > time) applyFlip(timeline, skeleton, lastTime, static_cast<float>(INT_MAX), nullptr, nullptr, alpha);
    return;
  }
  // After a loop every key from the start counts as new, so the already-applied check below
  // passes.
  if (lastTime > time) lastTime = -1;

  // next is the offset just past the key in effect: frames[next - 2] is its time and frames[next -
  // 1] is its flag.
  int next = time >= frames[self->framesCount - kFlipKey]
                 ? self->framesCount
                 : binarySearch(frames, self->framesCount, time, kFlipKey);
  // A key before lastTime was set by an earlier call, so the flag is left for anything else that
  // changed it. The flag is set whole; alpha does not blend it.
  if (frames[next - 2] < lastTime) return;  // applied already

  Bone* bone = skeleton->bones[self->boneIndex];
  int flip = static_cast<int>(frames[next - 1]);
  if (self->x) {
    bone->flipX = flip;
  } else {
    bone->flipY = flip;
  }
}

// Used for the three curve kinds: this frees the curves first, then the frames, then the record.
template <typename T>
void disposeBoneTimeline(Timeline* timeline) {
  auto* self = static_cast<T*>(timeline);
  CurveTimeline::deinit(self);
  deallocate(self->frames);
  deallocate(self);
}

// Flip timelines have no curves, so there is nothing to deinit.
void disposeFlip(Timeline* timeline) {
  auto* self = static_cast<FlipTimeline*>(timeline);
  deallocate(self->frames);
  deallocate(self);
}

// Each table pairs a kind's apply with its dispose. Scale reuses the translate layout but has its
// own apply.
const TimelineVtable rotateVtable = {&applyRotate, &disposeBoneTimeline<RotateTimeline>};
const TimelineVtable translateVtable = {&applyTranslate, &disposeBoneTimeline<TranslateTimeline>};
const TimelineVtable scaleVtable = {&applyScale, &disposeBoneTimeline<ScaleTimeline>};
const TimelineVtable flipVtable = {&applyFlip, &disposeFlip};

}  // namespace bone_timelines_detail

RotateTimeline* RotateTimeline::create(int keyCount) {
  using namespace bone_timelines_detail;
  // init sizes the curves for keyCount keys. frames holds keyCount * 2 floats, so 5 keys take 10.
  auto* self = allocateArray<RotateTimeline>(1);
  CurveTimeline::init(self, TimelineRotate, &rotateVtable, keyCount);
  self->framesCount = keyCount * kRotateKey;
  self->frames = allocateArray<float>(self->framesCount);
  return self;
}

void RotateTimeline::setFrame(RotateTimeline* self, int keyIndex, float time, float angle) {
  // Key keyIndex occupies floats keyIndex * 2 and the one after it, so keyIndex must be below the
  // keyCount given to create.
  float* key = self->frames + keyIndex * bone_timelines_detail::kRotateKey;
  key[0] = time;
  key[1] = angle;
}

TranslateTimeline* TranslateTimeline::create(int keyCount) {
  using namespace bone_timelines_detail;
  auto* self = allocateArray<TranslateTimeline>(1);
  CurveTimeline::init(self, TimelineTranslate, &translateVtable, keyCount);
  self->framesCount = keyCount * kTranslateKey;
  self->frames = allocateArray<float>(self->framesCount);
  return self;
}

void TranslateTimeline::setFrame(TranslateTimeline* self, int keyIndex, float time, float x,
                                 float y) {
  // Each key takes three floats: time, x and y.
  float* key = self->frames + keyIndex * bone_timelines_detail::kTranslateKey;
  key[0] = time;
  key[1] = x;
  key[2] = y;
}

ScaleTimeline* ScaleTimeline::create(int keyCount) {
  using namespace bone_timelines_detail;
  auto* self = allocateArray<ScaleTimeline>(1);
  CurveTimeline::init(self, TimelineScale, &scaleVtable, keyCount);
  // Same size as translate (three floats per key), but with the scale type and vtable.
  self->framesCount = keyCount * kTranslateKey;
  self->frames = allocateArray<float>(self->framesCount);
  return self;
}

FlipTimeline* FlipTimeline::create(int keyCount, int x) {
  using namespace bone_timelines_detail;
  // Flip is not a curve timeline, so it fills type and vtable itself and allocates no curves.
  auto* self = allocateArray<FlipTimeline>(1);
  self->type = x ? TimelineFlipX : TimelineFlipY;
  self->vtable = &flipVtable;
  self->x = x;
  self->framesCount = keyCount * kFlipKey;
  self->frames = allocateArray<float>(self->framesCount);
  return self;
}

void FlipTimeline::setFrame(FlipTimeline* self, int keyIndex, float time, int flip) {
  float* key = self->frames + keyIndex * bone_timelines_detail::kFlipKey;
  key[0] = time;
  // The flag is stored as a float among the times; applyFlip converts it back with a cast to int.
  key[1] = static_cast<float>(flip);
}

}  // namespace rig
