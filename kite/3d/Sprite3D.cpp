/*
 * Builds a 3D sprite from a model file or from a cached model entry. The first load of a path
 * reads the file, builds meshes, a skeleton and child nodes, picks program states and stores the
 * shared data in ModelDataCache; later loads rebuild the nodes from that entry and clone its
 * states. Each build runs inside a LoadAllowance scope and tallies estimated bytes per kind, which
 * become item counts drawn from the allowance. At draw time the sprite culls itself, updates
 * bones, switches between lit and unlit programs as lights change, and draws each mesh.
 */
#include "3d/Sprite3D.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>

#include "3d/AttachNode.h"
#include "3d/Bundle3D.h"
#include "3d/Mesh.h"
#include "3d/MeshIndexData.h"
#include "3d/MeshSkin.h"
#include "3d/MeshVertexData.h"
#include "3d/ModelDataCache.h"
#include "3d/Skeleton3D.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Scene.h"
#include "platform/FileUtils.h"
#include "renderer/Camera.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Light.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace kite {

namespace {

// Vertex attribute slots of skinned models, past the program's named ones.
constexpr int kSprite3DBlendWeightSlot = 7;
// A vertex data counts as skinned only when it has both this slot and the weight slot.
constexpr int kSprite3DBlendIndexSlot = 8;

// The node record's transform taken apart onto the node.
void applyRecordTransform(Node* node, const Mat4& transform) {
  // The node takes position, rotation and scale separately, so the record's matrix is decomposed
  // into those parts.
  Vec3 scale;
  Quaternion rotation;
  Vec3 translation;
  transform.decompose(&scale, &rotation, &translation);
  node->setPosition3D(translation);
  node->setRotationQuat(rotation);
  node->setScaleX(scale.x);
  node->setScaleY(scale.y);
  node->setScaleZ(scale.z);
}

// The first texture of that usage wins; later ones with the same usage are ignored.
const TextureData* textureOfUsage(const MaterialData& material, int32_t usage) {
  for (const TextureData& texture : material.textures) {
    if (texture.usage == usage) return &texture;
  }
  return nullptr;
}

// The diffuse texture of the model's material, or of the first material
// when the model names none.
void applyModelMaterial(Mesh* mesh, const ModelData* model, const MaterialDatas& materialDatas,
                        const std::unordered_map<std::string, const MaterialData*>& materialsById) {
  // With no material id, the first material's diffuse texture is used without the filtering, wrap
  // modes and transparency check applied below.
  if (model->materialId.empty()) {
    if (materialDatas.materials.empty()) return;
    if (const TextureData* diffuse = textureOfUsage(materialDatas.materials.front(), TextureData::Diffuse)) {
      mesh->setTexture(diffuse->filename);
    }
    return;
  }
  const auto found = materialsById.find(model->materialId);
  // An id that matches none of the model's materials leaves the mesh untextured.
  if (found == materialsById.end()) return;
  const MaterialData& material = *found->second;
  const TextureData* diffuse = textureOfUsage(material, TextureData::Diffuse);
  if (diffuse == nullptr) return;
  mesh->setTexture(diffuse->filename);
  if (Texture2D* texture = mesh->getTexture()) {
    // Filtering is fixed to linear; only the wrap modes come from the material's texture record.
    const Texture2D::TexParams params = {GL_LINEAR, GL_LINEAR, diffuse->wrapS, diffuse->wrapT};
    texture->setTexParameters(params);
  }
  // Any transparency texture marks the mesh transparent, although that texture itself is never
  // applied.
  if (textureOfUsage(material, TextureData::Transparency) != nullptr) mesh->setTransparent(true);
}

// What a sprite built from the model cache allocates besides its nodes,
// measured (bytes allocated) over sprites of 200 to 1,000 meshes and of 200
// bones: a mesh with its material, pass, attribute binding and program
// state 4,800 bytes (more than two nodes' worth), a skeleton bone 410, a
// skin's entry for a bone 75. An optimised build's resident memory grew by
// 6.0 KB per child sprite of one mesh, its node included.
constexpr uint64_t kMeshBytes = 4800;
// For example, 200 bones tally 200 × 410 = 82,000 bytes.
constexpr uint64_t kBoneBytes = 410;
constexpr uint64_t kSkinBoneBytes = 75;

// The items of each kind that `bytes` of it cost, rounded up.
LoadDraws itemsOfBytes(const LoadDraws& bytes) {
  LoadDraws items{};
  for (size_t kind = 0; kind < bytes.size(); ++kind) {
    const uint64_t cost = LoadAllowance::costPerItem(static_cast<LoadAllowance::Kind>(kind));
    // Ceiling division: at a cost of 1,000 per item, 4,800 bytes give (4,800 + 999) / 1,000 = 5
    // items, and zero bytes give zero.
    items[kind] = (bytes[kind] + cost - 1) / cost;
  }
  return items;
}

// Takes every amount of `draws` from the load, naming `file`.
bool drawAll(const LoadDraws& draws, const std::string& file) {
  for (size_t kind = 0; kind < draws.size(); ++kind) {
    // Kinds with nothing to draw are skipped; the first refusal ends the loop, leaving earlier
    // kinds already drawn.
    if (draws[kind] != 0 && !LoadAllowance::drawRendered(static_cast<LoadAllowance::Kind>(kind), draws[kind], file)) {
      return false;
    }
  }
  return true;
}

// The values a model's vertex and index lists count for, as its reader
// counts them: every node that draws the lists draws them each frame.
uint64_t valuesOfLists(const MeshDatas& meshDatas) {
  uint64_t values = 0;
  for (const MeshData* meshData : meshDatas.meshDatas) {
    if (meshData == nullptr) continue;
    uint64_t indices = 0;
    for (const MeshData::IndexArray& list : meshData->indexLists) indices += list.size();
    // 4 bytes per vertex element and 2 per index: 300 elements and 600 indices make 1,200 + 1,200
    // = 2,400 bytes before conversion.
    values += Bundle3D::valuesOfBytes(uint64_t{4} * meshData->vertices.size() + uint64_t{2} * indices);
  }
  return values;
}

// Skinned programs exist only together with texture coordinates; a skinned mesh without them gets
// an unskinned program.
const char* programKeyForAttributes(bool texCoords, bool skinned, bool lit) {
  if (texCoords && skinned) return lit ? "Shader3DSkinPositionNormalTexture" : "Shader3DSkinPositionTexture";
  if (texCoords) return lit ? "Shader3DPositionNormalTexture" : "Shader3DPositionTexture";
  return lit ? "Shader3DPositionNormal" : "Shader3DPosition";
}

}  // namespace

