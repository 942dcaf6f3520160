/*
 * Loads one model file at a time, keeping either a parsed text document over a private copy of its
 * text, or the raw bytes with a reader and a table of sections. Each request for meshes,
 * materials, nodes, skin or animation is routed to the reader that matches the file's form and
 * version string. Every request runs inside a LoadAllowance scope for the path and drops its
 * partial output when the reader or the scope fails, and meshes are checked so that no index
 * reaches past the vertex list. For the oldest versions, the node tree is rebuilt from the skin's
 * bone links by a breadth-first walk whose depth is bounded. The name tables map the strings both
 * forms use to vertex slots, GL enums and texture usages.
 */
#include "3d/Bundle3D.h"

#include <cctype>
#include <cstring>
#include <deque>
#include <new>

#include "base/LoadAllowance.h"
#include "platform/DocumentCensus.h"
#include "platform/FileUtils.h"

namespace kite {

namespace {

// These versions store no node section, so loadNodes builds their nodes from the skin. "1.2" is
// also the version loadJson sets when the text's version is an array.
bool isVersionWithSkinNodes(const std::string& version) {
  return version == "0.1" || version == "1.2" || version == "0.2";
}

// The trailing slash is kept so that texture names can be appended directly: "models/hero.k3b"
// gives "models/", and a path without a slash gives an empty folder.
std::string folderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The one model node of the oldest layouts: no part or material id.
NodeData* makeSkinModelNode() {
  // The model is left with default ids; the skin reader's bone names and poses are filled in by
  // the caller when a skin exists.
  auto* node = new NodeData();
  node->models.push_back(new ModelData());
  return node;
}

}  // namespace

// The nothrow form gives null instead of throwing when allocation fails.
Bundle3D* Bundle3D::createBundle() { return new (std::nothrow) Bundle3D(); }

void Bundle3D::destroyBundle(Bundle3D* bundle) { delete bundle; }

// The qualified call names this class's clear explicitly; inside a destructor a virtual call would
// not reach a derived override anyway.
Bundle3D::~Bundle3D() { Bundle3D::clear(); }

void Bundle3D::clear() {
  _binaryData.clear();
  // The reader is detached so that it keeps no pointer into the binary buffer just released.
  _reader.init(nullptr, 0);
  clearReferences();
  // The document's strings point into the text: both go together.
  rapidjson::Document().Swap(_document);
  _jsonText.reset();
  _jsonLength = 0;
}

void Bundle3D::clearReferences() {
  _references.clear();
  _referenceCount = 0;
}

bool Bundle3D::load(const std::string& path) {
  // An empty path also forgets the loaded path, so every later request fails at its _path.empty()
  // check.
  if (path.empty()) {
    _path.clear();
    return false;
  }
  // A repeated path is not re-read, and its model directory is not recomputed.
  if (path == _path) return true;
  // The directory is set before the load is tried, and it stays even when the load fails.
  _modelDirectory = folderOfPath(path);

  std::string extension;
  // The extension is the last four characters, lowercased: "Hero.K3B" gives ".k3b". A path shorter
  // than four characters matches neither form and fails.
  if (path.size() >= 4) {
    extension = path.substr(path.size() - 4);
    for (char& c : extension) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  bool loaded = false;
  if (extension == ".k3t") {
    _isBinary = false;
    loaded = loadJson(path);
  } else if (extension == ".k3b") {
    _isBinary = true;
    loaded = loadBinary(path);
  }
  // On failure _path is emptied, so every load* request returns false until a load succeeds.
  _path = loaded ? path : std::string();
  return loaded;
}

bool Bundle3D::loadJson(const std::string& path) {
  clear();
  const Data data = FileUtils::getInstance()->getBoundedDataFromFile(path, FileUtils::kMaxModelFileSize);
  if (data.isNull()) return false;
  const size_t size = static_cast<size_t>(data.getSize());
  // A refusal by the census ends the load before anything is copied or parsed.
  if (!DocumentCensus::admitJson(reinterpret_cast<const char*>(data.getBytes()), size, path)) return false;
  // ParseInsitu writes into its buffer, and the document's strings point into it. The text is
  // therefore copied into an owned, zero-terminated buffer of size + 1 that lives as long as
  // _document. The nothrow allocation's null result is checked.
  _jsonText.reset(new (std::nothrow) char[size + 1]);
  if (!_jsonText) return false;
  memcpy(_jsonText.get(), data.getBytes(), size);
  _jsonText[size] = '\0';
  _jsonLength = size;

  // Iterative: a deeply nested document must not exhaust the stack.
  _document.ParseInsitu<rapidjson::kParseIterativeFlag>(_jsonText.get());
  // Without a usable version no reader can be chosen.
  const rapidjson::Value* version = nullptr;
  // Only an object root is searched for "version"; a parse error or any other root leaves version
  // null, and the load fails.
  if (!_document.HasParseError() && _document.IsObject()) {
    const auto member = _document.FindMember("version");
    if (member != _document.MemberEnd()) version = &member->value;
  }
  // An array version is taken as the "1.2" layout, and a string is kept as written (for example
  // "0.2"). A number, object or missing version clears everything and fails.
  if (version != nullptr && version->IsArray()) {
    _version = "1.2";
  } else if (version != nullptr && version->IsString()) {
    _version.assign(version->GetString(), version->GetStringLength());
  } else {
    clear();
    return false;
  }
  return true;
}

bool Bundle3D::loadBinary(const std::string& path) {
  // Any previous file is dropped first, so the reader never points into a stale buffer.
  clear();
  // Its arrays are counted as they are read out.
  _binaryData =
      FileUtils::getInstance()->getBoundedDataFromFile(path, FileUtils::kMaxModelFileSize, FileUtils::Holding::LIBRARY);
  if (_binaryData.isNull()) {
    clear();
    return false;
  }
  // The reader spans the whole buffer; readBinaryHeader starts reading at its first byte.
  _reader.init(reinterpret_cast<const char*>(_binaryData.getBytes()), _binaryData.getSize());
  return readBinaryHeader();
}

bool Bundle3D::loadMeshDatas(MeshDatas& meshDatas) {
  // The output is reset first, so a failure leaves it empty rather than holding meshes from an
  // earlier request.
  meshDatas.resetData();
  if (_path.empty()) return false;
  const LoadAllowance::Scope scope(_path);
  bool loaded;
  if (_isBinary) {
    // Binary 0.1 and 0.2 use the single-mesh layout. Text "1.2" (an array version) and "0.2" use
    // the old text reader.
    loaded = (_version == "0.1" || _version == "0.2") ? loadMeshDatasBinaryOld(meshDatas)
                                                      : loadMeshDatasBinary(meshDatas);
  } else {
    loaded = (_version == "1.2" || _version == "0.2") ? loadMeshDatasJsonOld(meshDatas) : loadMeshDatasJson(meshDatas);
  }
  // A reader that succeeded is still refused when the allowance scope does not report ok.
  if (!loaded || !scope.ok()) {
    meshDatas.resetData();
    return false;
  }
  // This check runs whatever reader produced the meshes, so no request returns a mesh whose
  // indices exceed its vertex count.
  for (const MeshData* mesh : meshDatas.meshDatas) {
    if (!isMeshConsistent(*mesh)) {
      meshDatas.resetData();
      return false;
    }
  }
  return true;
}

// Each request draws from the load it is part of, or from one of its own.
bool Bundle3D::loadMaterials(MaterialDatas& materialDatas) {
  materialDatas.resetData();
  if (_path.empty()) return false;
  const LoadAllowance::Scope scope(_path);
  bool loaded;
  if (_isBinary) {
    loaded = (_version == "0.1" || _version == "0.2") ? loadMaterialsBinaryOld(materialDatas)
                                                      : loadMaterialsBinary(materialDatas);
  } else if (_version == "1.2") {
    loaded = loadMaterialsJsonBase(materialDatas);
  } else if (_version == "0.2") {
    loaded = loadMaterialsJsonTextureNames(materialDatas);
  } else {
    loaded = loadMaterialsJson(materialDatas);
  }
  if (scope.ok()) return loaded;
  materialDatas.resetData();
  return false;
}

// The lists are not reset here; readers append to what the caller already holds.
bool Bundle3D::loadNodes(NodeDatas& nodeDatas) {
  if (_path.empty()) return false;
  const LoadAllowance::Scope scope(_path);
  // For these versions the node readers are never called, even for a binary file.
  if (isVersionWithSkinNodes(_version)) return loadNodesFromSkin(nodeDatas) && scope.ok();
  return (_isBinary ? loadNodesBinary(nodeDatas) : loadNodesJson(nodeDatas)) && scope.ok();
}

bool Bundle3D::loadSkinData(const std::string& /*id*/, SkinData* skinData) {
  if (skinData == nullptr) return false;
  skinData->resetData();
  if (_path.empty()) return false;
  const LoadAllowance::Scope scope(_path);
  // Both the reader and the allowance scope must succeed; otherwise the skin is reset to empty.
  const bool loaded = _isBinary ? loadSkinDataBinary(skinData) : loadSkinDataJson(skinData);
  if (loaded && scope.ok()) return true;
  skinData->resetData();
  return false;
}

bool Bundle3D::loadAnimationData(const std::string& id, Animation3DData* animationData) {
  if (animationData == nullptr) return false;
  animationData->resetData();
  if (_path.empty()) return false;
  const LoadAllowance::Scope scope(_path);
  const bool loaded =
      _isBinary ? loadAnimationDataBinary(id, animationData) : loadAnimationDataJson(id, animationData);
  if (loaded && scope.ok()) return true;
  animationData->resetData();
  return false;
}

bool Bundle3D::loadNodesFromSkin(NodeDatas& nodeDatas) {
  SkinData skin;
  // A missing skin is not an error: the model gets one skinless model node, and the request
  // succeeds.
  if (!loadSkinData("", &skin)) {
    nodeDatas.nodes.push_back(makeSkinModelNode());
    return true;
  }
  // Skin bones take indices first, and node bones follow at skinBones + j. With 3 skin bones and 2
  // node bones, indices 0–2 are skin bones, 3–4 are node bones, and the root must be in 0–4.
  const size_t skinBones = skin.skinBoneNames.size();
  const size_t boneCount = skinBones + skin.nodeBoneNames.size();
  // A root out of range fails before any node is allocated.
  if (skin.rootBoneIndex < 0 || static_cast<size_t>(skin.rootBoneIndex) >= boneCount) return false;

  std::vector<NodeData*> bones(boneCount);
  for (size_t i = 0; i < boneCount; ++i) {
    bones[i] = new NodeData();
    if (i < skinBones) {
      bones[i]->id = skin.skinBoneNames[i];
      // The transform lists may be shorter than the name lists; a bone past them keeps NodeData's
      // default transform.
      if (i < skin.skinBoneTransforms.size()) bones[i]->transform = skin.skinBoneTransforms[i];
    } else {
      const size_t j = i - skinBones;
      bones[i]->id = skin.nodeBoneNames[j];
      // A bone met only as a parent has no stored transform.
      if (j < skin.nodeBoneTransforms.size()) bones[i]->transform = skin.nodeBoneTransforms[j];
    }
  }
  // Walk the hierarchy from the root: a bone joins the tree once, so links
  // that would give it a second parent or close a loop are left out, and
  // bones the root does not reach are dropped.
  // The links name parents, so the tree may be as deep as there are bones:
  // everything built from it recurses, so its depth is bounded here.
  std::vector<bool> placed(boneCount, false);
  // The root has depth 1 and each child its parent's depth plus one, and every new depth is
  // checked before the child is placed.
  std::vector<uint64_t> depth(boneCount, 0);
  placed[skin.rootBoneIndex] = true;
  depth[skin.rootBoneIndex] = 1;
  std::deque<int32_t> pending{skin.rootBoneIndex};
  bool shallow = true;
  while (shallow && !pending.empty()) {
    const int32_t parent = pending.front();
    pending.pop_front();
    const auto links = skin.boneChildren.find(parent);
    if (links == skin.boneChildren.end()) continue;
    for (const int32_t child : links->second) {
      // The placed check keeps each bone to one parent and breaks loops. With links 0→1 and 1→0
      // and root 0, bone 1 is placed under 0, and the link back to 0 is skipped.
      if (child < 0 || static_cast<size_t>(child) >= boneCount || placed[child]) continue;
      depth[child] = depth[parent] + 1;
      shallow = LoadAllowance::withinDepth(depth[child], _path);
      if (!shallow) break;
      placed[child] = true;
      // Only placed bones ever gain children, so the unplaced bones deleted below have none.
      bones[parent]->children.push_back(bones[child]);
      pending.push_back(child);
    }
  }
  if (!shallow) {
    // Taken apart first, so that deleting recurses nowhere.
    for (NodeData* bone : bones) bone->children.clear();
    for (NodeData* bone : bones) delete bone;
    return false;
  }
  for (size_t i = 0; i < boneCount; ++i) {
    if (!placed[i]) delete bones[i];
  }
  // The root, with every bone it reached, becomes the skeleton root. The other new bones were
  // freed just above.
  nodeDatas.skeletonRoots.push_back(bones[skin.rootBoneIndex]);

  NodeData* modelNode = makeSkinModelNode();
  // The model node takes the skin bone names and inverse bind poses as parallel lists, so index i
  // of each refers to the same bone.
  modelNode->models[0]->boneNames = skin.skinBoneNames;
  modelNode->models[0]->inverseBindPoses = skin.inverseBindPoses;
  nodeDatas.nodes.push_back(modelNode);
  return true;
}

AABB Bundle3D::computePartBox(const MeshData& meshData, int32_t strideBytes, const MeshData::IndexArray& indices) {
  AABB box;
  // A stride of zero or less gives zero floats per vertex, so every index reads the first vertex.
  // A stride of 32 gives 8 floats, and index 10 reads floats 80–82, which needs at least 83
  // floats.
  const size_t floatsPerVertex = strideBytes > 0 ? static_cast<size_t>(strideBytes) / 4 : 0;
  const size_t floatCount = meshData.vertices.size();
  for (const uint16_t index : indices) {
    const size_t offset = index * floatsPerVertex;
    // A vertex whose position would lie past the list adds nothing.
    if (offset + 3 > floatCount) continue;
    const float* position = &meshData.vertices[offset];
    const Vec3 point(position[0], position[1], position[2]);
    // An empty index list, or one whose vertices are all skipped, leaves the AABB as
    // default-constructed.
    box.updateMinMax(&point, 1);
  }
  return box;
}

bool Bundle3D::finishSingleListMesh(MeshDatas& meshDatas, bool ok) {
  MeshData* mesh = meshDatas.meshDatas.empty() ? nullptr : meshDatas.meshDatas.back();
  // The request fails with no mesh, with other than exactly one index list, or with an
  // inconsistent mesh. resetData drops every mesh in the output.
  if (!ok || mesh == nullptr || mesh->indexLists.size() != 1 || !isMeshConsistent(*mesh)) {
    meshDatas.resetData();
    return false;
  }
  // The box is computed only after the consistency check, so every index is known to be within the
  // vertex count.
  mesh->partBoxes.push_back(computePartBox(*mesh, mesh->getStrideBytes(), mesh->indexLists[0]));
  return true;
}

bool Bundle3D::isMeshConsistent(const MeshData& meshData) {
  // The stride is summed in 64 bits, and a negative attribute size is refused. For example,
  // position 12 + normal 12 + texture coordinate 8 gives 32 bytes, or 8 floats; 80 floats are then
  // 10 vertices, and any index of 10 or more fails.
  int64_t stride = 0;
  for (const MeshVertexAttrib& attrib : meshData.attributes) {
    if (attrib.attribSizeBytes < 0) return false;
    stride += attrib.attribSizeBytes;
  }
  // A zero stride would divide by zero below, and a stride that is not a multiple of four cannot
  // be whole floats.
  if (stride <= 0 || stride % 4 != 0) return false;
  const uint64_t floatsPerVertex = static_cast<uint64_t>(stride / 4);
  if (meshData.vertices.size() % floatsPerVertex != 0) return false;
  const uint64_t vertexCount = meshData.vertices.size() / floatsPerVertex;
  for (const MeshData::IndexArray& indices : meshData.indexLists) {
    for (const uint16_t index : indices) {
      if (index >= vertexCount) return false;
    }
  }
  return true;
}

int32_t Bundle3D::vertexAttribFromName(const std::string& name) {
  static const char* const kNames[] = {
      "VERTEX_ATTRIB_POSITION",   "VERTEX_ATTRIB_COLOR",     "VERTEX_ATTRIB_TEX_COORD",
      "VERTEX_ATTRIB_TEX_COORD1", "VERTEX_ATTRIB_TEX_COORD2", "VERTEX_ATTRIB_TEX_COORD3",
      "VERTEX_ATTRIB_NORMAL",     "VERTEX_ATTRIB_BLEND_WEIGHT", "VERTEX_ATTRIB_BLEND_INDEX",
  };
  // The slot is the name's position in the table: "VERTEX_ATTRIB_NORMAL" gives 6, the slot
  // slotOfOldUsage maps old usage 3 to.
  for (int32_t slot = 0; slot < static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0])); ++slot) {
    if (name == kNames[slot]) return slot;
  }
  return -1;
}

