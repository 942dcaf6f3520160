/*
 * Applies and disposes the timelines that key one slot, each reached through a vtable that create
 * installs. Colour keys hold a time and RGBA and are eased along the curve. Attachment keys name
 * an attachment, which is looked up in the skeleton when the key is passed. FFD keys hold whole
 * vertex arrays for one attachment and fill the slot's deform buffer. setFrame fills one key at a
 * time, and the searches in apply need the keys in ascending time.
 */
#include "editor-support/rig/SlotTimelines.h"

#include <climits>
#include <cstring>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/Slot.h"

namespace rig {
namespace slot_timelines_detail {

// Floats per colour key: time, r, g, b and a.
constexpr int kColorKey = 5;

float clampUnit(float value) {
  if (value < 0) return 0;
  if (value > 1) return 1;
  return value;
}

void applyColor(const Timeline* timeline, Skeleton* skeleton, float, float time, Event**, int*,
                float alpha) {
  auto* self = static_cast<const ColorTimeline*>(timeline);
  const float* frames = self->frames;
  if (time < frames[0]) return;

  float color[4];
  // At or past the last key's time, the last four floats hold: that key's r, g, b and a.
  if (time >= frames[self->framesCount - kColorKey]) {
    memcpy(color, frames + self->framesCount - 4, sizeof(color));
  } else {
    // next is the float index of the following key's time. For example, next 10 is key 2, whose
    // colour is at floats 11 to 14, with key 1's colour at floats 6 to 9.
    int next = binarySearch(frames, self->framesCount, time, kColorKey);
    float previousTime = frames[next - kColorKey];
    float linear = clampUnit(1 - (time - frames[next]) / (previousTime - frames[next]));
    // next / kColorKey - 1 is the earlier key, whose curve eases this span.
    float percent = CurveTimeline::getCurvePercent(self, next / kColorKey - 1, linear);
    for (int i = 0; i < 4; ++i) {
      float previous = frames[next - 4 + i];
      color[i] = previous + (frames[next + 1 + i] - previous) * percent;
    }
  }

  Slot* slot = skeleton->slots[self->slotIndex];
  float* channels[4] = {&slot->r, &slot->g, &slot->b, &slot->a};
  for (int i = 0; i < 4; ++i) {
    // Below full alpha, each channel moves that fraction toward the keyed colour; otherwise it is
    // set outright.
    if (alpha < 1) {
      *channels[i] += (color[i] - *channels[i]) * alpha;
    } else {
      *channels[i] = color[i];
    }
  }
}

void applyAttachment(const Timeline* timeline, Skeleton* skeleton, float lastTime, float time,
                     Event**, int*, float alpha) {
  auto* self = static_cast<const AttachmentTimeline*>(timeline);
  const float* frames = self->frames;
  if (time < frames[0]) {
    // Wrapped past the end: apply the keys after lastTime.
    if (lastTime > time) {
      applyAttachment(timeline, skeleton, lastTime, static_cast<float>(INT_MAX), nullptr, nullptr, alpha);
    }
    return;
  }
  // After a wrap, the keys from the start up to time count as not yet applied.
  if (lastTime > time) lastTime = -1;

  // The key in force is the last one once time reaches it, otherwise the key before the one
  // binarySearch1 gives for time.
  int key = time >= frames[self->framesCount - 1]
                ? self->framesCount - 1
                : binarySearch1(frames, self->framesCount, time) - 1;
  if (frames[key] < lastTime) return;  // applied already

  // A key with no name clears the attachment. alpha is not used, so the attachment switches
  // outright.
  const char* name = self->attachmentNames[key];
  Attachment* attachment = name ? Skeleton::getAttachmentForSlotIndex(skeleton, self->slotIndex, name) : nullptr;
  // setAttachment also clears the slot's deformation, so deformed vertices of the previous
  // attachment are not carried over.
  Slot::setAttachment(skeleton->slots[self->slotIndex], attachment);
}

void applyFfd(const Timeline* timeline, Skeleton* skeleton, float, float time, Event**, int*,
              float alpha) {
  auto* self = static_cast<const FfdTimeline*>(timeline);
  Slot* slot = skeleton->slots[self->slotIndex];
  // Deforms only while the slot shows this timeline's attachment.
  if (slot->attachment != self->attachment) return;
  const float* frames = self->frames;
  if (time < frames[0]) return;

  int count = self->frameVerticesCount;
  // The buffer grows only when count exceeds both the current count and the capacity. The old
  // vertices are dropped, and the check below then forces alpha to 1.
  if (slot->attachmentVerticesCount < count && slot->attachmentVerticesCapacity < count) {
    deallocate(slot->attachmentVertices);
    slot->attachmentVertices = allocateArray<float>(count);
    slot->attachmentVerticesCapacity = count;
  }
  // Vertices of another mesh are no base to blend from.
  if (slot->attachmentVerticesCount != count) alpha = 1;
  slot->attachmentVerticesCount = count;
  float* vertices = slot->attachmentVertices;

  // At or past the last key, its vertices hold, blended by alpha or copied.
  if (time >= frames[self->framesCount - 1]) {
    const float* last = self->frameVertices[self->framesCount - 1];
    if (alpha < 1) {
      for (int i = 0; i < count; ++i) vertices[i] += (last[i] - vertices[i]) * alpha;
    } else if (count > 0) {
      memcpy(vertices, last, sizeof(float) * count);
    }
    return;
  }

  // FFD frames hold one time per key, so next is the following key's index and next - 1 is the
  // earlier key, whose curve eases this span.
  int next = binarySearch1(frames, self->framesCount, time);
  // For example, keys at times 2 and 4 give 1 - (-1 / -2) = 0.5 at time 3.
  float linear = clampUnit(1 - (time - frames[next]) / (frames[next - 1] - frames[next]));
  float percent = CurveTimeline::getCurvePercent(self, next - 1, linear);
  const float* previous = self->frameVertices[next - 1];
  const float* following = self->frameVertices[next];
  for (int i = 0; i < count; ++i) {
    float value = previous[i] + (following[i] - previous[i]) * percent;
    // Each float is interpolated between the two keys, then blended into the buffer by alpha.
    vertices[i] = alpha < 1 ? vertices[i] + (value - vertices[i]) * alpha : value;
  }
}

void disposeColor(Timeline* timeline) {
  auto* self = static_cast<ColorTimeline*>(timeline);
  CurveTimeline::deinit(self);
  deallocate(self->frames);
  deallocate(self);
}

void disposeAttachment(Timeline* timeline) {
  auto* self = static_cast<AttachmentTimeline*>(timeline);
  // Frees each key's copied name.
  for (int i = 0; i < self->framesCount; ++i) deallocate(self->attachmentNames[i]);
  deallocate(self->attachmentNames);
  deallocate(self->frames);
  deallocate(self);
}

void disposeFfd(Timeline* timeline) {
  auto* self = static_cast<FfdTimeline*>(timeline);
  CurveTimeline::deinit(self);
  // Frees each key's vertex copy.
  for (int i = 0; i < self->framesCount; ++i) deallocate(self->frameVertices[i]);
  deallocate(self->frameVertices);
  deallocate(self->frames);
  deallocate(self);
}

// Each vtable pairs the apply and dispose functions of one slot timeline kind.
const TimelineVtable colorVtable = {&applyColor, &disposeColor};
const TimelineVtable attachmentVtable = {&applyAttachment, &disposeAttachment};
const TimelineVtable ffdVtable = {&applyFfd, &disposeFfd};

}  // namespace slot_timelines_detail

ColorTimeline* ColorTimeline::create(int keyCount) {
  auto* self = allocateArray<ColorTimeline>(1);
  CurveTimeline::init(self, TimelineColor, &slot_timelines_detail::colorVtable, keyCount);
  // framesCount counts floats, five per key, so key k starts at float 5k.
  self->framesCount = keyCount * slot_timelines_detail::kColorKey;
  self->frames = allocateArray<float>(self->framesCount);
  return self;
}

void ColorTimeline::setFrame(ColorTimeline* self, int keyIndex, float time, float r, float g,
                             float b, float a) {
  float* key = self->frames + keyIndex * slot_timelines_detail::kColorKey;
  key[0] = time;
  key[1] = r;
  key[2] = g;
  key[3] = b;
  key[4] = a;
}

AttachmentTimeline* AttachmentTimeline::create(int keyCount) {
  auto* self = allocateArray<AttachmentTimeline>(1);
  self->type = TimelineAttachment;
  self->vtable = &slot_timelines_detail::attachmentVtable;
  self->framesCount = keyCount;
  self->frames = allocateArray<float>(keyCount);
  self->attachmentNames = allocateArray<char*>(keyCount);
  return self;
}

void AttachmentTimeline::setFrame(AttachmentTimeline* self, int keyIndex, float time,
                                  const char* attachmentName) {
  self->frames[keyIndex] = time;
  // Stores a copy of the name, or none, which clears the attachment when applied.
  replaceText(&self->attachmentNames[keyIndex], attachmentName);
}

FfdTimeline* FfdTimeline::create(int keyCount, int frameVerticesCount) {
  auto* self = allocateArray<FfdTimeline>(1);
  CurveTimeline::init(self, TimelineFfd, &slot_timelines_detail::ffdVtable, keyCount);
  // Here framesCount counts keys; each key's vertices are a separate array of frameVerticesCount
  // floats.
  self->framesCount = keyCount;
  self->frames = allocateArray<float>(keyCount);
  self->frameVerticesCount = frameVerticesCount;
  self->frameVertices = allocateArray<float*>(keyCount);
  return self;
}

void FfdTimeline::setFrame(FfdTimeline* self, int keyIndex, float time, const float* vertices) {
  self->frames[keyIndex] = time;
  // Frees the key's earlier copy; null vertices leave the key with none.
  deallocate(self->frameVertices[keyIndex]);
  self->frameVertices[keyIndex] = nullptr;
  if (!vertices) return;
  self->frameVertices[keyIndex] = allocateArray<float>(self->frameVerticesCount);
  if (self->frameVerticesCount > 0) {
    memcpy(self->frameVertices[keyIndex], vertices, sizeof(float) * self->frameVerticesCount);
  }
}

}  // namespace rig
