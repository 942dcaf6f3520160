#pragma once
// Plain records of 3D model data: what the model readers fill and the 3D
// sprite, its meshes, skeleton and animations are built from.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "3d/AABB.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "math/Vec3.h"
#include "renderer/GLFunctions.h"

namespace kite {

// One attribute of an interleaved vertex.
struct MeshVertexAttrib {
  int32_t size = 0;  // components
  GLenum type = GL_FLOAT;
  int32_t vertexAttrib = -1;  // the engine's attribute location; -1 unknown
  int32_t attribSizeBytes = 0;
};

// The geometry of one mesh: one interleaved vertex list shared by its parts.
struct MeshData {
  using IndexArray = std::vector<uint16_t>;

  std::vector<float> vertices;
  int32_t vertexFloatCount = 0;  // as the file states it; use vertices.size()
  std::vector<IndexArray> indexLists;
  std::vector<std::string> partIds;  // may be shorter than indexLists
  std::vector<AABB> partBoxes;
  int32_t indexListCount = 0;
  std::vector<MeshVertexAttrib> attributes;
  int32_t attributeCount = 0;

  // The vertex stride in bytes: the attributes' sizes added up.
  int32_t getStrideBytes() const;
  // Part ids survive a reset.
  void resetData();
};

// The meshes of one model; owns them.
struct MeshDatas {
  std::vector<MeshData*> meshDatas;

  MeshDatas() = default;
  MeshDatas(const MeshDatas&) = delete;
  MeshDatas& operator=(const MeshDatas&) = delete;
  ~MeshDatas() { resetData(); }
  void resetData();
};

struct TextureData {
  // What a texture is for; the values of the model files' usage names.
  enum Usage {
    Unknown = 0,
    None = 1,
    Diffuse = 2,
    Emissive = 3,
    Ambient = 4,
    Specular = 5,
    Shininess = 6,
    Normal = 7,
    Bump = 8,
    Transparency = 9,
    Reflection = 10,
  };

  std::string id;
  std::string filename;
  int32_t usage = Unknown;
  GLenum wrapS = 0;
  GLenum wrapT = 0;
};

struct MaterialData {
  std::vector<TextureData> textures;
  std::string id;
};

struct MaterialDatas {
  std::vector<MaterialData> materials;

  void resetData() { materials.clear(); }
};

// One mesh part drawn at a node, with its material and the bones that deform it.
class ModelData {
 public:
  virtual ~ModelData() = default;
  // Keeps the two ids.
  virtual void resetData();

  std::string partId;
  std::string materialId;
  std::vector<std::string> boneNames;
  std::vector<Mat4> inverseBindPoses;
};

// A node of a model's tree; owns its children and models.
class NodeData {
 public:
  NodeData() = default;
  NodeData(const NodeData&) = delete;
  NodeData& operator=(const NodeData&) = delete;
  virtual ~NodeData();
  virtual void resetData();

  std::string id;
  Mat4 transform;
  std::vector<ModelData*> models;
  std::vector<NodeData*> children;
};

// The node trees of one model; owns them.
class NodeDatas {
 public:
  NodeDatas() = default;
  NodeDatas(const NodeDatas&) = delete;
  NodeDatas& operator=(const NodeDatas&) = delete;
  virtual ~NodeDatas();
  void resetData();
  // Appends the other's trees to these lists and leaves the other empty.
  void takeFrom(NodeDatas& other);

  std::vector<NodeData*> skeletonRoots;
  std::vector<NodeData*> nodes;
};

// A skin and its bone hierarchy as the older model layouts store it. Skin
// bones deform vertices; node bones only take part in the hierarchy and are
// numbered after the skin bones.
struct SkinData {
  std::vector<std::string> skinBoneNames;
  std::vector<std::string> nodeBoneNames;
  std::vector<Mat4> inverseBindPoses;
  std::vector<Mat4> skinBoneTransforms;
  std::vector<Mat4> nodeBoneTransforms;
  std::map<int32_t, std::vector<int32_t>> boneChildren;
  int32_t rootBoneIndex = -1;

  void resetData();
  int32_t findSkinBoneIndex(const std::string& name) const;
  void addSkinBoneName(const std::string& name);
  void addNodeBoneName(const std::string& name);
  // A skin bone wins over a node bone of the same name.
  int32_t findBoneIndex(const std::string& name) const;

  // The first place of each name in one of the lists above, so that the
  // lookups need no search: names appended since are added when next
  // looked for, and a list that was emptied meanwhile (it is shorter, or
  // its last indexed name is another) is indexed again.
  struct NameIndex {
    std::unordered_map<std::string, int32_t> places;
    size_t indexed = 0;
    std::string lastIndexed;
    int32_t find(const std::vector<std::string>& names, const std::string& name);
  };

 private:
  mutable NameIndex _skinBoneIndex;
  mutable NameIndex _nodeBoneIndex;
};

// The keyframes of one animation per bone; keys in file order, bones by name.
struct Animation3DData {
  struct Vec3Key {
    Vec3Key() = default;
    Vec3Key(float keyTime, const Vec3& keyValue) : time(keyTime), value(keyValue) {}
    float time = 0.0f;  // 0 is the start, 1 the end
    Vec3 value;
  };
  struct QuatKey {
    QuatKey() = default;
    QuatKey(float keyTime, const Quaternion& keyValue) : time(keyTime), value(keyValue) {}
    float time = 0.0f;
    Quaternion value;
  };

  std::map<std::string, std::vector<Vec3Key>> translationKeys;
  std::map<std::string, std::vector<QuatKey>> rotationKeys;
  std::map<std::string, std::vector<Vec3Key>> scaleKeys;
  float totalTime = 0.0f;

  void resetData();
};

}  // namespace kite