Sprite3D* Sprite3D::create() {
  auto* sprite = new (std::nothrow) Sprite3D();
  if (sprite == nullptr) return nullptr;
  if (!sprite->init()) {
    // Deleted rather than released, because the sprite is not yet autoreleased.
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

Sprite3D* Sprite3D::create(const std::string& modelPath) {
  auto* sprite = new (std::nothrow) Sprite3D();
  if (sprite == nullptr) return nullptr;
  if (!sprite->init() || !sprite->initWithFile(modelPath)) {
    delete sprite;
    return nullptr;
  }
  // The content size is the x and y extent of the world-space box at the moment of creation.
  sprite->setContentSize(sprite->getBoundingBox().size);
  sprite->autorelease();
  return sprite;
}

Sprite3D::~Sprite3D() {
  // Attach nodes go first, while the skeleton whose bones they follow is still held; clearModel
  // then drops that skeleton.
  removeAllAttachNodes();
  clearModel();
}

void Sprite3D::clearModel() {
  _meshes.clear();
  _vertexDatas.clear();
  setSkeleton(nullptr);
}

void Sprite3D::setSkeleton(Skeleton3D* skeleton) {
  // Retaining before releasing means that setting the same skeleton again cannot free it in
  // between.
  if (skeleton != nullptr) skeleton->retain();
  if (_skeleton != nullptr) _skeleton->release();
  _skeleton = skeleton;
}

bool Sprite3D::initWithFile(const std::string& path) {
  // A sprite may be initialised again, so the old model and attachments are removed first.
  clearModel();
  removeAllAttachNodes();
  // A cached path skips the file and the scope opened below; initFromCache opens its own scope.
  if (const ModelCacheEntry* cached = ModelDataCache::getInstance()->findEntry(path)) return initFromCache(*cached);

  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
  // Meshes, materials, nodes and what the sprite builds of them draw from
  // one allowance.
  const LoadAllowance::Scope scope(fullPath);
  // The entry is filled alongside the sprite and cached only after the whole build succeeds.
  auto entry = std::make_unique<ModelCacheEntry>();
  entry->fullPath = fullPath;
  MeshDatas meshDatas;
  // A read failure, or a scope that is no longer ok after reading, fails without caching anything.
  if (!readModelFile(path, entry->nodeDatas, meshDatas, entry->materialDatas) || !scope.ok()) return false;
  for (const MeshData* meshData : meshDatas.meshDatas) {
    if (meshData == nullptr) continue;
    // A vertex data that cannot be made is dropped here; any model naming one of its parts then
    // fails the build.
    if (MeshVertexData* vertexData = MeshVertexData::create(*meshData)) _vertexDatas.pushBack(vertexData);
  }
  // Both the build and drawing its counted items from the allowance must succeed.
  if (!buildFromData(entry->nodeDatas, entry->materialDatas) || !drawAll(itemsOfBytes(_bytesOfBuild), fullPath)) {
    // A model that names a missing part or a skin its skeleton refuses
    // would draw from nothing: refused whole, nothing cached.
    removeAllAttachNodes();
    clearModel();
    return false;
  }
  // Unlit states come first; draw switches to lit ones once a matching light exists.
  chooseProgramStates(false);
  // Later sprites of this path draw this many items each, taken from the same tallies.
  entry->drawsPerSprite = itemsOfBytes(_bytesOfBuild);
  // The reader drew the lists for this sprite; every later sprite draws the
  // same lists again each frame, though it shares them.
  entry->drawsPerSprite[static_cast<size_t>(LoadAllowance::Kind::VALUES)] += valuesOfLists(meshDatas);
  // The cache shares these vertex datas and the first sprite's program states, which later sprites
  // clone.
  entry->vertexDatas = _vertexDatas;
  for (Mesh* mesh : _meshes) entry->programStates.pushBack(mesh->getGLProgramState());
  ModelDataCache::getInstance()->addEntry(path, std::move(entry));
  setContentSize(getBoundingBox().size);
  return true;
}

bool Sprite3D::readModelFile(const std::string& path, NodeDatas& nodeDatas, MeshDatas& meshDatas,
                             MaterialDatas& materialDatas) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
  // A path shorter than four characters cannot end in a supported extension.
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  // The extension is compared in lower case, so .OBJ and .K3B are accepted.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".obj") return Bundle3D::loadObj(meshDatas, materialDatas, nodeDatas, fullPath);
  if (extension != ".k3b" && extension != ".k3t") return false;
  Bundle3D* bundle = Bundle3D::createBundle();
  if (bundle == nullptr) return false;
  // Evaluation stops at the first failing step, and the bundle is destroyed in either case.
  const bool loaded = bundle->load(fullPath) && bundle->loadMeshDatas(meshDatas) &&
                      bundle->loadMaterials(materialDatas) && bundle->loadNodes(nodeDatas);
  Bundle3D::destroyBundle(bundle);
  return loaded;
}

bool Sprite3D::initFromCache(const ModelCacheEntry& entry) {
  // Every sprite of a load makes its own meshes, skin and bones, and draws
  // the shared vertex and index lists each frame: drawn before any is
  // built, so that a load with too many is refused at the first sprite past
  // its budget.
  const LoadAllowance::Scope scope(entry.fullPath);
  if (!drawAll(entry.drawsPerSprite, entry.fullPath)) return false;
  // The vertex datas are shared with the entry and with every other sprite of the path.
  for (MeshVertexData* vertexData : entry.vertexDatas) _vertexDatas.pushBack(vertexData);
  if (!buildFromData(entry.nodeDatas, entry.materialDatas)) {
    removeAllAttachNodes();
    clearModel();
    return false;
  }
  // Each sprite gets states of its own, cloned from the first sprite's.
  const ssize_t count = std::min(_meshes.size(), entry.programStates.size());
  for (ssize_t i = 0; i < count; ++i) {
    // A failed clone leaves that mesh without the cached state.
    if (GLProgramState* state = entry.programStates.at(i)->clone()) _meshes.at(i)->setGLProgramState(state);
  }
  return true;
}

bool Sprite3D::buildFromData(const NodeDatas& nodeDatas, const MaterialDatas& materialDatas) {
  // Parts are indexed by id so that each lookup during the build is one hash probe; emplace keeps
  // the first part of a duplicated id.
  for (MeshVertexData* vertexData : _vertexDatas) {
    for (MeshIndexData* part : vertexData->getIndexData()) _partsBeingBuilt.emplace(part->getId(), part);
  }
  // The map holds pointers into materialDatas that are valid only while the build runs, which is
  // why it is cleared before returning.
  for (const MaterialData& material : materialDatas.materials) _materialsBeingBuilt.emplace(material.id, &material);
  // Tallies restart with each build, so a sprite that is initialised again does not count its old
  // model.
  _bytesOfBuild.fill(0);
  const bool built = buildNodes(nodeDatas, materialDatas);
  // Both maps are cleared on success and on failure, so findMeshIndexData afterwards searches the
  // vertex datas instead.
  _partsBeingBuilt.clear();
  _materialsBeingBuilt.clear();
  return built;
}

void Sprite3D::addBytesOfBuild(LoadAllowance::Kind kind, uint64_t bytes) {
  // kind is used as an index into the per-kind array, so every Kind value must be below the
  // array's size.
  _bytesOfBuild[static_cast<size_t>(kind)] += bytes;
}

bool Sprite3D::buildNodes(const NodeDatas& nodeDatas, const MaterialDatas& materialDatas) {
  // Every model gets one; it has no bones when the model has none.
  setSkeleton(Skeleton3D::create(nodeDatas.skeletonRoots));
  if (_skeleton != nullptr) addBytesOfBuild(LoadAllowance::Kind::BONES, kBoneBytes * _skeleton->getBones().size());
  // A model made of exactly one node puts its meshes on this sprite instead of making child
  // sprites.
  const bool single = nodeDatas.nodes.size() == 1;
  for (const NodeData* record : nodeDatas.nodes) {
    // Null records are skipped; the first node that fails aborts the whole build.
    if (record != nullptr && !buildNode(record, this, materialDatas, single)) return false;
  }
  // The skeleton records are walked a second time to hang their models on attach nodes for the
  // bones of the same name.
  for (const NodeData* record : nodeDatas.skeletonRoots) {
    if (record != nullptr && !buildAttachedSprites(record, materialDatas)) return false;
  }
  return true;
}

bool Sprite3D::buildNode(const NodeData* record, Node* parent, const MaterialDatas& materialDatas, bool singleNode) {
  // Nodes draw as they are made: a refused load builds no further.
  if (LoadAllowance::refused()) return false;
  Node* built = nullptr;
  for (const ModelData* model : record->models) {
    if (model == nullptr) continue;
    // A model without bones, in a node that has siblings, becomes its own child sprite; skinned
    // models and lone nodes put their mesh on this sprite.
    if (model->boneNames.empty() && !singleNode) {
      Sprite3D* child = createChildSprite(record, model, materialDatas);
      if (child == nullptr) return false;
      if (parent != nullptr) parent->addChild(child);
      built = child;
      continue;
    }
    // A lone node gives its id to the parent, so at the top level the sprite takes the record's
    // id.
    if (singleNode && parent != nullptr) parent->setName(record->id);
    MeshIndexData* part = findMeshIndexData(model->partId);
    // A model that names a part no vertex data holds fails the load.
    if (part == nullptr) return false;
    Mesh* mesh = Mesh::create(record->id, part, nullptr);
    // A mesh that cannot be made is skipped rather than failing the build.
    if (mesh == nullptr) continue;
    _meshes.pushBack(mesh);
    addBytesOfBuild(LoadAllowance::Kind::NODES, kMeshBytes);
    if (_skeleton != nullptr && !model->boneNames.empty()) {
      MeshSkin* skin = MeshSkin::create(_skeleton, model->boneNames, model->inverseBindPoses);
      // If MeshSkin::create refuses the bone names, the build fails.
      if (skin == nullptr) return false;
      mesh->setSkin(skin);
      // For example, 30 bone names add 30 × 75 = 2,250 bytes of BONES.
      addBytesOfBuild(LoadAllowance::Kind::BONES, kSkinBoneBytes * model->boneNames.size());
    }
    // Showing or hiding a mesh changes the box that getAABB merges, so it marks the cached box
    // stale.
    mesh->setVisibleChangedCallback([this]() { _aabbDirty = true; });
    applyModelMaterial(mesh, model, materialDatas, _materialsBeingBuilt);
    // Mesh models move this sprite itself, so when there are several such models the last record's
    // transform wins.
    applyRecordTransform(this, record->transform);
  }
  // A record without models becomes a plain named node that carries its children.
  if (record->models.empty()) {
    Node* node = Node::create();
    if (node != nullptr) {
      node->setName(record->id);
      applyRecordTransform(node, record->transform);
      if (parent != nullptr) parent->addChild(node);
    }
    built = node;
  }
  // singleChild decides, for each child, whether it counts as a lone node, as single does at the
  // top level.
  const bool singleChild = record->children.size() == 1;
  for (const NodeData* child : record->children) {
    if (child != nullptr && !buildNode(child, built, materialDatas, singleChild)) return false;
  }
  return true;
}

Sprite3D* Sprite3D::createChildSprite(const NodeData* record, const ModelData* model,
                                      const MaterialDatas& materialDatas) {
  // Returns null only when the part is missing or the sprite cannot be made; a failed mesh gives
  // an empty child sprite.
  MeshIndexData* part = findMeshIndexData(model->partId);
  if (part == nullptr) return nullptr;
  Sprite3D* child = Sprite3D::create();
  if (child == nullptr) return nullptr;
  child->setName(record->id);
  Mesh* mesh = Mesh::create(record->id, part, nullptr);
  if (mesh != nullptr) {
    // The child's mesh is tallied on this sprite, whose tallies decide what the load draws.
    addBytesOfBuild(LoadAllowance::Kind::NODES, kMeshBytes);
    applyModelMaterial(mesh, model, materialDatas, _materialsBeingBuilt);
    // The child holds the vertex data that contains its part, so its program choice and part
    // lookups can find it.
    child->_vertexDatas.pushBack(part->getMeshVertexData());
    child->_meshes.pushBack(mesh);
  }
  applyRecordTransform(child, record->transform);
  // A child picks its own unlit states at once, because initFromCache clones states only for the
  // parent's meshes.
  child->chooseProgramStates(false);
  return child;
}

bool Sprite3D::buildAttachedSprites(const NodeData* record, const MaterialDatas& materialDatas) {
  if (LoadAllowance::refused()) return false;
  for (const ModelData* model : record->models) {
    if (model == nullptr) continue;
    // An attach node is made on demand for the bone named like the record; records with no such
    // bone are skipped.
    AttachNode* attachment = getAttachNode(record->id);
    if (attachment == nullptr) continue;
    Sprite3D* child = createChildSprite(record, model, materialDatas);
    if (child == nullptr) return false;
    attachment->addChild(child);
  }
  for (const NodeData* child : record->children) {
    if (child != nullptr && !buildAttachedSprites(child, materialDatas)) return false;
  }
  return true;
}

MeshIndexData* Sprite3D::findMeshIndexData(const std::string& id) const {
  // While a build runs, the map gives the answer even for a miss.
  if (!_partsBeingBuilt.empty()) {
    const auto found = _partsBeingBuilt.find(id);
    return found == _partsBeingBuilt.end() ? nullptr : found->second;
  }
  // Outside a build, the vertex datas are searched in order and the first match wins.
  for (MeshVertexData* vertexData : _vertexDatas) {
    if (MeshIndexData* part = vertexData->findIndexDataById(id)) return part;
  }
  return nullptr;
}

void Sprite3D::chooseProgramStates(bool useLight) {
  _shaderUsingLight = useLight;
  // One state per vertex data the meshes draw from: the first mesh of each
  // takes it, later ones a clone.
  std::unordered_map<const MeshVertexData*, GLProgramState*> states;
  GLProgramCache* programs = GLProgramCache::getInstance();
  for (Mesh* mesh : _meshes) {
    MeshIndexData* part = mesh->getMeshIndexData();
    const MeshVertexData* vertexData = part != nullptr ? part->getMeshVertexData() : nullptr;
    if (vertexData == nullptr) continue;
    const auto found = states.find(vertexData);
    if (found != states.end()) {
      // Meshes that share a vertex data each get their own clone of the first mesh's state, so
      // uniforms set on one do not reach the others.
      if (found->second != nullptr) mesh->setGLProgramState(found->second->clone());
      continue;
    }
    // For example, texture coordinates, both blend slots and normals, with lighting asked for,
    // give Shader3DSkinPositionNormalTexture; without normals, lighting is dropped even when asked
    // for.
    const bool texCoords = vertexData->hasAttribute(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    const bool skinned = vertexData->hasAttribute(kSprite3DBlendIndexSlot) &&
                         vertexData->hasAttribute(kSprite3DBlendWeightSlot);
    const bool lit = useLight && vertexData->hasAttribute(GLProgram::VERTEX_ATTRIB_NORMAL);
    GLProgram* program = programs->getGLProgram(programKeyForAttributes(texCoords, skinned, lit));
    GLProgramState* state = program != nullptr ? GLProgramState::create(program) : nullptr;
    // Null states are stored too, so a missing program is looked up only once per vertex data.
    states.emplace(vertexData, state);
    // A missing program leaves this mesh's state as it was.
    if (state != nullptr) mesh->setGLProgramState(state);
  }
}

const AABB& Sprite3D::getAABB() const {
  const Mat4 world = getNodeToWorldTransform();
  // The cached box is reused only while no mesh visibility has changed and the world matrix is
  // bitwise equal to the last one; any tiny change rebuilds it.
  if (!_aabbDirty && std::memcmp(world.m, _aabbTransform.m, sizeof(world.m)) == 0) return _aabb;
  _aabb.reset();
  // With no meshes the box stays reset and the cache stays stale, so every call rebuilds it.
  if (_meshes.empty()) return _aabb;
  for (Mesh* mesh : _meshes) {
    if (mesh->isVisible()) _aabb.merge(mesh->getAABB());
  }
  // Mesh boxes are merged in the sprite's local space and then transformed once.
  _aabb.transform(world);
  _aabbTransform = world;
  _aabbDirty = false;
  return _aabb;
}

Rect Sprite3D::getBoundingBox() const {
  const AABB& box = getAABB();
  // Only x and y are used; depth is dropped.
  return Rect(box._min.x, box._min.y, box._max.x - box._min.x, box._max.y - box._min.y);
}

// Attach nodes are cached per bone name; a name without a bone returns null and caches nothing.
AttachNode* Sprite3D::getAttachNode(const std::string& boneName) {
  const auto found = _attachments.find(boneName);
  if (found != _attachments.end()) return found->second;
  if (_skeleton == nullptr) return nullptr;
  Bone3D* bone = _skeleton->getBoneByName(boneName);
  if (bone == nullptr) return nullptr;
  AttachNode* attachment = AttachNode::create(bone);
  if (attachment == nullptr) return nullptr;
  addChild(attachment);
  _attachments[boneName] = attachment;
  return attachment;
}

void Sprite3D::removeAllAttachNodes() {
  // Each attach node is removed from this sprite before the map forgets it, so the next lookup
  // makes a new one.
  for (auto& entry : _attachments) removeChild(entry.second, true);
  _attachments.clear();
}

void Sprite3D::setTexture(const std::string& path) {
  TextureCache* cache = Director::getInstance()->getTextureCache();
  // Without a texture cache, every mesh is given a null texture.
  Texture2D* texture = cache != nullptr ? cache->addImage(path) : nullptr;
  for (Mesh* mesh : _meshes) mesh->setTexture(texture);
}

void Sprite3D::setBlendFunc(const BlendFunc& blendFunc) {
  // If the blend function is unchanged, the meshes are left as they are.
  if (_blend == blendFunc) return;
  _blend = blendFunc;
  for (Mesh* mesh : _meshes) mesh->setBlendFunc(blendFunc);
}

void Sprite3D::setGLProgramState(GLProgramState* glProgramState) {
  Node::setGLProgramState(glProgramState);
  // Every mesh receives this same state object, not a clone, unlike in chooseProgramStates.
  for (Mesh* mesh : _meshes) mesh->setGLProgramState(glProgramState);
}

void Sprite3D::setGLProgram(GLProgram* program) { setGLProgramState(GLProgramState::create(program)); }

Action* Sprite3D::runAction(Action* action) {
  // Running an action turns on forced depth writes, which draw passes to every mesh.
  _forceDepthWrite = true;
  return Node::runAction(action);
}

void Sprite3D::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  // The 3D flag is added so that this sprite and its children render as 3D, whatever the parent
  // passed.
  Node::visit(renderer, parentTransform, parentFlags | FLAGS_RENDER_AS_3D);
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  const Camera* camera = Camera::getVisitingCamera();
  // The sprite is culled with its world-space box; with no visiting camera nothing is culled.
  if (camera != nullptr && !camera->isVisibleInFrustum(getAABB())) return;
  // Bones are updated only for sprites that pass the cull.
  if (_skeleton != nullptr) _skeleton->updateBoneMatrix();

  const Color3B& rgb = getDisplayedColor();
  // Colour and opacity go from 0–255 to 0–1; for example, opacity 128 gives about 0.502.
  const Vec4 color(rgb.r / 255.0f, rgb.g / 255.0f, rgb.b / 255.0f, getDisplayedOpacity() / 255.0f);

  Scene* scene = Director::getInstance()->getRunningScene();
  if (_usingAutogeneratedProgram && scene != nullptr) {
    bool useLight = false;
    for (const Light* light : scene->getLights()) {
      // Any light that shares a bit with _lightMask turns lighting on; for example, flag 2 and
      // mask 3 match.
      if ((light->getLightFlag() & _lightMask) != 0) {
        useLight = true;
        break;
      }
    }
    // Programs are chosen again only when the lit state changes, not every frame.
    if (useLight != _shaderUsingLight) chooseProgramStates(useLight);
  }
  for (Mesh* mesh : _meshes) {
    mesh->draw(renderer, _globalZOrder, transform, flags, _lightMask, color, _forceDepthWrite);
  }
}

}  // namespace kite
