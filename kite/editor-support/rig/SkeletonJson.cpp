/*
 * Turns skeleton JSON text into SkeletonData. readSkeletonText first counts the text's values
 * against the load's allowance, then parses the text and drives a Reader through the header,
 * bones, IK constraints, slots, skins, events and animations in that order, because each later
 * section names records from earlier ones. The Reader holds the data being built and name indexes
 * that it makes on demand. Every failure writes a message into the SkeletonJson's error and
 * returns false, and the caller disposes the partial data. Bones, keys and copied event texts are
 * drawn from kite::LoadAllowance, and deform and draw-order values are checked against
 * kMaxDeformFloats before any animation is read.
 */
#include "editor-support/rig/SkeletonJson.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <optional>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "platform/DocumentCensus.h"
#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Animation.h"
#include "editor-support/rig/Atlas.h"
#include "editor-support/rig/AtlasAttachmentLoader.h"
#include "editor-support/rig/BoneData.h"
#include "editor-support/rig/BoneTimelines.h"
#include "editor-support/rig/BoundingBoxAttachment.h"
#include "editor-support/rig/Event.h"
#include "editor-support/rig/EventData.h"
#include "editor-support/rig/IkConstraintData.h"
#include "editor-support/rig/Json.h"
#include "editor-support/rig/MeshAttachment.h"
#include "editor-support/rig/NameIndex.h"
#include "editor-support/rig/RegionAttachment.h"
#include "editor-support/rig/SkeletonData.h"
#include "editor-support/rig/SkeletonTimelines.h"
#include "editor-support/rig/SkinnedMeshAttachment.h"
#include "editor-support/rig/Skin.h"
#include "editor-support/rig/SlotData.h"
#include "editor-support/rig/SlotTimelines.h"

namespace rig {
namespace skeleton_json_detail {

constexpr int kErrorCapacity = 256;  // 255 bytes and the terminator

// Turns null into the empty text, so strcmp, snprintf and the name lookups are never given null.
const char* orEmpty(const char* text) { return text ? text : ""; }

void setError(SkeletonJson* self, const char* first, const char* second) {
  char message[kErrorCapacity];
  // Either part may be null. snprintf cuts the joined message at 255 bytes, so a long file or
  // member name can be truncated. replaceText then puts the message in self->error in place of any
  // earlier one.
  snprintf(message, sizeof(message), "%s%s", orEmpty(first), orEmpty(second));
  replaceText(&self->error, message);
}

// One channel of an RRGGBBAA text, 0 to 1; -1 when the text is not eight
// characters or the pair is not hexadecimal.
float toColor(const char* text, int index) {
  // The length check runs first, so the pair never reads past the end of a short text. Example:
  // "ff8000ff" with index 1 reads "80", which gives 128 / 255 ≈ 0.502.
  if (strlen(text) != 8) return -1;
  const char* pair = text + index * 2;
  if (!isxdigit(static_cast<unsigned char>(pair[0])) || !isxdigit(static_cast<unsigned char>(pair[1]))) {
    return -1;
  }
  // The pair is copied into its own terminated buffer so that strtoul reads exactly two digits.
  char digits[3] = {pair[0], pair[1], '\0'};
  return static_cast<float>(strtoul(digits, nullptr, 16)) / 255;
}

// Each channel is decoded separately. A text that is not eight characters long sets all four
// channels to -1, and a single bad pair sets only its own channel to -1.
void readColor(const char* text, float* r, float* g, float* b, float* a) {
  *r = toColor(text, 0);
  *g = toColor(text, 1);
  *b = toColor(text, 2);
  *a = toColor(text, 3);
}

// The elements of an array as floats times scale.
float* readFloats(Json* array, float scale) {
  // The array has array->size entries. The loop also stops if the child list runs out first, in
  // which case this loop writes none of the later entries.
  auto* values = allocateArray<float>(array->size);
  int i = 0;
  for (Json* item = array->child; item && i < array->size; item = item->next) values[i++] = item->valueFloat * scale;
  return values;
}

// Same bounds as readFloats, but each entry takes the parser's integer value of the element.
int* readInts(Json* array) {
  auto* values = allocateArray<int>(array->size);
  int i = 0;
  for (Json* item = array->child; item && i < array->size; item = item->next) values[i++] = item->valueInt;
  return values;
}

template <typename T>
void append(T** array, int* count, T* item) {
  // There is no bound check. Each caller sizes the array from the JSON list's size and appends at
  // most one record per child.
  array[(*count)++] = item;
}

// State of one read. Every failure leaves its message in the reader and
// returns false; the caller disposes what was built.
struct Reader {
  // The SkeletonJson whose scale, attachment loader and error this read uses.
  SkeletonJson* self;
  // The data being filled. readSkeletonText owns it and disposes it when any step returns false.
  SkeletonData* data;
  // Names the file in messages of refused loads.
  const char* file;
  // Lookups by name, each made once its records are all read (the bones'
  // from the file's list, before they are read).
  NameIndex* boneNames = nullptr;
  // Each of these stays null until lookUp first needs it. The destructor frees all of them
  // together.
  NameIndex* slotNames = nullptr;
  NameIndex* skinNames = nullptr;
  NameIndex* eventNames = nullptr;
  NameIndex* constraintNames = nullptr;

  Reader(SkeletonJson* reader, SkeletonData* skeletonData, const char* fileName)
      : self(reader), data(skeletonData), file(fileName) {}
  ~Reader() {
    // Passes each index to NameIndex::dispose, whether it was made or is still null.
    for (NameIndex* index : {boneNames, slotNames, skinNames, eventNames, constraintNames}) NameIndex::dispose(index);
  }
  // Copying is deleted because the destructor frees the indexes, and two copies would free them
  // twice.
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  template <typename T>
  static int lookUp(NameIndex** index, T* const* records, int count, const char* name) {
    // The index is built from the records on first use and reused afterwards. A lookup must
    // therefore not run before its section is fully read, or records appended later would be
    // missing from the index.
    if (!*index) *index = NameIndex::of(records, count);
    return NameIndex::find(*index, name);
  }
  BoneData* findBone(const char* name) {
    // boneNames is filled in readBones from the file's list before any bone exists, so this finder
    // needs no lazy build.
    int index = NameIndex::find(boneNames, name);
    return index < 0 ? nullptr : data->bones[index];
  }
  int findBoneIndex(const char* name) { return NameIndex::find(boneNames, name); }
  int findSlotIndex(const char* name) { return lookUp(&slotNames, data->slots, data->slotsCount, name); }
  int findSkinIndex(const char* name) { return lookUp(&skinNames, data->skins, data->skinsCount, name); }
  EventData* findEvent(const char* name) {
    int index = lookUp(&eventNames, data->events, data->eventsCount, name);
    return index < 0 ? nullptr : data->events[index];
  }
  int findIkConstraintIndex(const char* name) {
    return lookUp(&constraintNames, data->ikConstraints, data->ikConstraintsCount, name);
  }
  // Stores the message and returns false, so each step can end with return fail(...).
  bool fail(const char* first, const char* second) {
    setError(self, first, second);
    return false;
  }

