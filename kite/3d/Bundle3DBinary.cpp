// The readers of the binary model form (.k3b). Every field is checked as it
// is read: a field the file cuts short fails its reader (or takes the
// stated default), and no count from the file sizes a buffer before the
// bytes it names are known to be there.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "3d/Bundle3D.h"
#include "base/LoadAllowance.h"

namespace kite {

namespace {

// memcmp compares all four bytes, including the final zero.
const char kBinaryIdentifier[4] = {'K', '3', 'B', '\0'};

using Kind = LoadAllowance::Kind;

// Reads count plain values into the list, or fails without growing it
// when the buffer holds fewer or the load cannot take them.
template <typename T>
bool readBinaryArray(BundleReader& reader, std::vector<T>& values, uint32_t count, const std::string& file) {
  // A negative remainder counts as no room. The byte count is computed in 64 bits so that a huge
  // count cannot wrap: 1000 floats need 4000 bytes left.
  const int64_t left = reader.length() - reader.tell();
  if (left < 0 || static_cast<uint64_t>(count) * sizeof(T) > static_cast<uint64_t>(left)) return false;
  // The draw is sized by bytes: 4000 bytes draw 4000/64 + 1 = 63 values.
  if (!LoadAllowance::drawRendered(Kind::VALUES, Bundle3D::valuesOfBytes(uint64_t{count} * sizeof(T)), file)) return false;
  const size_t start = values.size();
  values.resize(start + count);
  // A zero count succeeds without calling read.
  if (count == 0) return true;
  return reader.read(values.data() + start, sizeof(T), count) == count;
}

bool versionIsOneOf(const std::string& version, std::initializer_list<const char*> versions) {
  for (const char* candidate : versions) {
    if (version == candidate) return true;
  }
  return false;
}

int32_t slotOfOldUsage(uint32_t usage) {
  // Old usages 3, 4 and 5 become slots 6, 7 and 8 of vertexAttribFromName's table (normal, blend
  // weight, blend index). Usages 0–2 keep their slot, and others pass through unchanged.
  switch (usage) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 6;
    case 4: return 7;
    case 5: return 8;
    default: return static_cast<int32_t>(usage);
  }
}

// Size in bytes of an attribute of the given component count; the
// multiplication wraps like the file's unsigned field, and a wrapped size
// comes out negative, which the mesh check refuses.
int32_t attributeBytes(uint32_t size) { return static_cast<int32_t>(size * 4u); }

}  // namespace

// The header is a 4-byte identifier, two version bytes and a uint32 reference count. Each
// reference is then a string id, a uint32 type and a uint32 offset.
bool Bundle3D::readBinaryHeader() {
  char identifier[4];
  if (_reader.read(identifier, 1, 4) != 4 || memcmp(identifier, kBinaryIdentifier, 4) != 0) {
    clear();
    return false;
  }
  uint8_t versionBytes[2];
  if (_reader.read(versionBytes, 1, 2) != 2) return false;
  // The bytes 0 and 3 give "0.3"; every later reader compares the version as this string.
  _version = std::to_string(versionBytes[0]) + "." + std::to_string(versionBytes[1]);

  // No storage is reserved from the count: references are appended one at a time, so a huge count
  // fails once the strings run out.
  uint32_t count = 0;
  if (!_reader.readValue(count)) {
    clear();
    return false;
  }
  clearReferences();
  for (uint32_t i = 0; i < count; ++i) {
    Reference reference;
    reference.id = _reader.readString();
    // An empty id or a short field clears everything loaded from the file.
    if (reference.id.empty() || !_reader.readValue(reference.type) || !_reader.readValue(reference.offset)) {
      clear();
      return false;
    }
    _references.push_back(std::move(reference));
  }
  // The count is stored only after every reference has been read.
  _referenceCount = count;
  return true;
}

