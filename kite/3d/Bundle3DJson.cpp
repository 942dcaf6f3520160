// The readers of the text model form (.k3t). Every member is checked for
// presence and type before it is read: a document that lacks a member the
// reader needs, or holds one of another type, fails the request, and a
// failing request hands on no partly filled record.
#include <cfloat>
#include <cmath>

#include "3d/Bundle3D.h"
#include "base/LoadAllowance.h"

namespace kite {

namespace k3t_reader {

using JsonValue = rapidjson::Value;
using Kind = LoadAllowance::Kind;

// The member, or null when the value is no object or lacks it.
const JsonValue* findMember(const JsonValue& object, const char* key) {
  // A non-object value yields null here instead of reaching FindMember.
  if (!object.IsObject()) return nullptr;
  const auto found = object.FindMember(key);
  return found == object.MemberEnd() ? nullptr : &found->value;
}

const JsonValue* findArray(const JsonValue& object, const char* key) {
  const JsonValue* value = findMember(object, key);
  return value != nullptr && value->IsArray() ? value : nullptr;
}

// An optional member: absent is fine, present must be of the type.
bool optionalArray(const JsonValue& object, const char* key, const JsonValue*& array) {
  // Example: an absent member gives true with a null array; a member that is present but holds an
  // object gives false.
  const JsonValue* value = findMember(object, key);
  array = value != nullptr && value->IsArray() ? value : nullptr;
  return value == nullptr || array != nullptr;
}

bool readJsonString(const JsonValue& object, const char* key, std::string& out) {
  const JsonValue* value = findMember(object, key);
  if (value == nullptr || !value->IsString()) return false;
  // The stored length is used, so a string with embedded NUL characters is kept whole.
  out.assign(value->GetString(), value->GetStringLength());
  return true;
}

// A string member that may be left out: absent reads as the empty text,
// present must be a string.
bool optionalString(const JsonValue& object, const char* key, std::string& out) {
  // Clearing first makes an absent member read as empty even when out already held text.
  out.clear();
  return findMember(object, key) == nullptr || readJsonString(object, key, out);
}

// A number that a float holds; one beyond its range is no model value.
bool toFloat(const JsonValue& value, float& out) {
  if (!value.IsNumber()) return false;
  const double number = value.GetDouble();
  // Rejects infinities, NaN and magnitudes that a float cannot hold, such as 1e39, which is above
  // FLT_MAX (about 3.4e38).
  if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) return false;
  out = static_cast<float>(number);
  return true;
}

bool readJsonFloat(const JsonValue& object, const char* key, float& out) {
  const JsonValue* value = findMember(object, key);
  return value != nullptr && toFloat(*value, out);
}

bool readJsonInt(const JsonValue& object, const char* key, int32_t& out) {
  const JsonValue* value = findMember(object, key);
  if (value == nullptr || !value->IsInt()) return false;
  out = value->GetInt();
  return true;
}

// Exactly count numbers.
bool readFloats(const JsonValue* array, float* out, rapidjson::SizeType count) {
  // The size must match exactly: a longer or shorter array fails, and nothing beyond count is
  // written.
  if (array == nullptr || !array->IsArray() || array->Size() != count) return false;
  for (rapidjson::SizeType i = 0; i < count; ++i) {
    if (!toFloat((*array)[i], out[i])) return false;
  }
  return true;
}

// Up to 16 numbers over the identity, in storage order.
bool readJsonMatrix(const JsonValue& object, const char* key, Mat4& out) {
  const JsonValue* array = findArray(object, key);
  // With fewer than 16 numbers, the remaining elements keep the identity's values. For example, 12
  // numbers leave m[12] to m[15] as the identity's, so m[15] stays 1.
  if (array == nullptr || array->Size() > 16) return false;
  out = Mat4::IDENTITY;
  for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
    if (!toFloat((*array)[i], out.m[i])) return false;
  }
  return true;
}