  bool missing(const char* member) { return fail("Missing required member: ", member); }

  // ---- skeleton ----

  bool readBones(Json* root) {
    // Bones are the only required section, because slots, constraints and every timeline name
    // them.
    Json* bones = Json::getItem(root, "bones");
    if (!bones) return missing("bones");
    // The listed bone count is drawn from the load's BONES budget before anything is allocated. A
    // refused draw names the file in the error.
    if (!kite::LoadAllowance::draw(kite::LoadAllowance::Kind::BONES, static_cast<uint64_t>(bones->size))) {
      return fail("Skeleton bones pass the load's budget: ", file);
    }
    // Room for every listed bone. bonesCount grows only as each bone is appended below.
    data->bones = allocateArray<BoneData*>(bones->size);
    // A parent is the first bone of its name, and must come earlier.
    boneNames = NameIndex::withRoom(bones->size);
    int listed = 0;
    for (Json* boneMap = bones->child; boneMap && listed < bones->size; boneMap = boneMap->next) {
      boneNames->names[listed++] = Json::getString(boneMap, "name", nullptr);
    }
    // The index that find returns is used directly as a position in data->bones, which receives
    // bones in file order.
    NameIndex::sort(boneNames);
    for (Json* boneMap = bones->child; boneMap; boneMap = boneMap->next) {
      const char* name = Json::getString(boneMap, "name", nullptr);
      if (!name) return missing("name");
      BoneData* parent = nullptr;
      const char* parentName = Json::getString(boneMap, "parent", nullptr);
      if (parentName) {
        int parentIndex = NameIndex::find(boneNames, parentName);
        // An index at or past bonesCount is this bone or a later one. For example, bone 2 naming
        // bone 5 fails here because only bones 0 and 1 exist yet. This check is what keeps every
        // parent ahead of its children.
        if (parentIndex < 0 || parentIndex >= data->bonesCount) return fail("Parent bone not found: ", parentName);
        parent = data->bones[parentIndex];
      }
      BoneData* bone = BoneData::create(name, parent);
      append(data->bones, &data->bonesCount, bone);
      // Length and position are multiplied by the reader's scale. Rotation and the scale factors
      // are not, since they are not distances.
      float scale = self->scale;
      bone->length = Json::getFloat(boneMap, "length", 0) * scale;
      bone->x = Json::getFloat(boneMap, "x", 0) * scale;
      bone->y = Json::getFloat(boneMap, "y", 0) * scale;
      bone->rotation = Json::getFloat(boneMap, "rotation", 0);
      bone->scaleX = Json::getFloat(boneMap, "scaleX", 1);
      bone->scaleY = Json::getFloat(boneMap, "scaleY", 1);
      // These flags are read as ints. Inheriting defaults to on and flipping defaults to off.
      bone->inheritScale = Json::getInt(boneMap, "inheritScale", 1);
      bone->inheritRotation = Json::getInt(boneMap, "inheritRotation", 1);
      bone->flipX = Json::getInt(boneMap, "flipX", 0);
      bone->flipY = Json::getInt(boneMap, "flipY", 0);
    }
    return true;
  }

  bool readIkConstraints(Json* root) {
    Json* constraints = Json::getItem(root, "ik");
    // The section is optional. Without it the constraint array stays unset.
    if (!constraints) return true;
    data->ikConstraints = allocateArray<IkConstraintData*>(constraints->size);
    for (Json* constraintMap = constraints->child; constraintMap; constraintMap = constraintMap->next) {
      const char* name = Json::getString(constraintMap, "name", nullptr);
      if (!name) return missing("name");
      IkConstraintData* constraint = IkConstraintData::create(name);
      append(data->ikConstraints, &data->ikConstraintsCount, constraint);

      // This local name hides the Reader's bone index, but findBone below still uses the member
      // index.
      Json* boneNames = Json::getItem(constraintMap, "bones");
      if (!boneNames) return missing("bones");
      constraint->bones = allocateArray<BoneData*>(boneNames->size);
      for (Json* boneName = boneNames->child; boneName; boneName = boneName->next) {
        const char* text = orEmpty(boneName->valueString);
        // Bones are appended in the order the constraint lists them. Any unknown name, including a
        // non-string entry, ends the read.
        BoneData* bone = findBone(text);
        if (!bone) return fail("IK bone not found: ", text);
        append(constraint->bones, &constraint->bonesCount, bone);
      }

      const char* targetName = orEmpty(Json::getString(constraintMap, "target", nullptr));
      constraint->target = findBone(targetName);
      if (!constraint->target) return fail("Target bone not found: ", targetName);
      // A non-zero bendPositive gives 1 and zero gives -1. It defaults to positive.
      constraint->bendDirection = Json::getInt(constraintMap, "bendPositive", 1) ? 1 : -1;
      constraint->mix = Json::getFloat(constraintMap, "mix", 1);
    }
    return true;
  }

  bool readSlots(Json* root) {
    Json* slots = Json::getItem(root, "slots");
    // Slots are optional, and they are read after bones because each slot names its bone.
    if (!slots) return true;
    data->slots = allocateArray<SlotData*>(slots->size);
    for (Json* slotMap = slots->child; slotMap; slotMap = slotMap->next) {
      const char* name = Json::getString(slotMap, "name", nullptr);
      if (!name) return missing("name");
      const char* boneName = orEmpty(Json::getString(slotMap, "bone", nullptr));
      BoneData* bone = findBone(boneName);
      if (!bone) return fail("Slot bone not found: ", boneName);
      SlotData* slot = SlotData::create(name, bone);
      append(data->slots, &data->slotsCount, slot);

      // Without a color, the slot keeps the values SlotData::create gave it.
      if (const char* color = Json::getString(slotMap, "color", nullptr)) {
        readColor(color, &slot->r, &slot->g, &slot->b, &slot->a);
      }
      if (Json* attachment = Json::getItem(slotMap, "attachment")) {
        SlotData::setAttachmentName(slot, attachment->valueString);
      }
      // Any non-zero value makes the slot additive.
      slot->additiveBlending = Json::getInt(slotMap, "additive", 0);
    }
    return true;
  }

  // ---- skins and attachments ----

  bool readRegion(RegionAttachment* region, Json* map, const char* path) {
    // Offsets and size are scaled, while scale factors and rotation are not. A region without a
    // size is 32 by 32 before scaling.
    float scale = self->scale;
    region->path = copyText(path);
    region->x = Json::getFloat(map, "x", 0) * scale;
    region->y = Json::getFloat(map, "y", 0) * scale;
    region->scaleX = Json::getFloat(map, "scaleX", 1);
    region->scaleY = Json::getFloat(map, "scaleY", 1);
    region->rotation = Json::getFloat(map, "rotation", 0);
    region->width = Json::getFloat(map, "width", 32) * scale;
    region->height = Json::getFloat(map, "height", 32) * scale;
    if (const char* color = Json::getString(map, "color", nullptr)) {
      readColor(color, &region->r, &region->g, &region->b, &region->a);
    }
    // Called last, once position, size, scale and rotation are all set.
    RegionAttachment::updateOffset(region);
    return true;
  }