const Bundle3D::Reference* Bundle3D::seekToSection(uint32_t type, const std::string& id) {
  for (const Reference& reference : _references) {
    // Entries are tried in file order, and an empty id matches any id. A failed seek returns null
    // rather than trying later entries of the same type.
    if (reference.type != type || (!id.empty() && reference.id != id)) continue;
    return _reader.seek(reference.offset, 0) ? &reference : nullptr;
  }
  return nullptr;
}

// The layout is one mesh: attribute count, then usage and size pairs, then a float count and the
// floats, then an index count and the indices.
bool Bundle3D::loadMeshDatasBinaryOld(MeshDatas& meshDatas) {
  if (seekToSection(SectionMeshes) == nullptr) return false;
  auto* mesh = new MeshData();
  // The mesh is pushed before reading, so finishSingleListMesh finds it as the last mesh and
  // resetData frees it on failure.
  meshDatas.meshDatas.push_back(mesh);
  uint32_t attributeCount = 0;
  // A mesh with no attributes is refused.
  bool ok = _reader.readValue(attributeCount) && attributeCount > 0;
  for (uint32_t i = 0; ok && i < attributeCount; ++i) {
    uint32_t usage = 0;
    uint32_t size = 0;
    ok = _reader.readValue(usage) && _reader.readValue(size);
    MeshVertexAttrib attrib;
    attrib.size = static_cast<int32_t>(size);
    attrib.type = GL_FLOAT;
    attrib.vertexAttrib = slotOfOldUsage(usage);
    attrib.attribSizeBytes = attributeBytes(size);
    mesh->attributes.push_back(attrib);
  }
  uint32_t floatCount = 0;
  ok = ok && _reader.readValue(floatCount) && floatCount > 0;
  ok = ok && readBinaryArray(_reader, mesh->vertices, floatCount, _path);
  mesh->vertexFloatCount = static_cast<int32_t>(floatCount);
  uint32_t indexCount = 0;
  // The index list is created before its read, so the mesh has one list for finishSingleListMesh.
  mesh->indexLists.emplace_back();
  ok = ok && _reader.readValue(indexCount) && readBinaryArray(_reader, mesh->indexLists[0], indexCount, _path);
  return finishSingleListMesh(meshDatas, ok);
}

// Per mesh the layout is: attribute count; size, type name and attribute name for each attribute;
// a float count and the floats; a part count; then, per part, an id, an index count with its
// indices, and six floats of box when boxes are stored.
bool Bundle3D::loadMeshDatasBinary(MeshDatas& meshDatas) {
  if (seekToSection(SectionMeshes) == nullptr) return false;
  uint32_t meshCount = 0;
  if (!_reader.readValue(meshCount)) return false;
  // Versions 0.3–0.5 store no part boxes; theirs are computed after the mesh passes its check.
  const bool boxesStored = !versionIsOneOf(_version, {"0.3", "0.4", "0.5"});

  for (uint32_t m = 0; m < meshCount; ++m) {
    auto* mesh = new MeshData();
    // The mesh is pushed before reading, so resetData frees it on failure.
    meshDatas.meshDatas.push_back(mesh);
    uint32_t attributeCount = 0;
    bool ok = _reader.readValue(attributeCount) && attributeCount > 0;
    mesh->attributeCount = static_cast<int32_t>(attributeCount);
    for (uint32_t i = 0; ok && i < attributeCount; ++i) {
      uint32_t size = 0;
      ok = _reader.readValue(size);
      MeshVertexAttrib attrib;
      attrib.size = static_cast<int32_t>(size);
      // An unknown type gives 0 and an unknown name gives -1; neither fails here.
      attrib.type = glTypeFromName(_reader.readString());
      attrib.vertexAttrib = vertexAttribFromName(_reader.readString());
      attrib.attribSizeBytes = attributeBytes(size);
      mesh->attributes.push_back(attrib);
    }
    uint32_t floatCount = 0;
    ok = ok && _reader.readValue(floatCount) && floatCount > 0;
    ok = ok && readBinaryArray(_reader, mesh->vertices, floatCount, _path);

    uint32_t partCount = 0;
    // A missing part count is taken as one part, whose own fields must still be read.
    if (ok && !_reader.readValue(partCount)) partCount = 1;
    for (uint32_t p = 0; ok && p < partCount; ++p) {
      mesh->partIds.push_back(_reader.readString());
      uint32_t indexCount = 0;
      mesh->indexLists.emplace_back();
      ok = _reader.readValue(indexCount) && readBinaryArray(_reader, mesh->indexLists.back(), indexCount, _path);
      if (ok && boxesStored) {
        float corners[6];
        ok = _reader.read(corners, sizeof(float), 6) == 6;
        // The six floats are the minimum corner, then the maximum corner.
        mesh->partBoxes.emplace_back(Vec3(corners[0], corners[1], corners[2]), Vec3(corners[3], corners[4], corners[5]));
      }
    }
    mesh->indexListCount = static_cast<int32_t>(mesh->indexLists.size());
    // One bad mesh drops every mesh read so far, including good ones.
    if (!ok || !isMeshConsistent(*mesh)) {
      meshDatas.resetData();
      return false;
    }
    if (!boxesStored) {
      for (const MeshData::IndexArray& indices : mesh->indexLists) {
        // Each box is computed only after the consistency check, so no index reaches past the
        // vertices.
        mesh->partBoxes.push_back(computePartBox(*mesh, mesh->getStrideBytes(), indices));
      }
    }
  }
  return true;
}