// An index names a vertex of a 16-bit list: narrowing would hide a bad one.
bool toIndex(const JsonValue& value, uint16_t& out) {
  // IsInt rejects fractional numbers, and the range check makes 65536 fail instead of wrapping to
  // 0.
  if (!value.IsInt() || value.GetInt() < 0 || value.GetInt() > 0xFFFF) return false;
  out = static_cast<uint16_t>(value.GetInt());
  return true;
}

bool readAttributes(const JsonValue& mesh, std::vector<MeshVertexAttrib>& attributes) {
  const JsonValue* array = findArray(mesh, "attributes");
  if (array == nullptr) return false;
  for (const JsonValue& entry : array->GetArray()) {
    MeshVertexAttrib attrib;
    std::string type;
    std::string name;
    // The bound keeps size * 4 within int32_t: INT32_MAX / 4 is 536870911, and four times that is
    // 2147483644.
    if (!readJsonInt(entry, "size", attrib.size) || attrib.size < 0 || attrib.size > INT32_MAX / 4 ||
        !readJsonString(entry, "type", type) || !readJsonString(entry, "attribute", name)) {
      return false;
    }
    attrib.type = Bundle3D::glTypeFromName(type);
    attrib.vertexAttrib = Bundle3D::vertexAttribFromName(name);
    // Every component is counted as four bytes, whatever the type name says.
    attrib.attribSizeBytes = attrib.size * 4;
    attributes.push_back(attrib);
  }
  return true;
}

// Element 0 of the array member, when there is one.
const JsonValue* firstElement(const JsonValue& object, const char* key) {
  const JsonValue* array = findArray(object, key);
  // An empty array gives null, the same as an absent member.
  return array != nullptr && !array->Empty() ? &(*array)[0] : nullptr;
}

// A texture of the old layouts, which name a diffuse file and no wrap modes.
TextureData diffuseTexture(const std::string& directory, const std::string& name) {
  TextureData texture;
  // An empty name stays empty instead of turning into the bare directory.
  texture.filename = name.empty() ? name : directory + name;
  texture.usage = TextureData::Diffuse;
  texture.wrapS = GL_CLAMP_TO_EDGE;
  texture.wrapT = GL_CLAMP_TO_EDGE;
  return texture;
}

bool readKeyVector(const JsonValue& keyframe, const char* key, rapidjson::SizeType count, float* out, bool& present) {
  const JsonValue* value = findMember(keyframe, key);
  present = value != nullptr;
  // An absent key succeeds with present set to false. A present key must hold exactly count
  // numbers.
  return !present || readFloats(value, out, count);
}

}  // namespace k3t_reader

using namespace k3t_reader;

