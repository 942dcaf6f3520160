/*
 * Builds, frees and places textured mesh attachments. create makes a white, opaque mesh whose
 * dispose is reached through the attachment vtable. updateUVs turns region-relative texture
 * coordinates into atlas coordinates through computeRegionUVs, and needs regionUVs, verticesCount
 * and the region rectangle set first. computeWorldVertices maps each x, y pair through the slot's
 * bone into the space of the node drawing the skeleton.
 */
#include "editor-support/rig/MeshAttachment.h"

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/Slot.h"

namespace rig {
namespace mesh_attachment_detail {

void dispose(Attachment* attachment) {
  auto* self = static_cast<MeshAttachment*>(attachment);
  // The owned arrays are freed before deinit and before the object itself, which goes last because
  // every member is read from it; rendererObject is not freed here.
  deallocate(self->path);
  deallocate(self->vertices);
  deallocate(self->regionUVs);
  deallocate(self->uvs);
  deallocate(self->triangles);
  deallocate(self->edges);
  Attachment::deinit(self);
  deallocate(self);
}

const AttachmentVtable vtable = {&dispose};

}  // namespace mesh_attachment_detail

void computeRegionUVs(const float* regionUVs, int count, float u, float v, float u2, float v2,
                      int rotate, float* uvs) {
  float width = u2 - u;
  float height = v2 - v;
  // Pairs are read two floats at a time, so an odd trailing float is left unwritten. Example with
  // u 0.5, v 0, u2 1, v2 0.5 and the pair 0.25, 1: unrotated gives 0.625, 0.5, while rotated swaps
  // the axes and flips the first, giving 1, 0.375.
  for (int i = 0; i + 1 < count; i += 2) {
    float a = regionUVs[i];
    float b = regionUVs[i + 1];
    if (rotate) {
      uvs[i] = u + b * width;
      uvs[i + 1] = v + height - a * height;
    } else {
      uvs[i] = u + a * width;
      uvs[i + 1] = v + b * height;
    }
  }
}

MeshAttachment* MeshAttachment::create(const char* name) {
  auto* self = allocateArray<MeshAttachment>(1);
  Attachment::init(self, name, AttachmentMesh, &mesh_attachment_detail::vtable);
  self->r = self->g = self->b = self->a = 1;
  return self;
}

void MeshAttachment::updateUVs(MeshAttachment* self) {
  deallocate(self->uvs);
  self->uvs = allocateArray<float>(self->verticesCount);
  computeRegionUVs(self->regionUVs, self->verticesCount, self->regionU, self->regionV,
                   self->regionU2, self->regionV2, self->regionRotate, self->uvs);
}

void MeshAttachment::computeWorldVertices(const MeshAttachment* self, const Slot* slot,
                                          float* vertices) {
  const Bone* bone = slot->bone;
  const Skeleton* skeleton = bone->skeleton;
  // The slot's deformed vertices are used only when they hold exactly as many floats as the mesh;
  // otherwise the bone-space vertices of the attachment are drawn.
  const float* source = slot->attachmentVerticesCount == self->verticesCount
                            ? slot->attachmentVertices
                            : self->vertices;
  for (int i = 0; i + 1 < self->verticesCount; i += 2) {
    float vx = source[i];
    float vy = source[i + 1];
    vertices[i] = vx * bone->m00 + vy * bone->m01 + skeleton->x + bone->worldX;
    vertices[i + 1] = vx * bone->m10 + vy * bone->m11 + skeleton->y + bone->worldY;
  }
}

}  // namespace rig