  bool readBoundingBox(BoundingBoxAttachment* box, Json* map) {
    Json* vertices = Json::getItem(map, "vertices");
    if (!vertices) return missing("vertices");
    // The count is of floats, two per point, and every float is scaled.
    box->verticesCount = vertices->size;
    box->vertices = readFloats(vertices, self->scale);
    return true;
  }

  // Triangles whose indices all name one of vertexCount vertices.
  bool readTriangles(Json* map, const char* attachmentName, int vertexCount, int* count, int** triangles) {
    // Triangles are required for both mesh kinds.
    Json* array = Json::getItem(map, "triangles");
    if (!array) return missing("triangles");
    *count = array->size;
    *triangles = readInts(array);
    // Every index must name an existing vertex. For example, with 4 vertices, index 4 or -1 fails.
    for (int i = 0; i < *count; ++i) {
      if ((*triangles)[i] < 0 || (*triangles)[i] >= vertexCount) {
        return fail("Mesh triangle index out of range: ", attachmentName);
      }
    }
    return true;
  }

  template <typename Mesh>
  void readMeshCommon(Mesh* mesh, Json* map) {
    if (const char* color = Json::getString(map, "color", nullptr)) {
      readColor(color, &mesh->r, &mesh->g, &mesh->b, &mesh->a);
    }
    // Without hull the length is 0, and without edges the edge array stays unset.
    mesh->hullLength = Json::getInt(map, "hull", 0);
    if (Json* edges = Json::getItem(map, "edges")) {
      mesh->edgesCount = edges->size;
      mesh->edges = readInts(edges);
    }
    mesh->width = Json::getFloat(map, "width", 32) * self->scale;
    mesh->height = Json::getFloat(map, "height", 32) * self->scale;
  }

  bool readMesh(MeshAttachment* mesh, Json* map, const char* path) {
    mesh->path = copyText(path);
    Json* vertices = Json::getItem(map, "vertices");
    if (!vertices) return missing("vertices");
    // verticesCount counts floats (x and y per vertex), which is why readTriangles receives half
    // of it.
    mesh->verticesCount = vertices->size;
    mesh->vertices = readFloats(vertices, self->scale);
    if (!readTriangles(map, mesh->name, mesh->verticesCount / 2, &mesh->trianglesCount, &mesh->triangles)) {
      return false;
    }
    Json* uvs = Json::getItem(map, "uvs");
    if (!uvs) return missing("uvs");
    // Texture coordinates are computed for every vertex.
    if (uvs->size != mesh->verticesCount) return fail("Mesh uvs do not match its vertices: ", mesh->name);
    mesh->regionUVs = readFloats(uvs, 1);
    // Runs only after regionUVs is filled.
    MeshAttachment::updateUVs(mesh);
    readMeshCommon(mesh, map);
    return true;
  }

  bool readSkinnedMesh(SkinnedMeshAttachment* mesh, Json* map, const char* path) {
    mesh->path = copyText(path);
    // Both members are required. When both are missing, the vertices message is the one reported.
    Json* uvs = Json::getItem(map, "uvs");
    Json* verticesMap = Json::getItem(map, "vertices");
    if (!verticesMap) return missing("vertices");
    if (!uvs) return missing("uvs");
    mesh->uvsCount = uvs->size;
    mesh->regionUVs = readFloats(uvs, 1);

    int count = verticesMap->size;
    // The same array is read twice: as floats for the offsets and weights, and as ints for the
    // influence counts and bone indices.
    float* vertices = readFloats(verticesMap, 1);
    // Counts and bone indices as the parser truncated them to int.
    int* integers = readInts(verticesMap);
    // First pass: sizes, checking every vertex's influences fit the array.
    int bonesCount = 0, weightsCount = 0, vertexCount = 0;
    // Each vertex is a count n followed by n groups of four: bone, x, y, weight. For example, [2,
    // 0, 1.5, 2, 0.5, 3, 4, 5, 0.5] is one vertex that spans 9 entries and adds 3 to bonesCount
    // and 6 to weightsCount.
    for (int i = 0; i < count;) {
      int influences = integers[i];
      // After the count, (count - i - 1) / 4 whole groups remain. With 9 entries at i = 0, at most
      // 2 influences fit, so a count of 3 fails and nothing is read past the end.
      if (influences < 0 || influences > (count - i - 1) / 4) {
        deallocate(vertices);
        deallocate(integers);
        return fail("Invalid skinned mesh vertices: ", mesh->name);
      }
      bonesCount += influences + 1;
      weightsCount += influences * 3;
      ++vertexCount;
      i += 1 + influences * 4;
    }
    // Each vertex has two uv floats. On a mismatch the error is set now, the copy loop below does
    // not run, and the temporary arrays are freed before returning false.
    bool ok = vertexCount * 2 == mesh->uvsCount;
    if (!ok) fail("Mesh uvs do not match its vertices: ", mesh->name);

    mesh->bonesCount = bonesCount;
    mesh->bones = allocateArray<int>(bonesCount);
    mesh->weightsCount = weightsCount;
    mesh->weights = allocateArray<float>(weightsCount);
    float scale = self->scale;
    for (int i = 0, b = 0, w = 0; ok && i < count;) {
      int influences = integers[i++];
      // bones stores, for each vertex, its influence count followed by that many bone indices.
      // weights stores x, y and weight for each influence.
      mesh->bones[b++] = influences;
      for (int end = i + influences * 4; i < end; i += 4) {
        int bone = integers[i];
        // Every bone index must name a bone that has already been read.
        if (bone < 0 || bone >= data->bonesCount) {
          ok = fail("Skinned mesh bone index out of range: ", mesh->name);
          break;
        }
        mesh->bones[b++] = bone;
        // Offsets are scaled, but the weight is not.
        mesh->weights[w++] = vertices[i + 1] * scale;
        mesh->weights[w++] = vertices[i + 2] * scale;
        mesh->weights[w++] = vertices[i + 3];
      }
    }
    deallocate(vertices);
    deallocate(integers);
    if (!ok) return false;

    // Here the bound is the vertex count, not the float count as in readMesh.
    if (!readTriangles(map, mesh->name, vertexCount, &mesh->trianglesCount, &mesh->triangles)) return false;
    SkinnedMeshAttachment::updateUVs(mesh);
    readMeshCommon(mesh, map);
    return true;
  }

