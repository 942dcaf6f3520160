#pragma once
// The scene-graph node that draws a 3D model file (.k3b, .k3t or .obj). It
// builds the GPU geometry, a skeleton when the model has bones, one mesh per
// drawn part, child nodes and child sprites for the rest of the model's node
// tree and attach nodes for models on bones; it culls itself by a cached
// world box and picks a built-in program per mesh from its attributes and
// the scene's lights. Models are cached by path, so later sprites of one
// file share its geometry and skip the file; each still draws from the load
// what it builds of its own (ModelCacheEntry).
#include <string>
#include <unordered_map>

#include "3d/AABB.h"
#include "3d/Bundle3DData.h"
#include "3d/ModelDataCache.h"
#include "base/Node.h"
#include "base/Protocols.h"
#include "base/Types.h"
#include "base/Vector.h"
#include "math/Mat4.h"

namespace kite {

class AttachNode;
class Mesh;
class MeshIndexData;
class MeshVertexData;
class Skeleton3D;

class Sprite3D : public Node, public BlendProtocol {
 public:
  // An empty sprite; null when it cannot be made.
  static Sprite3D* create();
  // The model's sprite with its content size set to its bounding box; null
  // when the model cannot be loaded.
  static Sprite3D* create(const std::string& modelPath);

  // (Re)loads the model, from the cache when the path string was loaded
  // before. False leaves nothing cached.
  bool initWithFile(const std::string& path);
  void setTexture(const std::string& path);
  // The world-space box of the visible meshes, recomputed only when the
  // node-to-world matrix or a mesh's visibility changed.
  const AABB& getAABB() const;
  Rect getBoundingBox() const override;

  // The node following the bone, made on first request; null without such
  // a bone.
  AttachNode* getAttachNode(const std::string& boneName);
  void removeAllAttachNodes();

  Skeleton3D* getSkeleton() const { return _skeleton; }
  const Vector<Mesh*>& getMeshes() const { return _meshes; }
  const Vector<MeshVertexData*>& getVertexDatas() const { return _vertexDatas; }
  MeshIndexData* findMeshIndexData(const std::string& id) const;
  unsigned int getLightMask() const { return _lightMask; }
  void setLightMask(unsigned int mask) { _lightMask = mask; }

  void setBlendFunc(const BlendFunc& blendFunc) override;
  const BlendFunc& getBlendFunc() const override { return _blend; }

  void setGLProgramState(GLProgramState* glProgramState) override;
  void setGLProgram(GLProgram* program) override;
  // Once a sprite has run an action its transparent meshes write depth too.
  Action* runAction(Action* action) override;
  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
  using Node::visit;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  bool init() override { return Node::init(); }

 protected:
  Sprite3D() = default;
  ~Sprite3D() override;

  // Releases the skeleton, meshes and vertex datas; earlier children stay.
  void clearModel();
  // Fills the records from the file chosen by the extension of the path as
  // given (any case), inside the scope its caller opened.
  static bool readModelFile(const std::string& path, NodeDatas& nodeDatas, MeshDatas& meshDatas,
                            MaterialDatas& materialDatas);
  // Draws what the entry's first sprite drew, then builds; false, building
  // nothing, when the load is refused.
  bool initFromCache(const ModelCacheEntry& entry);
  // False when a model names no part of the meshes or its skin is refused.
  bool buildFromData(const NodeDatas& nodeDatas, const MaterialDatas& materialDatas);
  // Counts what the build makes besides nodes: `bytes` of `kind`.
  void addBytesOfBuild(LoadAllowance::Kind kind, uint64_t bytes);
  bool buildNodes(const NodeDatas& nodeDatas, const MaterialDatas& materialDatas);
  bool buildNode(const NodeData* record, Node* parent, const MaterialDatas& materialDatas, bool singleNode);
  // Null when the model names no part.
  Sprite3D* createChildSprite(const NodeData* record, const ModelData* model, const MaterialDatas& materialDatas);
  bool buildAttachedSprites(const NodeData* record, const MaterialDatas& materialDatas);
  void chooseProgramStates(bool useLight);
  // Retains the new skeleton and releases the old one.
  void setSkeleton(Skeleton3D* skeleton);

  Skeleton3D* _skeleton = nullptr;  // retained; null without bones
  Vector<MeshVertexData*> _vertexDatas;
  // While a model is built: its parts and materials by id, the first of
  // each, so that no node of a large model searches them all.
  std::unordered_map<std::string, MeshIndexData*> _partsBeingBuilt;
  std::unordered_map<std::string, const MaterialData*> _materialsBeingBuilt;
  // The estimated bytes of each kind the build made besides nodes.
  LoadDraws _bytesOfBuild{};
  std::unordered_map<std::string, AttachNode*> _attachments;  // also children
  BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  Vector<Mesh*> _meshes;
  mutable AABB _aabb;
  mutable Mat4 _aabbTransform;
  mutable bool _aabbDirty = true;
  unsigned int _lightMask = 0xFFFFFFFFu;
  bool _shaderUsingLight = false;
  bool _forceDepthWrite = false;
  bool _usingAutogeneratedProgram = true;  // nothing clears it yet
};

}  // namespace kite