// Reads the old single-mesh layout: the first body of the first mesh, with one index list.
bool Bundle3D::loadMeshDatasJsonOld(MeshDatas& meshDatas) {
  const JsonValue* mesh = firstElement(_document, "mesh");
  const JsonValue* body = mesh != nullptr ? firstElement(*mesh, "body") : nullptr;
  if (body == nullptr) return false;
  auto* meshData = new MeshData();
  // The record belongs to meshDatas before anything is read, so that container frees it on reset
  // or destruction.
  meshDatas.meshDatas.push_back(meshData);

  // Counts are bounded by the document: no file can fill more entries than
  // it has characters, so a made-up count cannot exhaust memory.
  const auto fitsDocument = [this](int32_t count) { return count >= 0 && static_cast<size_t>(count) <= _jsonLength; };
  int32_t vertexSize = 0;
  int32_t indexCount = 0;
  const JsonValue* vertices = findArray(*body, "vertices");
  const JsonValue* indices = findArray(*body, "indices");
  // The arrays may be shorter than the stated counts; the tail is then left zero. Example:
  // vertexsize 6 with four numbers gives two trailing zeros. The charge below is 4 * vertexsize +
  // 2 * indexnum bytes; for 100 and 30 that is 460.
  bool ok = readAttributes(*mesh, meshData->attributes) && readJsonInt(*body, "vertexsize", vertexSize) &&
            fitsDocument(vertexSize) && readJsonInt(*body, "indexnum", indexCount) && fitsDocument(indexCount) &&
            vertices != nullptr && vertices->Size() <= static_cast<rapidjson::SizeType>(vertexSize) &&
            indices != nullptr && indices->Size() <= static_cast<rapidjson::SizeType>(indexCount);
  // The counts, not the lists, size what is made: four bytes a vertex float,
  // two an index.
  ok = ok && LoadAllowance::drawRendered(Kind::VALUES,
                                         valuesOfBytes(uint64_t{4} * static_cast<uint64_t>(vertexSize) +
                                                       uint64_t{2} * static_cast<uint64_t>(indexCount)),
                                         _path);
  // The arrays are sized only after the counts have passed both the document bound and the
  // allowance.
  if (ok) {
    meshData->attributeCount = static_cast<int32_t>(meshData->attributes.size());
    meshData->vertexFloatCount = vertexSize;
    meshData->vertices.assign(static_cast<size_t>(vertexSize), 0.0f);
    // The ok test in the loop condition stops reading at the first value that is not a float.
    for (rapidjson::SizeType i = 0; ok && i < vertices->Size(); ++i) ok = toFloat((*vertices)[i], meshData->vertices[i]);
    meshData->indexLists.emplace_back(static_cast<size_t>(indexCount), 0);
    meshData->indexListCount = 1;
    for (rapidjson::SizeType i = 0; ok && i < indices->Size(); ++i) ok = toIndex((*indices)[i], meshData->indexLists[0][i]);
  }
  return finishSingleListMesh(meshDatas, ok);
}

// Reads every entry of meshes, each with its own vertex list and any number of parts.
bool Bundle3D::loadMeshDatasJson(MeshDatas& meshDatas) {
  const JsonValue* meshes = nullptr;
  if (!optionalArray(_document, "meshes", meshes)) return false;
  // A document with no meshes member succeeds and adds nothing.
  if (meshes == nullptr) return true;

  for (const JsonValue& mesh : meshes->GetArray()) {
    auto* meshData = new MeshData();
    meshDatas.meshDatas.push_back(meshData);
    const JsonValue* vertices = findArray(mesh, "vertices");
    const JsonValue* parts = nullptr;
    bool ok = readAttributes(mesh, meshData->attributes) && vertices != nullptr && optionalArray(mesh, "parts", parts);
    if (ok) {
      // The vertex list is sized by the array itself; vertexFloatCount is set from it once the
      // mesh has passed its checks.
      meshData->vertices.resize(vertices->Size());
      for (rapidjson::SizeType i = 0; ok && i < vertices->Size(); ++i) ok = toFloat((*vertices)[i], meshData->vertices[i]);
    }
    // Stored boxes are taken only once every part is known to be consistent.
    std::vector<bool> boxStored;
    for (rapidjson::SizeType p = 0; ok && parts != nullptr && p < parts->Size(); ++p) {
      const JsonValue& part = (*parts)[p];
      std::string id;
      const JsonValue* indices = findArray(part, "indices");
      const JsonValue* box = nullptr;
      ok = readJsonString(part, "id", id) && indices != nullptr && optionalArray(part, "aabb", box);
      if (!ok) break;
      // The id is pushed before the part's indices are checked, but a failure resets every mesh
      // anyway.
      meshData->partIds.push_back(id);
      meshData->indexLists.emplace_back(indices->Size());
      for (rapidjson::SizeType i = 0; ok && i < indices->Size(); ++i) {
        ok = toIndex((*indices)[i], meshData->indexLists.back()[i]);
      }
      // A box with any size other than 6 counts as not stored. The zero corners below only keep
      // its place, so that partBoxes stays aligned with indexLists.
      float corners[6] = {};
      const bool stored = box != nullptr && box->Size() == 6;
      ok = ok && (!stored || readFloats(box, corners, 6));
      meshData->partBoxes.emplace_back(Vec3(corners[0], corners[1], corners[2]), Vec3(corners[3], corners[4], corners[5]));
      boxStored.push_back(stored);
    }
    if (!ok || !isMeshConsistent(*meshData)) {
      // One bad mesh drops every mesh, including those read earlier and this one, which meshDatas
      // already owns.
      meshDatas.resetData();
      return false;
    }
    meshData->attributeCount = static_cast<int32_t>(meshData->attributes.size());
    meshData->vertexFloatCount = static_cast<int32_t>(meshData->vertices.size());
    meshData->indexListCount = static_cast<int32_t>(meshData->indexLists.size());
    // Missing boxes are computed from the part's own index list with the attributes' stride, and
    // only after the consistency check.
    for (size_t p = 0; p < boxStored.size(); ++p) {
      if (!boxStored[p]) {
        meshData->partBoxes[p] = computePartBox(*meshData, meshData->getStrideBytes(), meshData->indexLists[p]);
      }
    }
  }
  return true;
}