  bool readAttachment(Skin* skin, int slotIndex, Json* map) {
    // map->name is the attachment's key in the slot's map. name defaults to that key and path
    // defaults to name, so a bare entry uses its key for all three.
    const char* skinAttachmentName = orEmpty(map->name);
    const char* name = orEmpty(Json::getString(map, "name", skinAttachmentName));
    const char* path = orEmpty(Json::getString(map, "path", name));
    // Without a type the attachment is a region. Any other name outside these four fails.
    const char* typeName = orEmpty(Json::getString(map, "type", "region"));
    AttachmentType type;
    if (strcmp(typeName, "region") == 0) {
      type = AttachmentRegion;
    } else if (strcmp(typeName, "mesh") == 0) {
      type = AttachmentMesh;
    } else if (strcmp(typeName, "skinnedmesh") == 0) {
      type = AttachmentSkinnedMesh;
    } else if (strcmp(typeName, "boundingbox") == 0) {
      type = AttachmentBoundingBox;
    } else {
      return fail("Unknown attachment type: ", typeName);
    }

    AttachmentLoader* loader = self->attachmentLoader;
    Attachment* attachment = AttachmentLoader::newAttachment(loader, skin, type, name, path);
    // A null result with error1 set is a failure. A null result without it means the loader
    // skipped the attachment, and the read continues.
    if (!attachment) {
      if (loader->error1) return fail(loader->error1, loader->error2);
      return true;  // the loader skips it
    }
    // The skin owns it from here, so a failure below releases it with the skin.
    Skin::addAttachment(skin, slotIndex, skinAttachmentName, attachment);

    // The switch reads the type of the attachment the loader made. Any type outside these four
    // needs no further reading.
    switch (attachment->type) {
      case AttachmentRegion:
        return readRegion(static_cast<RegionAttachment*>(attachment), map, path);
      case AttachmentBoundingBox:
        return readBoundingBox(static_cast<BoundingBoxAttachment*>(attachment), map);
      case AttachmentMesh:
        return readMesh(static_cast<MeshAttachment*>(attachment), map, path);
      case AttachmentSkinnedMesh:
        return readSkinnedMesh(static_cast<SkinnedMeshAttachment*>(attachment), map, path);
    }
    return true;
  }

  bool readSkins(Json* root) {
    Json* skins = Json::getItem(root, "skins");
    // Skins are optional, and they are read after slots because their maps are keyed by slot name.
    if (!skins) return true;
    data->skins = allocateArray<Skin*>(skins->size);
    for (Json* skinMap = skins->child; skinMap; skinMap = skinMap->next) {
      Skin* skin = Skin::create(orEmpty(skinMap->name));
      append(data->skins, &data->skinsCount, skin);
      // When several skins are named "default", the last one becomes defaultSkin.
      if (strcmp(skin->name, "default") == 0) data->defaultSkin = skin;

      for (Json* slotMap = skinMap->child; slotMap; slotMap = slotMap->next) {
        // The slot index is built on the first lookup, since every slot has been read by now.
        int slotIndex = findSlotIndex(orEmpty(slotMap->name));
        for (Json* attachmentMap = slotMap->child; attachmentMap; attachmentMap = attachmentMap->next) {
          if (!readAttachment(skin, slotIndex, attachmentMap)) return false;
        }
      }
      // Called once the skin holds all of its attachments.
      Skin::makeIndex(skin);
    }
    return true;
  }

  void readEvents(Json* root) {
    Json* events = Json::getItem(root, "events");
    // Events cannot fail. Each one keeps its int, float and string defaults for the keys that
    // refer to it.
    if (!events) return;
    data->events = allocateArray<EventData*>(events->size);
    for (Json* eventMap = events->child; eventMap; eventMap = eventMap->next) {
      EventData* event = EventData::create(orEmpty(eventMap->name));
      append(data->events, &data->eventsCount, event);
      event->intValue = Json::getInt(eventMap, "int", 0);
      event->floatValue = Json::getFloat(eventMap, "float", 0);
      event->stringValue = copyText(Json::getString(eventMap, "string", nullptr));
    }
  }

  // ---- animations ----

  // Adds a timeline to the animation (which then owns it) and fills it
  // through read; the duration grows to the timeline's last key time.
  template <typename T, typename Read>
  bool addTimeline(Animation* animation, int capacity, T* timeline, float lastKeyTime(const T*),
                   Read read) {
    // An over-capacity timeline is not owned by the animation yet, so it is disposed here.
    if (animation->timelinesCount >= capacity) {
      Timeline::dispose(timeline);
      return fail("Too many timelines in animation: ", animation->name);
    }
    // The animation owns the timeline before read runs, so a failing read leaves the timeline to
    // be freed by Animation::dispose.
    animation->timelines[animation->timelinesCount++] = timeline;
    if (!read(timeline)) return false;
    // lastKeyTime reads the time stored in the last frame. For example, a color timeline stores 5
    // floats per key, so framesCount - 5 is the last key's time.
    float last = lastKeyTime(timeline);
    if (last > animation->duration) animation->duration = last;
    return true;
  }

  // Every timeline has keys, each drawn from the load's frames.
  bool requireKeys(Json* keys, const Animation* animation) {
    // Empty key lists fail before a timeline is made, so no lastKeyTime ever reads before the
    // frames start.
    if (keys->size <= 0) return fail("Timeline without keys in animation: ", animation->name);
    // Every key counts as one frame against the load's FRAMES budget.
    if (!kite::LoadAllowance::draw(kite::LoadAllowance::Kind::FRAMES, static_cast<uint64_t>(keys->size))) {
      return fail("Skeleton keys pass the load's budget in animation: ", animation->name);
    }
    return true;
  }

  // "stepped" or four numbers cx1, cy1, cx2, cy2; anything else stays
  // linear. The last key has no following key and so no curve.
  bool readCurve(CurveTimeline* timeline, int keyIndex, int keyCount, Json* keyMap,
                 const Animation* animation) {
    Json* curve = Json::getItem(keyMap, "curve");
    // With 3 keys, key 2 has no following key, so its curve is ignored. A missing curve leaves the
    // key linear.
    if (!curve || keyIndex >= keyCount - 1) return true;
    if (curve->type == JsonString && strcmp(orEmpty(curve->valueString), "stepped") == 0) {
      CurveTimeline::setStepped(timeline, keyIndex);
    } else if (curve->type == JsonArray) {
      // Fewer than four numbers fails. Numbers after the fourth are ignored.
      if (curve->size < 4) return fail("Curve needs four numbers in animation: ", animation->name);
      Json* cx1 = curve->child;
      Json* cy1 = cx1->next;
      Json* cx2 = cy1->next;
      Json* cy2 = cx2->next;
      CurveTimeline::setCurve(timeline, keyIndex, cx1->valueFloat, cy1->valueFloat, cx2->valueFloat,
                              cy2->valueFloat);
    }
    return true;
  }

  static int countChildren(Json* map) { return map ? map->size : 0; }