// Each old material is one diffuse texture name. Version 0.2 stores a count first; 0.1 stores one
// name.
bool Bundle3D::loadMaterialsBinaryOld(MaterialDatas& materialDatas) {
  if (seekToSection(SectionMaterials) == nullptr) return false;
  uint32_t count = 1;
  // A 0.2 file whose count cannot be read falls back to one material.
  if (_version == "0.2" && !_reader.readValue(count)) count = 1;
  for (uint32_t i = 0; i < count; ++i) {
    // Each material draws one value before it is read, so a huge count stops when the allowance
    // runs out.
    if (!LoadAllowance::draw(Kind::VALUES, 1, _path)) return false;
    const std::string name = _reader.readString();
    // Version 0.2 ends its list at an empty name; 0.1 needs its one name.
    if (name.empty()) return _version == "0.2";
    TextureData texture;
    // Names are joined to the model's folder: "models/" and "skin.png" give "models/skin.png".
    texture.filename = _modelDirectory + name;
    texture.usage = TextureData::Diffuse;
    // These layouts store no wrap modes: clamp, as for Wavefront textures.
    texture.wrapS = GL_CLAMP_TO_EDGE;
    texture.wrapT = GL_CLAMP_TO_EDGE;
    MaterialData material;
    material.textures.push_back(texture);
    materialDatas.materials.push_back(std::move(material));
  }
  return true;
}

// Per material the layout is: id, fourteen floats, texture count; per texture: id, file name, four
// floats, then the usage, wrapS and wrapT names.
bool Bundle3D::loadMaterialsBinary(MaterialDatas& materialDatas) {
  if (seekToSection(SectionMaterials) == nullptr) return false;
  uint32_t count = 0;
  // A missing count is taken as one.
  if (!_reader.readValue(count)) count = 1;
  for (uint32_t i = 0; i < count; ++i) {
    if (!LoadAllowance::draw(Kind::VALUES, 1, _path)) return false;
    MaterialData material;
    material.id = _reader.readString();
    float reserved[14];
    // The fourteen floats are read only to move past them.
    _reader.read(reserved, sizeof(float), 14);
    uint32_t textureCount = 0;
    if (!_reader.readValue(textureCount)) textureCount = 1;
    for (uint32_t t = 0; t < textureCount; ++t) {
      if (!LoadAllowance::draw(Kind::VALUES, 1, _path)) return false;
      TextureData texture;
      texture.id = _reader.readString();
      // An empty texture id or file name fails the whole request.
      if (texture.id.empty()) return false;
      const std::string name = _reader.readString();
      if (name.empty()) return false;
      texture.filename = _modelDirectory + name;
      float reservedTexture[4];
      _reader.read(reservedTexture, sizeof(float), 4);
      texture.usage = textureUsageFromName(_reader.readString());
      // Wrap names go through glTypeFromName: "REPEAT" or "CLAMP"; any other name gives 0.
      texture.wrapS = glTypeFromName(_reader.readString());
      texture.wrapT = glTypeFromName(_reader.readString());
      material.textures.push_back(std::move(texture));
    }
    materialDatas.materials.push_back(std::move(material));
  }
  return true;
}