// Reads the oldest material layout: one diffuse texture named by the first base entry of the first
// material.
bool Bundle3D::loadMaterialsJsonBase(MaterialDatas& materialDatas) {
  const JsonValue* materials = findArray(_document, "material");
  if (materials == nullptr) return false;
  // An empty material list, or a first material without base, succeeds and adds nothing. A base
  // that is present but empty fails.
  if (materials->Empty()) return true;
  const JsonValue* bases = nullptr;
  if (!(*materials)[0].IsObject() || !optionalArray((*materials)[0], "base", bases)) return false;
  if (bases == nullptr) return true;
  std::string name;
  if (bases->Empty() || !readJsonString((*bases)[0], "filename", name)) return false;
  MaterialData material;
  material.textures.push_back(diffuseTexture(_modelDirectory, name));
  materialDatas.materials.push_back(std::move(material));
  return true;
}

bool Bundle3D::loadMaterialsJsonTextureNames(MaterialDatas& materialDatas) {
  const JsonValue* materials = findArray(_document, "material");
  if (materials == nullptr) return false;
  MaterialData material;
  // Every entry must name a texture. All of them go into one material, which is appended even when
  // the list is empty.
  for (const JsonValue& entry : materials->GetArray()) {
    std::string name;
    if (!readJsonString(entry, "textures", name)) return false;
    material.textures.push_back(diffuseTexture(_modelDirectory, name));
  }
  materialDatas.materials.push_back(std::move(material));
  return true;
}

bool Bundle3D::loadMaterialsJson(MaterialDatas& materialDatas) {
  const JsonValue* materials = findArray(_document, "materials");
  if (materials == nullptr) return false;
  // Materials are gathered apart from the caller's record. On success, the assignment below
  // replaces whatever materials the caller held.
  MaterialDatas read;
  for (const JsonValue& entry : materials->GetArray()) {
    MaterialData material;
    const JsonValue* textures = nullptr;
    if (!readJsonString(entry, "id", material.id) || !optionalArray(entry, "textures", textures)) return false;
    for (rapidjson::SizeType t = 0; textures != nullptr && t < textures->Size(); ++t) {
      const JsonValue& object = (*textures)[t];
      std::string name;
      std::string usage;
      std::string wrapU;
      std::string wrapV;
      // Usage and wrap modes may be left out: an empty name, as the binary
      // form reads a missing one, which the tables map to none.
      if (!readJsonString(object, "filename", name) || !optionalString(object, "type", usage) ||
          !optionalString(object, "wrapModeU", wrapU) || !optionalString(object, "wrapModeV", wrapV)) {
        return false;
      }
      TextureData texture;
      texture.filename = name.empty() ? name : _modelDirectory + name;
      texture.usage = textureUsageFromName(usage);
      texture.wrapS = glTypeFromName(wrapU);
      texture.wrapT = glTypeFromName(wrapV);
      material.textures.push_back(std::move(texture));
    }
    read.materials.push_back(std::move(material));
  }
  materialDatas.materials = std::move(read.materials);
  return true;
}