  // Timelines that can be read need at most one slot each: one for every kind under each bone or
  // slot, one per IK entry, one per deformed attachment, and one for each listed member present.
  // For example, bones {hip: {rotate, translate}} plus events gives 3.
  int timelineCapacity(Json* animationMap) {
    int capacity = 0;
    for (const char* group : {"bones", "slots"}) {
      Json* targets = Json::getItem(animationMap, group);
      for (Json* target = targets ? targets->child : nullptr; target; target = target->next) {
        capacity += target->size;
      }
    }
    capacity += countChildren(Json::getItem(animationMap, "ik"));
    if (Json* ffd = Json::getItem(animationMap, "ffd")) {
      for (Json* skin = ffd->child; skin; skin = skin->next) {
        for (Json* slot = skin->child; slot; slot = slot->next) capacity += slot->size;
      }
    }
    for (const char* member : {"events", "flipx", "flipy", "drawOrder"}) {
      if (Json::getItem(animationMap, member)) ++capacity;
    }
    return capacity;
  }

  bool readSlotTimelines(Animation* animation, int capacity, Json* slots) {
    for (Json* slotMap = slots ? slots->child : nullptr; slotMap; slotMap = slotMap->next) {
      const char* slotName = orEmpty(slotMap->name);
      int slotIndex = findSlotIndex(slotName);
      // A name that is not a slot ends this animation's read.
      if (slotIndex == -1) return fail("Slot not found: ", slotName);

      for (Json* keys = slotMap->child; keys; keys = keys->next) {
        const char* kind = orEmpty(keys->name);
        if (!requireKeys(keys, animation)) return false;
        int keyCount = keys->size;
        bool ok;
        if (strcmp(kind, "color") == 0) {
          auto* timeline = ColorTimeline::create(keyCount);
          timeline->slotIndex = slotIndex;
          // Color frames are 5 floats (time, r, g, b, a). Attachment frames are a single time.
          ok = addTimeline(animation, capacity, timeline,
                           +[](const ColorTimeline* t) { return t->frames[t->framesCount - 5]; },
                           [&](ColorTimeline* t) {
                             int i = 0;
                             for (Json* key = keys->child; key; key = key->next, ++i) {
                               const char* color = Json::getString(key, "color", nullptr);
                               if (!color) return missing("color");
                               float r, g, b, a;
                               readColor(color, &r, &g, &b, &a);
                               ColorTimeline::setFrame(t, i, Json::getFloat(key, "time", 0), r, g, b, a);
                               if (!readCurve(t, i, keyCount, key, animation)) return false;
                             }
                             return true;
                           });
        } else if (strcmp(kind, "attachment") == 0) {
          auto* timeline = AttachmentTimeline::create(keyCount);
          timeline->slotIndex = slotIndex;
          ok = addTimeline(animation, capacity, timeline,
                           +[](const AttachmentTimeline* t) { return t->frames[t->framesCount - 1]; },
                           [&](AttachmentTimeline* t) {
                             int i = 0;
                             for (Json* key = keys->child; key; key = key->next, ++i) {
                               Json* name = Json::getItem(key, "name");
                               if (!name) return missing("name");
                               AttachmentTimeline::setFrame(t, i, Json::getFloat(key, "time", 0), name->valueString);
                             }
                             return true;
                           });
        } else {
          // Any kind other than color or attachment fails.
          return fail("Invalid timeline type for a slot: ", kind);
        }
        if (!ok) return false;
      }
    }
    return true;
  }

  bool readBoneTimelines(Animation* animation, int capacity, Json* bones) {
    for (Json* boneMap = bones ? bones->child : nullptr; boneMap; boneMap = boneMap->next) {
      const char* boneName = orEmpty(boneMap->name);
      int boneIndex = findBoneIndex(boneName);
      // Uses the index built in readBones, which was made before any bone existed.
      if (boneIndex == -1) return fail("Bone not found: ", boneName);

      for (Json* keys = boneMap->child; keys; keys = keys->next) {
        const char* kind = orEmpty(keys->name);
        if (!requireKeys(keys, animation)) return false;
        int keyCount = keys->size;
        bool ok;
        if (strcmp(kind, "rotate") == 0) {
          auto* timeline = RotateTimeline::create(keyCount);
          timeline->boneIndex = boneIndex;
          ok = addTimeline(animation, capacity, timeline,
                           +[](const RotateTimeline* t) { return t->frames[t->framesCount - 2]; },
                           [&](RotateTimeline* t) {
                             int i = 0;
                             for (Json* key = keys->child; key; key = key->next, ++i) {
                               RotateTimeline::setFrame(t, i, Json::getFloat(key, "time", 0),
                                                        Json::getFloat(key, "angle", 0));
                               if (!readCurve(t, i, keyCount, key, animation)) return false;
                             }
                             return true;
                           });
        } else if (strcmp(kind, "translate") == 0 || strcmp(kind, "scale") == 0) {
          // Only "translate" and "scale" reach this branch, so the first letter is enough to tell
          // them apart.
          bool isScale = kind[0] == 's';
          // Scale keys are factors, not lengths.
          float valueScale = isScale ? 1 : self->scale;
          // Scale and translate share one frame layout (time, x, y), so one setFrame and one
          // lastKeyTime serve both.
          TranslateTimeline* timeline = isScale ? ScaleTimeline::create(keyCount) : TranslateTimeline::create(keyCount);
          timeline->boneIndex = boneIndex;
          ok = addTimeline(animation, capacity, timeline,
                           +[](const TranslateTimeline* t) { return t->frames[t->framesCount - 3]; },
                           [&](TranslateTimeline* t) {
                             int i = 0;
                             for (Json* key = keys->child; key; key = key->next, ++i) {
                               TranslateTimeline::setFrame(t, i, Json::getFloat(key, "time", 0),
                                                           Json::getFloat(key, "x", 0) * valueScale,
                                                           Json::getFloat(key, "y", 0) * valueScale);
                               if (!readCurve(t, i, keyCount, key, animation)) return false;
                             }
                             return true;
                           });
        } else if (strcmp(kind, "flipX") == 0 || strcmp(kind, "flipY") == 0) {
          // Index 4 of "flipX" is 'X', so x is 1 for flipX and 0 for flipY. The matching key
          // member is read below.
          int x = kind[4] == 'X';
          auto* timeline = FlipTimeline::create(keyCount, x);
          timeline->boneIndex = boneIndex;
          ok = addTimeline(animation, capacity, timeline,
                           +[](const FlipTimeline* t) { return t->frames[t->framesCount - 2]; },
                           [&](FlipTimeline* t) {
                             int i = 0;
                             for (Json* key = keys->child; key; key = key->next, ++i) {
                               // A flag: any non-zero value flips.
                               int flip = Json::getInt(key, x ? "x" : "y", 0) != 0;
                               FlipTimeline::setFrame(t, i, Json::getFloat(key, "time", 0), flip);
                             }
                             return true;
                           });
        } else {
          return fail("Invalid timeline type for a bone: ", kind);
        }
        if (!ok) return false;
      }
    }
    return true;
  }