bool Bundle3D::loadNodesBinary(NodeDatas& nodeDatas) {
  if (seekToSection(SectionNodes) == nullptr) return false;
  uint32_t count = 0;
  if (!_reader.readValue(count)) return false;
  // Collected apart so that a failing record leaves the caller's lists as
  // they were.
  NodeDatas read;
  for (uint32_t i = 0; i < count; ++i) {
    bool isSkeleton = false;
    // A file with exactly one top node passes singleNode, which changes the transform rule for old
    // versions.
    NodeData* node = readNodeBinary(isSkeleton, count == 1);
    if (node == nullptr) return false;
    (isSkeleton ? read.skeletonRoots : read.nodes).push_back(node);
  }
  nodeDatas.takeFrom(read);
  return true;
}

NodeData* Bundle3D::readNodeBinary(bool& isSkeleton, bool singleNode, int depth) {
  // Reading, building and deleting the tree all recurse.
  if (!LoadAllowance::withinDepth(static_cast<uint64_t>(depth) + 1, _path)) return nullptr;
  if (!LoadAllowance::draw(Kind::NODES, 1, _path)) return nullptr;
  auto* node = new NodeData();
  node->id = _reader.readString();
  uint8_t skeleton = 0;
  Mat4 transform;
  uint32_t partCount = 0;
  // A node record holds the id, a skeleton byte, a matrix and a part count.
  bool ok = _reader.readValue(skeleton) && _reader.readMatrix(transform) && _reader.readValue(partCount);
  // isSkeleton is shared down the tree and never set back to false, so a flag anywhere in a
  // subtree marks its top node as a skeleton root.
  if (skeleton != 0) isSkeleton = true;

  bool hasBones = false;
  for (uint32_t p = 0; ok && p < partCount; ++p) {
    // Each part becomes a mesh of its own, or a sprite.
    ok = LoadAllowance::draw(Kind::NODES, 1, _path);
    if (!ok) break;
    auto* model = new ModelData();
    node->models.push_back(model);
    model->partId = _reader.readString();
    model->materialId = _reader.readString();
    uint32_t boneCount = 0;
    // A part with an empty part or material id fails. The BONES draw covers the bone count before
    // any bone is read.
    ok = !model->partId.empty() && !model->materialId.empty() && _reader.readValue(boneCount) &&
         LoadAllowance::draw(Kind::BONES, boneCount, _path);
    for (uint32_t b = 0; ok && b < boneCount; ++b) {
      model->boneNames.push_back(_reader.readString());
      model->inverseBindPoses.emplace_back();
      ok = _reader.readMatrix(model->inverseBindPoses.back());
    }
    hasBones = hasBones || boneCount > 0;
    uint32_t mappingCount = 0;
    ok = ok && _reader.readValue(mappingCount);
    for (uint32_t u = 0; ok && u < mappingCount; ++u) {
      // Texture-coordinate mappings are not used: skip them whole.
      uint32_t valueCount = 0;
      // Each mapping's count times four bytes is checked against the bytes left before the reader
      // seeks past them.
      ok = _reader.readValue(valueCount) &&
           static_cast<uint64_t>(valueCount) * 4 <= static_cast<uint64_t>(_reader.length() - _reader.tell()) &&
           _reader.seek(static_cast<int64_t>(valueCount) * 4, 1);
    }
  }
  uint32_t childCount = 0;
  ok = ok && _reader.readValue(childCount);
  for (uint32_t c = 0; ok && c < childCount; ++c) {
    NodeData* child = readNodeBinary(isSkeleton, singleNode, depth + 1);
    ok = child != nullptr;
    if (ok) node->children.push_back(child);
  }
  // Deleting the node also takes the children already attached to it.
  if (!ok) {
    delete node;
    return nullptr;
  }
  // Up to version 0.6, a node with bones or in a one-node file gets the identity, and its stored
  // matrix is dropped. Later versions keep the stored matrix. It is assigned only after the whole
  // subtree has been read.
  const bool identityRule = versionIsOneOf(_version, {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6"});
  node->transform = (identityRule && (hasBones || singleNode)) ? Mat4::IDENTITY : transform;
  return node;
}

namespace {

// Places a bone of the skin's hierarchy: a skin bone takes the transform in
// its slot, any other name becomes a node bone with the transform appended.
int32_t placeSkinHierarchyBone(SkinData* skin, const std::string& name, const Mat4& transform) {
  // A skin bone's slot was filled with the identity after the bone list was read, so its stored
  // transform overwrites that value.
  const int32_t skinIndex = skin->findSkinBoneIndex(name);
  if (skinIndex >= 0) {
    skin->skinBoneTransforms[skinIndex] = transform;
    return skinIndex;
  }
  skin->addNodeBoneName(name);
  skin->nodeBoneTransforms.push_back(transform);
  return skin->findBoneIndex(name);
}

}  // namespace

// The skin layout is: name, bind-shape matrix, bone count, then a name and inverse bind pose per
// bone; then a root name and transform, a link count, and per link a bone name, a parent name and
// a transform.
bool Bundle3D::loadSkinDataBinary(SkinData* skinData) {
  if (seekToSection(SectionSkin) == nullptr) return false;
  _reader.readString();  // the skin's name is not used
  // The bind shape is read only to move past it.
  Mat4 bindShape;
  uint32_t boneCount = 0;
  bool ok = _reader.readMatrix(bindShape) && _reader.readValue(boneCount) && boneCount > 0 &&
            LoadAllowance::draw(Kind::BONES, boneCount, _path);
  for (uint32_t i = 0; ok && i < boneCount; ++i) {
    skinData->skinBoneNames.push_back(_reader.readString());
    skinData->inverseBindPoses.emplace_back();
    ok = _reader.readMatrix(skinData->inverseBindPoses.back());
  }
  if (!ok) {
    skinData->resetData();
    return false;
  }
  // One identity per skin bone, so placeSkinHierarchyBone can write a transform by index.
  skinData->skinBoneTransforms.assign(skinData->skinBoneNames.size(), Mat4::IDENTITY);

  const std::string rootName = _reader.readString();
  Mat4 rootTransform;
  _reader.readMatrix(rootTransform);  // a short root transform stays identity
  // A root that is not a skin bone becomes a node bone, and its index counts after the skin bones.
  skinData->rootBoneIndex = placeSkinHierarchyBone(skinData, rootName, rootTransform);

  uint32_t linkCount = 0;
  ok = _reader.readValue(linkCount);
  for (uint32_t i = 0; ok && i < linkCount; ++i) {
    // A link may bring two bones of the hierarchy: count it as one.
    ok = LoadAllowance::draw(Kind::BONES, 1, _path);
    if (!ok) break;
    const std::string boneName = _reader.readString();
    const std::string parentName = _reader.readString();
    Mat4 transform;
    ok = _reader.readMatrix(transform);
    if (!ok) break;
    const int32_t boneIndex = placeSkinHierarchyBone(skinData, boneName, transform);
    // A parent that is not a skin bone is added by name only, without a transform.
    int32_t parentIndex = skinData->findSkinBoneIndex(parentName);
    if (parentIndex < 0) {
      skinData->addNodeBoneName(parentName);
      parentIndex = skinData->findBoneIndex(parentName);
    }
    // Links are keyed by the parent's index; loadNodesFromSkin range-checks both ends later.
    skinData->boneChildren[parentIndex].push_back(boneIndex);
  }
  if (!ok) skinData->resetData();
  return ok;
}

// Versions 0.1–0.4 search by type only. Later versions look for the id plus "animation" ("walk"
// gives "walkanimation"), and an empty id takes the first animation section.
bool Bundle3D::loadAnimationDataBinary(const std::string& id, Animation3DData* animationData) {
  const bool oldLookup = versionIsOneOf(_version, {"0.1", "0.2", "0.3", "0.4"});
  const std::string sectionId = (oldLookup || id.empty()) ? std::string() : id + "animation";
  if (seekToSection(SectionAnimations, sectionId) == nullptr) return false;

  uint32_t animationCount = 1;
  // Only 0.3 and 0.4 store an animation count; the others hold one animation per section.
  if (versionIsOneOf(_version, {"0.3", "0.4"}) && !_reader.readValue(animationCount)) return false;
  // From 0.4 on, each key has a flag byte: bit 0 rotation (4 floats), bit 1 scale (3), bit 2
  // translation (3). Earlier keys hold all three, as flags default to 0x7.
  const bool keysFlagged = !versionIsOneOf(_version, {"0.1", "0.2", "0.3"});

  for (uint32_t a = 0; a < animationCount; ++a) {
    // The data is reset for each animation, so a non-matching one is discarded when the next is
    // read.
    animationData->resetData();
    const std::string animationId = _reader.readString();
    uint32_t boneCount = 0;
    bool ok = _reader.readValue(animationData->totalTime) && _reader.readValue(boneCount);
    for (uint32_t b = 0; ok && b < boneCount; ++b) {
      const std::string boneName = _reader.readString();
      uint32_t keyCount = 0;
      // A track is a frame list of its own, each key one frame.
      ok = _reader.readValue(keyCount) && LoadAllowance::draw(Kind::FRAMES, uint64_t{keyCount} + 1, _path);
      if (!ok) break;
      // Every key holds at least its time: no more can be in what is left.
      const uint64_t room = std::min<uint64_t>(keyCount, static_cast<uint64_t>(_reader.length() - _reader.tell()) / 4);
      animationData->rotationKeys[boneName].reserve(room);
      animationData->scaleKeys[boneName].reserve(room);
      animationData->translationKeys[boneName].reserve(room);
      for (uint32_t k = 0; ok && k < keyCount; ++k) {
        float time = 0.0f;
        uint8_t flags = 0x7;
        ok = _reader.readValue(time) && (!keysFlagged || _reader.readValue(flags));
        // Flags 0x5 give rotation and translation but no scale, so the three key lists of a bone
        // may differ in length.
        if (ok && (flags & 0x1) != 0) {
          float q[4];
          ok = _reader.read(q, sizeof(float), 4) == 4;
          if (ok) animationData->rotationKeys[boneName].emplace_back(time, Quaternion(q[0], q[1], q[2], q[3]));
        }
        if (ok && (flags & 0x2) != 0) {
          float s[3];
          ok = _reader.read(s, sizeof(float), 3) == 3;
          if (ok) animationData->scaleKeys[boneName].emplace_back(time, Vec3(s[0], s[1], s[2]));
        }
        if (ok && (flags & 0x4) != 0) {
          float t[3];
          ok = _reader.read(t, sizeof(float), 3) == 3;
          if (ok) animationData->translationKeys[boneName].emplace_back(time, Vec3(t[0], t[1], t[2]));
        }
      }
    }
    if (!ok) break;
    // An empty id accepts the first animation. Otherwise the search reads on, and with no match
    // the data is reset and false is returned.
    if (id.empty() || id == animationId) return true;
  }
  animationData->resetData();
  return false;
}

}  // namespace kite
