// Feeds arbitrary bytes to the rig skeleton reader; whatever it accepts is
// posed and played: every animation applied across loop wraps through an
// animation state, world transforms and every attachment's world vertices.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Animation.h"
#include "editor-support/rig/AnimationState.h"
#include "editor-support/rig/AnimationStateData.h"
#include "editor-support/rig/AttachmentLoader.h"
#include "editor-support/rig/BoundingBoxAttachment.h"
#include "editor-support/rig/MeshAttachment.h"
#include "editor-support/rig/RegionAttachment.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonData.h"
#include "editor-support/rig/SkeletonJson.h"
#include "editor-support/rig/SkinnedMeshAttachment.h"
#include "editor-support/rig/Slot.h"

namespace rig_skeleton_fuzz {

// Makes every attachment without an atlas; a path "skip" is skipped and a
// path "fail" refused, so both loader answers are reached.
rig::Attachment* createAttachment(rig::AttachmentLoader* loader, rig::Skin*, rig::AttachmentType type,
                                  const char* name, const char* path) {
  // The && chain stops at the first differing character, so a shorter path is never read past its
  // NUL. Only the exact path "skip" matches here.
  if (path[0] == 's' && path[1] == 'k' && path[2] == 'i' && path[3] == 'p' && path[4] == 0) return nullptr;
  if (path[0] == 'f' && path[1] == 'a' && path[2] == 'i' && path[3] == 'l' && path[4] == 0) {
    // A refusal records an error message on the loader and returns null. "skip" returns null with
    // no message.
    rig::AttachmentLoader::setError(loader, "Refused: ", path);
    return nullptr;
  }
  switch (type) {
    case rig::AttachmentRegion: {
      rig::RegionAttachment* region = rig::RegionAttachment::create(name);
      // The region gets an 8 × 8 size, both current and original, so its world vertices come from
      // a region that is not empty.
      region->regionWidth = region->regionOriginalWidth = 8;
      region->regionHeight = region->regionOriginalHeight = 8;
      return region;
    }
    case rig::AttachmentBoundingBox:
      return rig::BoundingBoxAttachment::create(name);
    case rig::AttachmentMesh: {
      rig::MeshAttachment* mesh = rig::MeshAttachment::create(name);
      // The mesh's far region corner is set to 1 on both axes. The near corner is left as create
      // made it.
      mesh->regionU2 = mesh->regionV2 = 1;
      return mesh;
    }
    case rig::AttachmentSkinnedMesh:
      return rig::SkinnedMeshAttachment::create(name);
  }
  // Reached only for a type outside the four cases above.
  rig::AttachmentLoader::setUnknownTypeError(loader, type);
  return nullptr;
}

// The loader came from rig::allocateArray in the entry point, so it is freed with rig::deallocate
// after deinit.
void disposeLoader(rig::AttachmentLoader* loader) {
  rig::AttachmentLoader::deinit(loader);
  rig::deallocate(loader);
}

// The entries go in the order creator first, then disposer.
const rig::AttachmentLoaderVtable loaderVtable = {&createAttachment, &disposeLoader};

// Walks the slots in draw order and fills one shared buffer, resized for each attachment before
// its vertices are computed.
void computeVertices(rig::Skeleton* skeleton) {
  std::vector<float> vertices;
  for (int i = 0; i < skeleton->slotsCount; ++i) {
    rig::Slot* slot = skeleton->drawOrder[i];
    rig::Attachment* attachment = slot->attachment;
    if (!attachment) continue;
    switch (attachment->type) {
      case rig::AttachmentRegion:
        // A region yields four corners as x, y pairs, which is eight floats.
        vertices.resize(8);
        rig::RegionAttachment::computeWorldVertices(static_cast<rig::RegionAttachment*>(attachment), slot->bone,
                                                    vertices.data());
        break;
      case rig::AttachmentMesh: {
        auto* mesh = static_cast<rig::MeshAttachment*>(attachment);
        // The buffer holds verticesCount plus one floats. Each triangle index is then read back
        // through at, which throws if the index points past the buffer. For example, with
        // verticesCount 6 the size is 7, and index 3 needs element 7, so it throws.
        vertices.resize(static_cast<size_t>(mesh->verticesCount) + 1);
        rig::MeshAttachment::computeWorldVertices(mesh, slot, vertices.data());
        for (int t = 0; t < mesh->trianglesCount; ++t) (void)vertices.at(static_cast<size_t>(mesh->triangles[t]) * 2 + 1);
        break;
      }
      case rig::AttachmentSkinnedMesh: {
        auto* mesh = static_cast<rig::SkinnedMeshAttachment*>(attachment);
        // A skinned mesh is sized by its uvsCount, since its world vertices follow its UVs.
        vertices.resize(static_cast<size_t>(mesh->uvsCount) + 1);
        rig::SkinnedMeshAttachment::computeWorldVertices(mesh, slot, vertices.data());
        for (int t = 0; t < mesh->trianglesCount; ++t) (void)vertices.at(static_cast<size_t>(mesh->triangles[t]) * 2 + 1);
        break;
      }
      case rig::AttachmentBoundingBox:
        break;
    }
  }
}

// The skeleton, state data and state all come from the same data, and they are disposed in the
// reverse order of creation.
void play(rig::SkeletonData* data) {
  rig::Skeleton* skeleton = rig::Skeleton::create(data);
  rig::AnimationStateData* stateData = rig::AnimationStateData::create(data);
  stateData->defaultMix = 0.1f;
  rig::AnimationState* state = rig::AnimationState::create(stateData);
  // At most 16 animations are played. Tracks alternate between 0 and 1, and two in every three
  // animations loop: a = 0 plays once on track 0, a = 1 loops on track 1.
  for (int a = 0; a < data->animationsCount && a < 16; ++a) {
    rig::AnimationState::setAnimation(state, a % 2, data->animations[a], a % 3 != 0);
    for (int step = 0; step < 6; ++step) {
      // Six steps of 0.37 s make 2.22 s per animation. With defaultMix at 0.1, replacing an
      // animation on a track mixes the old one out.
      rig::AnimationState::update(state, 0.37f);
      rig::AnimationState::apply(state, skeleton);
      rig::Skeleton::updateWorldTransform(skeleton);
      computeVertices(skeleton);
    }
  }
  rig::AnimationState::dispose(state);
  rig::AnimationStateData::dispose(stateData);
  rig::Skeleton::dispose(skeleton);
}

}  // namespace rig_skeleton_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader takes NUL-terminated text, so a terminator is appended to a copy of the input.
  std::vector<char> text(data, data + size);
  text.push_back('\0');

  // The loader is allocated and initialized by hand with the custom vtable, and
  // AttachmentLoader::dispose below ends its life.
  auto* loader = rig::allocateArray<rig::AttachmentLoader>(1);
  rig::AttachmentLoader::init(loader, &rig_skeleton_fuzz::loaderVtable);
  rig::SkeletonJson* reader = rig::SkeletonJson::create(loader);
  reader->scale = 0.5f;
  rig::SkeletonData* skeletonData = rig::SkeletonJson::readSkeletonData(reader, text.data());
  // A document that is refused must leave an error on the reader.
  if (!skeletonData && !reader->error) __builtin_trap();
  if (skeletonData) {
    rig_skeleton_fuzz::play(skeletonData);
    rig::SkeletonData::dispose(skeletonData);
  }
  rig::SkeletonJson::dispose(reader);
  rig::AttachmentLoader::dispose(loader);
  return 0;
}