  bool readIkTimelines(Animation* animation, int capacity, Json* constraints) {
    for (Json* keys = constraints ? constraints->child : nullptr; keys; keys = keys->next) {
      const char* name = orEmpty(keys->name);
      int constraintIndex = findIkConstraintIndex(name);
      // Each child of "ik" is a constraint name holding that constraint's keys.
      if (constraintIndex < 0) return fail("IK constraint not found: ", name);
      if (!requireKeys(keys, animation)) return false;
      int keyCount = keys->size;
      auto* timeline = IkConstraintTimeline::create(keyCount);
      timeline->ikConstraintIndex = constraintIndex;
      bool ok = addTimeline(animation, capacity, timeline,
                            +[](const IkConstraintTimeline* t) { return t->frames[t->framesCount - 3]; },
                            [&](IkConstraintTimeline* t) {
                              int i = 0;
                              for (Json* key = keys->child; key; key = key->next, ++i) {
                                // A non-zero bendPositive gives 1 and zero gives -1, defaulting to
                                // positive. mix defaults to 0 here, although the constraint itself
                                // defaults to 1.
                                int bend = Json::getInt(key, "bendPositive", 1) ? 1 : -1;
                                IkConstraintTimeline::setFrame(t, i, Json::getFloat(key, "time", 0),
                                                               Json::getFloat(key, "mix", 0), bend);
                                if (!readCurve(t, i, keyCount, key, animation)) return false;
                              }
                              return true;
                            });
      if (!ok) return false;
    }
    return true;
  }

  // One key's vertices: absolute positions for a mesh, offsets per influence
  // for a skinned mesh.
  bool readDeformKey(Json* key, const Attachment* attachment, int vertexCount, float* vertices) {
    const MeshAttachment* mesh =
        attachment->type == AttachmentMesh ? static_cast<const MeshAttachment*>(attachment) : nullptr;
    Json* values = Json::getItem(key, "vertices");
    if (values) {
      // offset is read as a long long, so start + size cannot overflow int. For example, 8 floats
      // with offset 6 and 4 values fails because 10 > 8.
      long long start = Json::getInt(key, "offset", 0);
      if (start < 0 || start + values->size > vertexCount) {
        return fail("Deform vertices out of range: ", attachment->name);
      }
      int i = static_cast<int>(start);
      // Values fill the range starting at the offset. Floats outside that range keep the zero the
      // caller wrote.
      for (Json* value = values->child; value; value = value->next) vertices[i++] = value->valueFloat * self->scale;
    }
    if (mesh) {
      // Mesh keys become absolute positions by adding the setup vertices to every float, so an
      // unlisted vertex sits at its setup position.
      for (int i = 0; i < vertexCount; ++i) vertices[i] += mesh->vertices[i];
    }
    return true;
  }

  // The floats each key of a deform timeline stores for the attachment.
  static int deformFloatCount(const Attachment* attachment) {
    // A mesh stores its verticesCount floats. A skinned mesh stores an x and y offset per
    // influence, so weightsCount 6 (two influences) gives 4.
    if (attachment->type == AttachmentMesh) return static_cast<const MeshAttachment*>(attachment)->verticesCount;
    if (attachment->type == AttachmentSkinnedMesh) {
      return static_cast<const SkinnedMeshAttachment*>(attachment)->weightsCount / 3 * 2;
    }
    // Any other attachment type stores no deform floats.
    return 0;
  }

  // The floats the deform keys of every animation store, keys times the
  // floats of the attachment each deforms; timelines that name nothing
  // known count nothing (their animation is left out).
  unsigned long long deformFloatsAsked(Json* animations) {
    // The sum is widened to 64 bits, since keys times floats per key can pass int. Unknown skins,
    // slots and attachments add nothing here and fail later in readDeformTimelines.
    unsigned long long asked = 0;
    for (Json* animationMap = animations->child; animationMap; animationMap = animationMap->next) {
      Json* ffd = Json::getItem(animationMap, "ffd");
      for (Json* skinMap = ffd ? ffd->child : nullptr; skinMap; skinMap = skinMap->next) {
        int skinIndex = findSkinIndex(orEmpty(skinMap->name));
        for (Json* slotMap = skinIndex != -1 ? skinMap->child : nullptr; slotMap; slotMap = slotMap->next) {
          int slotIndex = findSlotIndex(orEmpty(slotMap->name));
          for (Json* keys = slotIndex != -1 ? slotMap->child : nullptr; keys; keys = keys->next) {
            const Attachment* attachment = Skin::getAttachment(data->skins[skinIndex], slotIndex, orEmpty(keys->name));
            if (attachment) asked += static_cast<unsigned long long>(keys->size) * deformFloatCount(attachment);
          }
        }
      }
    }
    return asked;
  }

  bool readDeformTimelines(Animation* animation, int capacity, Json* ffd) {
    // Each skin map holds slot maps, which hold attachment maps, and each attachment map is one
    // timeline's keys.
    for (Json* skinMap = ffd ? ffd->child : nullptr; skinMap; skinMap = skinMap->next) {
      const char* skinName = orEmpty(skinMap->name);
      int skinIndex = findSkinIndex(skinName);
      if (skinIndex == -1) return fail("Skin not found: ", skinName);
      for (Json* slotMap = skinMap->child; slotMap; slotMap = slotMap->next) {
        const char* slotName = orEmpty(slotMap->name);
        int slotIndex = findSlotIndex(slotName);
        if (slotIndex == -1) return fail("Slot not found: ", slotName);
        for (Json* keys = slotMap->child; keys; keys = keys->next) {
          const char* attachmentName = orEmpty(keys->name);
          Attachment* attachment = Skin::getAttachment(data->skins[skinIndex], slotIndex, attachmentName);
          if (!attachment) return fail("Attachment not found: ", attachmentName);
          if (!requireKeys(keys, animation)) return false;

          // A count of floats per key, as deformFloatCount gives it.
          const int vertexCount = deformFloatCount(attachment);
          int keyCount = keys->size;
          auto* timeline = FfdTimeline::create(keyCount, vertexCount);
          timeline->slotIndex = slotIndex;
          timeline->attachment = attachment;
          bool ok = addTimeline(animation, capacity, timeline,
                                +[](const FfdTimeline* t) { return t->frames[t->framesCount - 1]; },
                                [&](FfdTimeline* t) {
                                  // One scratch buffer serves every key. It is cleared before each
                                  // key so that unlisted entries start at zero.
                                  float* vertices = allocateArray<float>(vertexCount);
                                  int i = 0;
                                  for (Json* key = keys->child; key; key = key->next, ++i) {
                                    memset(vertices, 0, sizeof(float) * static_cast<size_t>(vertexCount));
                                    if (!readDeformKey(key, attachment, vertexCount, vertices) ||
                                        !readCurve(t, i, keyCount, key, animation)) {
                                      deallocate(vertices);
                                      return false;
                                    }
                                    FfdTimeline::setFrame(t, i, Json::getFloat(key, "time", 0), vertices);
                                  }
                                  // Freed on the failure path above and here on success.
                                  deallocate(vertices);
                                  return true;
                                });
          if (!ok) return false;
        }
      }
    }
    return true;
  }