bool Bundle3D::loadNodesJson(NodeDatas& nodeDatas) {
  const JsonValue* nodes = findArray(_document, "nodes");
  if (nodes == nullptr) return false;
  // The single-node flag reaches every depth, because the version rule for transforms depends on
  // it.
  const bool singleNode = nodes->Size() == 1;
  // Collected apart so that a failing node leaves the caller's lists as
  // they were.
  NodeDatas read;
  for (const JsonValue& entry : nodes->GetArray()) {
    NodeData* node = readNodeJson(entry, singleNode, 0);
    // On failure, the local record's destructor frees the nodes read so far.
    if (node == nullptr) return false;
    const JsonValue* skeleton = findMember(entry, "skeleton");
    // Only a true bool marks a skeleton root; any other value counts as an ordinary node.
    const bool isSkeleton = skeleton != nullptr && skeleton->IsBool() && skeleton->GetBool();
    (isSkeleton ? read.skeletonRoots : read.nodes).push_back(node);
  }
  // The nodes are appended, so entries already in the caller's lists stay in front of them.
  nodeDatas.takeFrom(read);
  return true;
}

NodeData* Bundle3D::readNodeJson(const rapidjson::Value& object, bool singleNode, int depth) {
  // Reading, building and deleting the tree all recurse.
  if (!LoadAllowance::withinDepth(static_cast<uint64_t>(depth) + 1, _path)) return nullptr;
  // Every node draws one unit from the node allowance, and each of its parts draws one more below.
  if (!LoadAllowance::draw(Kind::NODES, 1, _path)) return nullptr;
  auto* node = new NodeData();
  Mat4 transform;
  const JsonValue* parts = nullptr;
  const JsonValue* children = nullptr;
  // The transform is read into a local, because the version rule below may replace it.
  bool ok = readJsonString(object, "id", node->id) && readJsonMatrix(object, "transform", transform) &&
            optionalArray(object, "parts", parts) && optionalArray(object, "children", children);

  bool skinned = false;
  for (rapidjson::SizeType p = 0; ok && parts != nullptr && p < parts->Size(); ++p) {
    const JsonValue& part = (*parts)[p];
    auto* model = new ModelData();
    // The model is attached before its members are read, so deleting the node frees it when
    // reading fails.
    node->models.push_back(model);
    const JsonValue* bones = nullptr;
    // Each part becomes a mesh of its own, or a sprite.
    ok = LoadAllowance::draw(Kind::NODES, 1, _path) && readJsonString(part, "meshpartid", model->partId) &&
         !model->partId.empty() && readJsonString(part, "materialid", model->materialId) &&
         !model->materialId.empty() && optionalArray(part, "bones", bones) &&
         (bones == nullptr || LoadAllowance::draw(Kind::BONES, bones->Size(), _path));
    for (rapidjson::SizeType b = 0; ok && bones != nullptr && b < bones->Size(); ++b) {
      std::string name;
      Mat4 pose;
      ok = readJsonString((*bones)[b], "node", name) && readJsonMatrix((*bones)[b], "transform", pose);
      // These pushes also happen on a failed read, which is harmless because the node is then
      // deleted.
      model->boneNames.push_back(name);
      model->inverseBindPoses.push_back(pose);
    }
    skinned = skinned || (bones != nullptr && !bones->Empty());
  }
  // Exact text matches only: 0.7 or 0.10 keeps the stored transform.
  const bool identityRule =
      _version == "0.1" || _version == "0.2" || _version == "0.3" || _version == "0.4" || _version == "0.5" ||
      _version == "0.6";
  // Example: in a version 0.3 file with a single node, that node gets the identity whatever its
  // transform member holds. The same applies to any node with bones in those versions.
  node->transform = (identityRule && (skinned || singleNode)) ? Mat4::IDENTITY : transform;

  for (rapidjson::SizeType c = 0; ok && children != nullptr && c < children->Size(); ++c) {
    // Children share the flag and go one level deeper. Any failing child fails the whole branch.
    NodeData* child = readNodeJson((*children)[c], singleNode, depth + 1);
    ok = child != nullptr;
    if (ok) node->children.push_back(child);
  }
  if (!ok) {
    // Deleting the node also frees the models and children attached so far.
    delete node;
    return nullptr;
  }
  return node;
}

