/*
 * Builds, updates and frees a mesh attachment skinned to several bones. create starts the
 * attachment white. updateUVs maps the region-relative UVs into fresh atlas coordinates.
 * computeWorldVertices blends each vertex from the bones weighted on it. dispose is reached
 * through the attachment vtable and frees the owned arrays, leaving rendererObject alone.
 */
#include "editor-support/rig/SkinnedMeshAttachment.h"

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/MeshAttachment.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/Slot.h"

namespace rig {
namespace skinned_mesh_attachment_detail {

void dispose(Attachment* attachment) {
  auto* self = static_cast<SkinnedMeshAttachment*>(attachment);
  deallocate(self->path);
  deallocate(self->bones);
  deallocate(self->weights);
  deallocate(self->triangles);
  deallocate(self->regionUVs);
  deallocate(self->uvs);
  deallocate(self->edges);
  Attachment::deinit(self);
  deallocate(self);
}

const AttachmentVtable vtable = {&dispose};

}  // namespace skinned_mesh_attachment_detail

SkinnedMeshAttachment* SkinnedMeshAttachment::create(const char* name) {
  auto* self = allocateArray<SkinnedMeshAttachment>(1);
  Attachment::init(self, name, AttachmentSkinnedMesh, &skinned_mesh_attachment_detail::vtable);
  self->r = self->g = self->b = self->a = 1;
  return self;
}

void SkinnedMeshAttachment::updateUVs(SkinnedMeshAttachment* self) {
  // The earlier UVs are freed, so a call after the region changes recomputes all of them.
  deallocate(self->uvs);
  self->uvs = allocateArray<float>(self->uvsCount);
  computeRegionUVs(self->regionUVs, self->uvsCount, self->regionU, self->regionV, self->regionU2,
                   self->regionV2, self->regionRotate, self->uvs);
}

void SkinnedMeshAttachment::computeWorldVertices(const SkinnedMeshAttachment* self,
                                                 const Slot* slot, float* vertices) {
  const Skeleton* skeleton = slot->bone->skeleton;
  const float* offsets = slot->attachmentVerticesCount != 0 ? slot->attachmentVertices : nullptr;
  int w = 0;  // index into weights
  int o = 0;  // index into the deform offsets, one pair per influence
  int out = 0;
  // v walks the bones stream of counts and indices. For example, {2, 4, 7} is one vertex on bones
  // 4 and 7, which uses six weight floats and four offset floats.
  for (int v = 0; v < self->bonesCount;) {
    int influences = self->bones[v++];
    float wx = 0;
    float wy = 0;
    for (int end = v + influences; v < end; ++v, w += 3, o += 2) {
      const Bone* bone = skeleton->bones[self->bones[v]];
      float vx = self->weights[w];
      float vy = self->weights[w + 1];
      float weight = self->weights[w + 2];
      if (offsets) {
        vx += offsets[o];
        vy += offsets[o + 1];
      }
      // The bone-space point goes through the bone's world matrix and translation, then counts by
      // its weight.
      wx += (vx * bone->m00 + vy * bone->m01 + bone->worldX) * weight;
      wy += (vx * bone->m10 + vy * bone->m11 + bone->worldY) * weight;
    }
    // Each vertex writes two floats, moved by the skeleton's position, so vertices needs room for
    // two floats per vertex.
    vertices[out++] = skeleton->x + wx;
    vertices[out++] = skeleton->y + wy;
  }
}

}  // namespace rig