  // Builds the order of one key from its slot offsets: every listed slot
  // moves by its offset, the others keep their relative order in the gaps.
  bool readDrawOrderKey(Json* offsets, int* drawOrder) {
    // For example, with 4 slots and the single offset {slot 2, offset -2}, slot 2 goes to position
    // 0. The unchanged list becomes 0, 1, 3, which is filled from the end into positions 3, 2 and
    // 1, giving the order [2, 0, 1, 3].
    int slotsCount = data->slotsCount;
    int* unchanged = allocateArray<int>(slotsCount);
    // -1 marks a position that no listed slot has taken.
    for (int i = 0; i < slotsCount; ++i) drawOrder[i] = -1;
    int unchangedCount = 0;
    int setupIndex = 0;
    bool ok = true;
    for (Json* offsetMap = offsets->child; ok && offsetMap; offsetMap = offsetMap->next) {
      const char* slotName = orEmpty(Json::getString(offsetMap, "slot", nullptr));
      int slotIndex = findSlotIndex(slotName);
      if (slotIndex == -1) {
        ok = fail("Slot not found: ", slotName);
        break;
      }
      // Listed in increasing slot order, each moved to a free position.
      long long position = static_cast<long long>(slotIndex) + Json::getInt(offsetMap, "offset", 0);
      // slotIndex < setupIndex rejects a slot listed out of increasing order or listed twice. The
      // other tests keep the position inside the slot range and unused.
      if (slotIndex < setupIndex || position < 0 || position >= slotsCount || drawOrder[position] != -1) {
        ok = fail("Invalid draw order offset for slot: ", slotName);
        break;
      }
      while (setupIndex != slotIndex) unchanged[unchangedCount++] = setupIndex++;
      drawOrder[position] = setupIndex++;
    }
    if (ok) {
      while (setupIndex < slotsCount) unchanged[unchangedCount++] = setupIndex++;
      // The unchanged slots are taken from the back while filling from the back, so they keep
      // their setup order in the gaps.
      for (int i = slotsCount - 1; i >= 0; --i) {
        if (drawOrder[i] == -1) drawOrder[i] = unchanged[--unchangedCount];
      }
    }
    deallocate(unchanged);
    return ok;
  }

  bool readDrawOrderTimeline(Animation* animation, int capacity, Json* keys) {
    // The section is optional. The timeline stores the order of all slots for each key.
    if (!keys) return true;
    if (!requireKeys(keys, animation)) return false;
    auto* timeline = DrawOrderTimeline::create(keys->size, data->slotsCount);
    return addTimeline(animation, capacity, timeline,
                       +[](const DrawOrderTimeline* t) { return t->frames[t->framesCount - 1]; },
                       [&](DrawOrderTimeline* t) {
                         // One scratch order serves every key and is overwritten by each key that
                         // has offsets.
                         int* drawOrder = allocateArray<int>(data->slotsCount);
                         int i = 0;
                         bool ok = true;
                         for (Json* key = keys->child; ok && key; key = key->next, ++i) {
                           float time = Json::getFloat(key, "time", 0);
                           Json* offsets = Json::getItem(key, "offsets");
                           if (!offsets) {
                             // A key without offsets stores no order, matching drawOrderIntsAsked,
                             // which counts nothing for such keys.
                             DrawOrderTimeline::setFrame(t, i, time, nullptr);
                           } else if ((ok = readDrawOrderKey(offsets, drawOrder))) {
                             DrawOrderTimeline::setFrame(t, i, time, drawOrder);
                           }
                         }
                         deallocate(drawOrder);
                         return ok;
                       });
  }

  bool readEventTimeline(Animation* animation, int capacity, Json* keys) {
    // The section is optional. Each key makes its own Event from the named event data.
    if (!keys) return true;
    if (!requireKeys(keys, animation)) return false;
    auto* timeline = EventTimeline::create(keys->size);
    return addTimeline(animation, capacity, timeline,
                       +[](const EventTimeline* t) { return t->frames[t->framesCount - 1]; },
                       [&](EventTimeline* t) {
                         int i = 0;
                         for (Json* key = keys->child; key; key = key->next, ++i) {
                           const char* name = Json::getString(key, "name", nullptr);
                           if (!name) return missing("name");
                           EventData* eventData = findEvent(name);
                           if (!eventData) return fail("Event not found: ", name);
                           Event* event = Event::create(eventData);
                           // A key's int and float default to the event data's values.
                           event->intValue = Json::getInt(key, "int", eventData->intValue);
                           event->floatValue = Json::getFloat(key, "float", eventData->floatValue);
                           Json* own = Json::getItem(key, "string");
                           // The event's text is copied to every key that does not
                           // give its own: bytes the file does not hold.
                           if (!own && eventData->stringValue &&
                               !kite::LoadAllowance::draw(kite::LoadAllowance::Kind::BYTES,
                                                          strlen(eventData->stringValue) + 1)) {
                             Event::dispose(event);
                             return fail("Skeleton event texts pass the load's budget in animation: ", animation->name);
                           }
                           // A key's own string is used even when it is not a text value.
                           event->stringValue = copyText(own ? own->valueString : eventData->stringValue);
                           EventTimeline::setFrame(t, i, Json::getFloat(key, "time", 0), event);
                         }
                         return true;
                       });
  }

  // The animation, or none with the error set.
  Animation* readAnimation(Json* animationMap) {
    // The capacity is counted first, because the animation's timeline array has a fixed size once
    // it is created.
    int capacity = timelineCapacity(animationMap);
    Animation* animation = Animation::create(orEmpty(animationMap->name), capacity);
    // The && chain stops at the first failure, so later groups are not read.
    bool ok = readSlotTimelines(animation, capacity, Json::getItem(animationMap, "slots")) &&
              readBoneTimelines(animation, capacity, Json::getItem(animationMap, "bones")) &&
              readIkTimelines(animation, capacity, Json::getItem(animationMap, "ik")) &&
              readDeformTimelines(animation, capacity, Json::getItem(animationMap, "ffd")) &&
              readDrawOrderTimeline(animation, capacity, Json::getItem(animationMap, "drawOrder")) &&
              readEventTimeline(animation, capacity, Json::getItem(animationMap, "events"));
    if (ok) return animation;
    // Disposes every timeline added so far along with the animation.
    Animation::dispose(animation);
    return nullptr;
  }