// Reads skin[0] for the bones and their bind poses, then skin[1] as the root of the bone
// hierarchy; fewer than two entries fail.
bool Bundle3D::loadSkinDataJson(SkinData* skinData) {
  const JsonValue* skin = findArray(_document, "skin");
  const JsonValue* bones = skin != nullptr && skin->Size() >= 2 ? findArray((*skin)[0], "bones") : nullptr;
  bool ok = bones != nullptr && LoadAllowance::draw(Kind::BONES, bones->Size(), _path);
  // bones is non-null whenever ok holds, so the dereference in the condition is reached only when
  // the array exists.
  for (rapidjson::SizeType i = 0; ok && i < bones->Size(); ++i) {
    std::string name;
    Mat4 bindShape;
    ok = readJsonString((*bones)[i], "node", name) && readJsonMatrix((*bones)[i], "bindshape", bindShape);
    // A repeated name keeps its first pose, so poses stay in step with names.
    if (ok && skinData->findSkinBoneIndex(name) < 0) {
      skinData->addSkinBoneName(name);
      skinData->inverseBindPoses.push_back(bindShape);
    }
  }
  if (ok) {
    // Each skin bone starts at the identity; hierarchy entries with its name overwrite it.
    skinData->skinBoneTransforms.assign(skinData->skinBoneNames.size(), Mat4::IDENTITY);
    ok = readBoneHierarchyJson((*skin)[1], skinData, 0);
  }
  // On failure the whole skin is cleared, names added during this call included.
  if (!ok) skinData->resetData();
  return ok;
}

namespace k3t_reader {

// The index of a hierarchy bone, made a node bone when it is no skin bone.
int32_t hierarchyBoneIndex(SkinData* skin, const std::string& name) {
  // Example: skin bones {hip} and the name tail. tail becomes node bone 0 and gets index 1.
  if (skin->findSkinBoneIndex(name) < 0) skin->addNodeBoneName(name);
  return skin->findBoneIndex(name);
}

}  // namespace k3t_reader

// Walks one hierarchy entry and then its children depth first. Each entry stores its transform,
// joins the child map and may add a node bone.
bool Bundle3D::readBoneHierarchyJson(const rapidjson::Value& object, SkinData* skinData, int depth) {
  Mat4 transform;
  std::string id;
  const JsonValue* children = nullptr;
  // An entry of the hierarchy may bring a bone of its own.
  if (!LoadAllowance::withinDepth(static_cast<uint64_t>(depth) + 1, _path) ||
      !LoadAllowance::draw(Kind::BONES, 1, _path) || !readJsonMatrix(object, "tansform", transform) ||
      !readJsonString(object, "id", id) || !optionalArray(object, "children", children)) {
    return false;
  }
  const int32_t skinIndex = skinData->findSkinBoneIndex(id);
  int32_t index = skinIndex;
  if (skinIndex >= 0) {
    // findSkinBoneIndex returns only places below skinBoneNames.size(), so this index is within
    // the list sized earlier.
    skinData->skinBoneTransforms[skinIndex] = transform;
  } else {
    index = hierarchyBoneIndex(skinData, id);
    // A node bone's transform sits at its place among the node bones; a name
    // met twice replaces its transform, so the two lists stay in step.
    const size_t place = static_cast<size_t>(index) - skinData->skinBoneNames.size();
    if (place < skinData->nodeBoneTransforms.size()) {
      skinData->nodeBoneTransforms[place] = transform;
    } else {
      skinData->nodeBoneTransforms.resize(place, Mat4::IDENTITY);
      skinData->nodeBoneTransforms.push_back(transform);
    }
  }
  // The first entry read, the top of skin[1], becomes the root.
  if (skinData->rootBoneIndex == -1) skinData->rootBoneIndex = index;

  for (rapidjson::SizeType c = 0; children != nullptr && c < children->Size(); ++c) {
    const JsonValue& child = (*children)[c];
    std::string childId;
    if (!readJsonString(child, "id", childId)) return false;
    // The child's index is fixed from its id before the recursion stores its transform. The id is
    // read again there.
    skinData->boneChildren[index].push_back(hierarchyBoneIndex(skinData, childId));
    if (!readBoneHierarchyJson(child, skinData, depth + 1)) return false;
  }
  return true;
}