GLenum Bundle3D::glTypeFromName(const std::string& name) {
  static const struct {
    const char* name;
    GLenum value;
  } kTypes[] = {
      {"GL_BYTE", GL_BYTE},   {"GL_UNSIGNED_BYTE", GL_UNSIGNED_BYTE}, {"GL_SHORT", GL_SHORT},
      {"GL_UNSIGNED_SHORT", GL_UNSIGNED_SHORT}, {"GL_INT", GL_INT}, {"GL_UNSIGNED_INT", GL_UNSIGNED_INT},
      {"GL_FLOAT", GL_FLOAT}, {"REPEAT", GL_REPEAT},                  {"CLAMP", GL_CLAMP_TO_EDGE},
  };
  for (const auto& entry : kTypes) {
    if (name == entry.name) return entry.value;
  }
  return 0;
}

int32_t Bundle3D::textureUsageFromName(const std::string& name) {
  static const char* const kUsages[] = {"NONE",      "DIFFUSE", "EMISSIVE",     "AMBIENT",   "SPECULAR",
                                        "SHININESS", "NORMAL",  "BUMP", "TRANSPARENCY", "REFLECTION"};
  for (int32_t i = 0; i < static_cast<int32_t>(sizeof(kUsages) / sizeof(kUsages[0])); ++i) {
    // The result assumes that the usages follow TextureData::None in this order: "NONE" gives
    // None, and "DIFFUSE" gives None + 1.
    if (name == kUsages[i]) return TextureData::None + i;
  }
  return TextureData::Unknown;
}

}  // namespace kite