  // The slot indexes that draw order keys store: every key that moves slots
  // stores the order of all of them.
  unsigned long long drawOrderIntsAsked(Json* animations) {
    // For example, 3 keys with offsets in a skeleton of 10 slots ask for 30 ints.
    unsigned long long asked = 0;
    for (Json* animationMap = animations->child; animationMap; animationMap = animationMap->next) {
      Json* keys = Json::getItem(animationMap, "drawOrder");
      for (Json* key = keys ? keys->child : nullptr; key; key = key->next) {
        if (Json::getItem(key, "offsets")) asked += static_cast<unsigned long long>(data->slotsCount);
      }
    }
    return asked;
  }

  // False, with the error set, when the deform and draw order keys ask for
  // more than the budget: then no animation is read.
  bool readAnimations(Json* root) {
    Json* animations = Json::getItem(root, "animations");
    // Animations are optional. Without them the data has none.
    if (!animations) return true;
    const unsigned long long deformFloats = deformFloatsAsked(animations);
    // Both totals are summed before any animation is allocated, so an oversized file fails without
    // building timelines.
    const unsigned long long asked = deformFloats + drawOrderIntsAsked(animations);
    if (asked > SkeletonJson::kMaxDeformFloats) {
      // Room for the counts alone: the whole message is cut at the error's
      // capacity.
      char message[96];
      // When the two totals are equal, no draw order ints were asked for, so the message names
      // only the deform keys.
      if (asked == deformFloats) {
        snprintf(message, sizeof(message), "%llu floats, over the budget of %d", asked, SkeletonJson::kMaxDeformFloats);
        return fail("Deform keys ask for ", message);
      }
      snprintf(message, sizeof(message), "%llu values, over the budget of %d", asked, SkeletonJson::kMaxDeformFloats);
      return fail("Deform and draw order keys ask for ", message);
    }
    data->animations = allocateArray<Animation*>(animations->size);
    for (Json* animationMap = animations->child; animationMap; animationMap = animationMap->next) {
      Animation* animation = readAnimation(animationMap);
      if (animation) {
        append(data->animations, &data->animationsCount, animation);
      } else if (kite::LoadAllowance::refused()) {
        // Nothing of a refused load is kept.
        return false;
      } else {
        // Any other failed animation is logged and skipped. Its message stays in self->error even
        // though the read then succeeds.
        kite::log("Skeleton animation %s left out: %s", orEmpty(animationMap->name), self->error);
      }
    }
    return true;
  }
};

void readSkeletonHeader(SkeletonData* data, Json* root) {
  Json* skeleton = Json::getItem(root, "skeleton");
  // The header is optional. Without it, hash, version and size keep the values
  // SkeletonData::create gave them.
  if (!skeleton) return;
  data->hash = copyText(Json::getString(skeleton, "hash", nullptr));
  data->version = copyText(Json::getString(skeleton, "rig", nullptr));
  data->width = Json::getFloat(skeleton, "width", 0);
  data->height = Json::getFloat(skeleton, "height", 0);
}

// Reads the text; `name` names it in log lines and errors (empty: the file
// being loaded).
SkeletonData* readSkeletonText(SkeletonJson* self, const char* json, const char* name);

}  // namespace skeleton_json_detail

SkeletonJson* SkeletonJson::create(AttachmentLoader* attachmentLoader) {
  auto* self = allocateArray<SkeletonJson>(1);
  // The scale defaults to 1. The loader is not owned, so dispose leaves it to the caller.
  self->scale = 1;
  self->attachmentLoader = attachmentLoader;
  return self;
}

SkeletonJson* SkeletonJson::createWithAtlas(Atlas* atlas) {
  SkeletonJson* self = create(AtlasAttachmentLoader::create(atlas));
  // The reader made this loader itself, so dispose frees it.
  self->ownsLoader = 1;
  return self;
}

void SkeletonJson::dispose(SkeletonJson* self) {
  if (!self) return;
  // The error text is freed whether or not a read set it.
  if (self->ownsLoader) AttachmentLoader::dispose(self->attachmentLoader);
  deallocate(self->error);
  deallocate(self);
}

SkeletonData* SkeletonJson::readSkeletonDataFile(SkeletonJson* self, const char* path) {
  // The file's bytes, values, bones and keys are one load, or part of the
  // one open.
  const kite::LoadAllowance::Scope scope(path ? path : "");
  int length = 0;
  // readFile ends the bytes with a NUL, as the parser needs.
  char* text = readFile(path, &length);
  // An unreadable path fails before any parsing, with the path in the message.
  if (!text) {
    skeleton_json_detail::setError(self, "Unable to read skeleton file: ", path);
    return nullptr;
  }
  SkeletonData* data = skeleton_json_detail::readSkeletonText(self, text, path);
  // The text is freed after readSkeletonText has already disposed the parse tree built from it.
  deallocate(text);
  return data;
}

SkeletonData* SkeletonJson::readSkeletonData(SkeletonJson* self, const char* json) {
  std::optional<kite::LoadAllowance::Scope> scope;
  // A new scope opens only when none is active, so a read nested in a file load draws from that
  // load's allowance.
  if (!kite::LoadAllowance::active()) scope.emplace("skeleton JSON");
  return skeleton_json_detail::readSkeletonText(self, json, "");
}

SkeletonData* skeleton_json_detail::readSkeletonText(SkeletonJson* self, const char* json, const char* name) {
  // Clears the previous error, so a successful read leaves no message unless an animation was left
  // out.
  replaceText(&self->error, nullptr);
  // The parser's tree is counted before it is built: the text may hold far
  // more values than any skeleton reads.
  if (json != nullptr && !kite::DocumentCensus::admitJson(json, strlen(json), name)) {
    skeleton_json_detail::setError(self, "Skeleton JSON holds more values than the load allows: ", name);
    return nullptr;
  }
  Json* root = Json::create(json);
  if (!root) {
    skeleton_json_detail::setError(self, "Invalid skeleton JSON: ", Json::getError());
    return nullptr;
  }

  SkeletonData* data = SkeletonData::create();
  // An empty name becomes "skeleton JSON" in the messages of refused loads.
  skeleton_json_detail::Reader reader(self, data, *name ? name : "skeleton JSON");
  skeleton_json_detail::readSkeletonHeader(data, root);
  // The order matters: IK constraints and slots name bones, and skins are keyed by slot names.
  bool ok = reader.readBones(root) && reader.readIkConstraints(root) && reader.readSlots(root) &&
            reader.readSkins(root);
  if (!ok) {
    SkeletonData::dispose(data);
    Json::dispose(root);
    return nullptr;
  }
  // Events come before animations, whose event keys look them up by name.
  reader.readEvents(root);
  // Failure here means a refused budget or too many deform values, and the partial data is
  // discarded.
  if (!reader.readAnimations(root)) {
    SkeletonData::dispose(data);
    data = nullptr;
  }
  Json::dispose(root);
  return data;
}

}  // namespace rig