bool Bundle3D::loadAnimationDataJson(const std::string& id, Animation3DData* animationData) {
  // Only the texts 1.2 and 0.2 use the singular key.
  const char* key = (_version == "1.2" || _version == "0.2") ? "animation" : "animations";
  const JsonValue* animations = findArray(_document, key);
  if (animations == nullptr || animations->Empty()) return false;

  // An empty id takes the first animation. Otherwise every entry must carry a string id, even
  // after a match, and the last match wins.
  const JsonValue* chosen = id.empty() ? &(*animations)[0] : nullptr;
  for (rapidjson::SizeType a = 0; !id.empty() && a < animations->Size(); ++a) {
    std::string animationId;
    if (!readJsonString((*animations)[a], "id", animationId)) return false;
    if (animationId == id) chosen = &(*animations)[a];
  }
  const JsonValue* tracks = nullptr;
  // The length is written straight into totalTime; a later failure is undone by the reset at the
  // end.
  bool ok = chosen != nullptr && readJsonFloat(*chosen, "length", animationData->totalTime) &&
            optionalArray(*chosen, "bones", tracks);

  for (rapidjson::SizeType t = 0; ok && tracks != nullptr && t < tracks->Size(); ++t) {
    const JsonValue& track = (*tracks)[t];
    std::string bone;
    const JsonValue* keyframes = nullptr;
    // A track is a frame list of its own, each key one frame.
    ok = readJsonString(track, "boneId", bone) && optionalArray(track, "keyframes", keyframes) &&
         LoadAllowance::draw(Kind::FRAMES, (keyframes != nullptr ? uint64_t{keyframes->Size()} : 0) + 1, _path);
    // When ok is false, the loop condition ends the loop right after this continue.
    if (!ok || keyframes == nullptr) continue;
    // Tracks that share a boneId append to the same key lists.
    auto& translations = animationData->translationKeys[bone];
    auto& rotations = animationData->rotationKeys[bone];
    auto& scales = animationData->scaleKeys[bone];
    translations.reserve(translations.size() + keyframes->Size());
    rotations.reserve(rotations.size() + keyframes->Size());
    scales.reserve(scales.size() + keyframes->Size());
    for (rapidjson::SizeType k = 0; ok && k < keyframes->Size(); ++k) {
      const JsonValue& keyframe = (*keyframes)[k];
      float translation[3] = {};
      float rotation[4] = {};
      float scale[3] = {};
      bool hasTranslation = false;
      bool hasRotation = false;
      bool hasScale = false;
      float time = 0.0f;
      ok = keyframe.IsObject() && readKeyVector(keyframe, "translation", 3, translation, hasTranslation) &&
           readKeyVector(keyframe, "rotation", 4, rotation, hasRotation) &&
           readKeyVector(keyframe, "scale", 3, scale, hasScale);
      // The time is needed only by the channels present.
      if (ok && (hasTranslation || hasRotation || hasScale)) ok = readJsonFloat(keyframe, "keytime", time);
      if (!ok) break;
      if (hasTranslation) translations.emplace_back(time, Vec3(translation[0], translation[1], translation[2]));
      if (hasRotation) rotations.emplace_back(time, Quaternion(rotation[0], rotation[1], rotation[2], rotation[3]));
      if (hasScale) scales.emplace_back(time, Vec3(scale[0], scale[1], scale[2]));
    }
  }
  // Any failure clears all keys and totalTime, including tracks that were read in full.
  if (!ok) animationData->resetData();
  return ok;
}

}  // namespace kite
