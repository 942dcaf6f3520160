/*
 * Makes the attachment loader that works from an atlas. createAttachment is reached through the
 * vtable from AttachmentLoader::newAttachment. It finds the atlas region that the attachment's
 * path names and copies that region's texture coordinates and sizes into a new region, mesh or
 * skinned mesh attachment. Region lookups use a name index that the first lookup builds from the
 * atlas's region list and that the loader keeps until dispose. When no region has the name, the
 * loader's error is set and none is returned, which the reader treats as a failure.
 */
#include "editor-support/rig/AtlasAttachmentLoader.h"

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Atlas.h"
#include "editor-support/rig/BoundingBoxAttachment.h"
#include "editor-support/rig/MeshAttachment.h"
#include "editor-support/rig/NameIndex.h"
#include "editor-support/rig/RegionAttachment.h"
#include "editor-support/rig/SkinnedMeshAttachment.h"

namespace rig {
namespace atlas_attachment_loader_detail {

// Copies the region's rectangle into a mesh or skinned mesh.
template <typename Mesh>
void bindMesh(Mesh* mesh, AtlasRegion* region) {
  // The region itself becomes the renderer object, so the atlas must stay alive as long as the
  // mesh does.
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

// Atlas::findRegion's answer: the first region of that name.
AtlasRegion* findRegion(AtlasAttachmentLoader* loader, const char* path) {
  // Built once. The atlas's region list is copied into an array in list order, so an index from
  // NameIndex maps straight back to its region. A null atlas or one with no regions gives a count
  // of zero.
  if (!loader->regionNames) {
    int count = 0;
    for (AtlasRegion* region = loader->atlas ? loader->atlas->regions : nullptr; region; region = region->next) ++count;
    loader->regionsCount = count;
    loader->regions = allocateArray<AtlasRegion*>(count);
    count = 0;
    for (AtlasRegion* region = loader->atlas ? loader->atlas->regions : nullptr; region; region = region->next) {
      loader->regions[count++] = region;
    }
    loader->regionNames = NameIndex::of(loader->regions, loader->regionsCount);
  }
  // found is an index into regions, whose order matches the atlas's list.
  const int found = NameIndex::find(loader->regionNames, path);
  return found < 0 ? nullptr : loader->regions[found];
}

AtlasRegion* findRegionOrFail(AtlasAttachmentLoader* loader, const char* path) {
  AtlasRegion* region = findRegion(loader, path);
  // The message and the path are stored as two halves, for example "Region not found: " and the
  // path that was asked for.
  if (!region) AttachmentLoader::setError(loader, "Region not found: ", path);
  return region;
}

// The skin is not used, so attachments bind by path alone and two skins that name one path share
// one region.
Attachment* createAttachment(AttachmentLoader* base, Skin*, AttachmentType type, const char* name,
                             const char* path) {
  auto* loader = static_cast<AtlasAttachmentLoader*>(base);
  switch (type) {
    case AttachmentRegion: {
      AtlasRegion* region = findRegionOrFail(loader, path);
      if (!region) return nullptr;
      RegionAttachment* attachment = RegionAttachment::create(name);
      attachment->rendererObject = region;
      // The region's rotate flag is passed along with its coordinates; the u2 and v2 it holds
      // already use the swapped width and height of a rotated region.
      RegionAttachment::setUVs(attachment, region->u, region->v, region->u2, region->v2, region->rotate);
      attachment->regionOffsetX = region->offsetX;
      attachment->regionOffsetY = region->offsetY;
      attachment->regionWidth = region->width;
      attachment->regionHeight = region->height;
      attachment->regionOriginalWidth = region->originalWidth;
      attachment->regionOriginalHeight = region->originalHeight;
      return attachment;
    }
    // A bounding box binds to no region, so its path is not looked up and a missing region cannot
    // make it fail.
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
  // Reached only for a type value outside the four enumerators; the error text carries that value
  // as a number.
  AttachmentLoader::setUnknownTypeError(loader, type);
  return nullptr;
}

// Releases the name index and region array that the first lookup made, both still none if no
// lookup happened. Then deinit releases the error texts, and last the record is freed. The atlas
// is not disposed.
void dispose(AttachmentLoader* base) {
  auto* loader = static_cast<AtlasAttachmentLoader*>(base);
  NameIndex::dispose(loader->regionNames);
  deallocate(loader->regions);
  AttachmentLoader::deinit(base);
  deallocate(loader);
}

// One table shared by every loader this file creates.
const AttachmentLoaderVtable vtable = {&createAttachment, &dispose};

}  // namespace atlas_attachment_loader_detail

AtlasAttachmentLoader* AtlasAttachmentLoader::create(Atlas* atlas) {
  // Fields other than the head and atlas are left as allocateArray gives them. regionNames must
  // start as none so that the first lookup builds the index.
  auto* self = allocateArray<AtlasAttachmentLoader>(1);
  AttachmentLoader::init(self, &atlas_attachment_loader_detail::vtable);
  self->atlas = atlas;
  return self;
}

}  // namespace rig
