#include "editor-support/rig/AtlasAttachmentLoader.h"

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Atlas.h"
#include "editor-support/rig/BoundingBoxAttachment.h"
#include "editor-support/rig/MeshAttachment.h"
#include "editor-support/rig/RegionAttachment.h"
#include "editor-support/rig/SkinnedMeshAttachment.h"

namespace rig {
namespace atlas_attachment_loader_detail {

// Copies the region's rectangle into a mesh or skinned mesh.
template <typename Mesh>
void bindMesh(Mesh* mesh, AtlasRegion* region) {
  mesh->rendererObject = region;
  mesh->regionU = region->u;
  mesh->regionV = region->v;
  mesh->regionU2 = region->u2;
  mesh->regionV2 = region->v2;
  mesh->regionRotate = region->rotate;
  mesh->regionOffsetX = region->offsetX;
  mesh->regionOffsetY = region->offsetY;
  mesh->regionWidth = region->width;
  mesh->regionHeight = region->height;
  mesh->regionOriginalWidth = region->originalWidth;
  mesh->regionOriginalHeight = region->originalHeight;
}

AtlasRegion* findRegionOrFail(AtlasAttachmentLoader* loader, const char* path) {
  AtlasRegion* region = Atlas::findRegion(loader->atlas, path);
  if (!region) AttachmentLoader::setError(loader, "Region not found: ", path);
  return region;
}

Attachment* createAttachment(AttachmentLoader* base, Skin*, AttachmentType type, const char* name,
                             const char* path) {
  auto* loader = static_cast<AtlasAttachmentLoader*>(base);
  switch (type) {
    case AttachmentRegion: {
      AtlasRegion* region = findRegionOrFail(loader, path);
      if (!region) return nullptr;
      RegionAttachment* attachment = RegionAttachment::create(name);
      attachment->rendererObject = region;
      RegionAttachment::setUVs(attachment, region->u, region->v, region->u2, region->v2, region->rotate);
      attachment->regionOffsetX = region->offsetX;
      attachment->regionOffsetY = region->offsetY;
      attachment->regionWidth = region->width;
      attachment->regionHeight = region->height;
      attachment->regionOriginalWidth = region->originalWidth;
      attachment->regionOriginalHeight = region->originalHeight;
      return attachment;
    }
    case AttachmentBoundingBox:
      return BoundingBoxAttachment::create(name);
    case AttachmentMesh: {
      AtlasRegion* region = findRegionOrFail(loader, path);
      if (!region) return nullptr;
      MeshAttachment* attachment = MeshAttachment::create(name);
      bindMesh(attachment, region);
      return attachment;
    }
    case AttachmentSkinnedMesh: {
      AtlasRegion* region = findRegionOrFail(loader, path);
      if (!region) return nullptr;
      SkinnedMeshAttachment* attachment = SkinnedMeshAttachment::create(name);
      bindMesh(attachment, region);
      return attachment;
    }
  }
  AttachmentLoader::setUnknownTypeError(loader, type);
  return nullptr;
}

void dispose(AttachmentLoader* base) {
  AttachmentLoader::deinit(base);
  deallocate(static_cast<AtlasAttachmentLoader*>(base));
}

const AttachmentLoaderVtable vtable = {&createAttachment, &dispose};

}  // namespace atlas_attachment_loader_detail

AtlasAttachmentLoader* AtlasAttachmentLoader::create(Atlas* atlas) {
  auto* self = allocateArray<AtlasAttachmentLoader>(1);
  AttachmentLoader::init(self, &atlas_attachment_loader_detail::vtable);
  self->atlas = atlas;
  return self;
}

}  // namespace rig
