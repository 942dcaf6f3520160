/*
 * Builds, frees and places textured quad attachments. updateOffset bakes position, scale, rotation
 * and the trimmed region into four bone-space corners, and setUVs fills the matching texture
 * corners. computeWorldVertices maps the baked corners through a bone, so updateOffset must run
 * again whenever any of its inputs change.
 */
#include "editor-support/rig/RegionAttachment.h"

#include <cmath>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/Skeleton.h"

namespace rig {
namespace region_attachment_detail {

void dispose(Attachment* attachment) {
  auto* self = static_cast<RegionAttachment*>(attachment);
  deallocate(self->path);
  Attachment::deinit(self);
  deallocate(self);
}

const AttachmentVtable vtable = {&dispose};

}  // namespace region_attachment_detail

RegionAttachment* RegionAttachment::create(const char* name) {
  auto* self = allocateArray<RegionAttachment>(1);
  Attachment::init(self, name, AttachmentRegion, &region_attachment_detail::vtable);
  // Scale starts at 1 and the colour at opaque white.
  self->scaleX = 1;
  self->scaleY = 1;
  self->r = self->g = self->b = self->a = 1;
  return self;
}

void RegionAttachment::setUVs(RegionAttachment* self, float u, float v, float u2, float v2,
                              int rotate) {
  float* uvs = self->uvs;
  if (rotate) {
    // A rotated region shifts each corner's coordinates by one place: bottom-left takes the pair
    // the unrotated layout gives bottom-right, and so on. Unrotated, v2 is the bottom edge.
    uvs[0] = u2; uvs[1] = v2;
    uvs[2] = u;  uvs[3] = v2;
    uvs[4] = u;  uvs[5] = v;
    uvs[6] = u2; uvs[7] = v;
  } else {
    uvs[0] = u;  uvs[1] = v2;
    uvs[2] = u;  uvs[3] = v;
    uvs[4] = u2; uvs[5] = v;
    uvs[6] = u2; uvs[7] = v2;
  }
}

void RegionAttachment::updateOffset(RegionAttachment* self) {
  // This is the scale from untrimmed region pixels to quad units. Example: width 100, original
  // width 200 and scale 1 give 0.5; with offset 20 and packed width 160, the quad spans x from -40
  // to 40 around its centre.
  float regionScaleX = self->width / self->regionOriginalWidth * self->scaleX;
  float regionScaleY = self->height / self->regionOriginalHeight * self->scaleY;
  float localX = -self->width / 2 * self->scaleX + self->regionOffsetX * regionScaleX;
  float localY = -self->height / 2 * self->scaleY + self->regionOffsetY * regionScaleY;
  float localX2 = localX + self->regionWidth * regionScaleX;
  float localY2 = localY + self->regionHeight * regionScaleY;
  // Degrees become radians; the corners are rotated about the quad's centre, then moved to x, y.
  float radians = self->rotation * 0.017453292f;
  float c = cosf(radians);
  float s = sinf(radians);
  const float corners[8] = {localX, localY, localX, localY2, localX2, localY2, localX2, localY};
  for (int i = 0; i < 8; i += 2) {
    float px = corners[i];
    float py = corners[i + 1];
    self->offset[i] = px * c - py * s + self->x;
    self->offset[i + 1] = px * s + py * c + self->y;
  }
}

void RegionAttachment::computeWorldVertices(const RegionAttachment* self, const Bone* bone,
                                            float* vertices) {
  const Skeleton* skeleton = bone->skeleton;
  // The output must hold eight floats, one x, y pair per corner in offset's order, with the
  // skeleton origin and bone position added.
  for (int i = 0; i < 8; i += 2) {
    float ox = self->offset[i];
    float oy = self->offset[i + 1];
    vertices[i] = ox * bone->m00 + oy * bone->m01 + skeleton->x + bone->worldX;
    vertices[i + 1] = ox * bone->m10 + oy * bone->m11 + skeleton->y + bone->worldY;
  }
}

}  // namespace rig
