#pragma once
// The front end of the 3D model readers: loads one .k3b or .k3t model file
// and answers requests for its meshes, materials, nodes, skin and
// animations with the reader that fits the file's form and version. Beside
// it stands the reader of Wavefront .obj models.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "3d/Bundle3DData.h"
#include "3d/BundleReader.h"
#include "base/Data.h"

namespace kite {

class Bundle3D {
 public:
  // One entry of a binary file's table of sections.
  struct Reference {
    std::string id;
    uint32_t type = 0;
    uint32_t offset = 0;
  };

  // Section types of the binary form.
  enum SectionType : uint32_t {
    SectionNodes = 2,
    SectionAnimations = 3,
    SectionMaterials = 16,
    SectionMeshes = 34,
    SectionSkin = 36,
  };

  static Bundle3D* createBundle();
  static void destroyBundle(Bundle3D* bundle);

  // Frees the loaded file's contents; the path and version stay.
  virtual void clear();
  // Loads a .k3b or .k3t file (the extension's case does not matter); the
  // file already loaded succeeds at once without reading it again.
  virtual bool load(const std::string& path);
  // The id is unused: a file holds one skin.
  virtual bool loadSkinData(const std::string& id, SkinData* skinData);
  // An empty id asks for the first animation.
  virtual bool loadAnimationData(const std::string& id, Animation3DData* animationData);
  virtual bool loadMeshDatas(MeshDatas& meshDatas);
  // Appends to the lists given.
  virtual bool loadNodes(NodeDatas& nodeDatas);
  virtual bool loadMaterials(MaterialDatas& materialDatas);
  virtual ~Bundle3D();

  // What one Wavefront model may hold; a model past any of these is refused
  // whole, with a log line, before the library reads it.
  //
  // Triangulating a polygon takes time that grows with the square of its
  // corners: a model with a larger face is refused before triangulation.
  static constexpr size_t kMaxObjFaceVertices = 1024;
  // "v", "vn", "vt" and "vw" lines together. A mesh addresses at most 65,536
  // vertices with its 16-bit indices; this is sixteen such meshes, 12 MB of
  // floats.
  static constexpr size_t kMaxObjVertices = size_t{1} << 20;
  // Corners of every face, line and point list (an empty one counts as
  // one): some 350,000 triangles, several full 16-bit meshes. The library
  // keeps about 100 bytes per face.
  static constexpr size_t kMaxObjCorners = size_t{1} << 20;
  // Corners of faces of more than four, which the library triangulates in
  // time growing with the square of their corners (triangles and quads cost
  // nothing). Real models use few such polygons, for caps and discs; 64
  // faces of the largest size triangulate in about half a second.
  static constexpr size_t kMaxObjPolygonCorners = size_t{1} << 16;
  // Names of objects and groups: one for each "o" line, each name on a "g"
  // line (one when it has none). Each line becomes a mesh of its own, and
  // the library keeps every name of a line as a string: a 60 MB line of
  // 30 million names took 1.3 GB.
  static constexpr size_t kMaxObjGroups = 4096;
  // Material library names on "mtllib" lines; a model names one library,
  // maybe a few. The library looks each name up on disk until one is found:
  // a line of 30 million names took 2 minutes.
  static constexpr size_t kMaxObjMaterialLibraries = 64;
  // Materials of the model's libraries ("newmtl" lines); the library keeps
  // about 2 KB for each. Real models use a handful.
  static constexpr size_t kMaxObjMaterials = 4096;

  // Bytes of a Wavefront model file, refused before it is read. A model at
  // the limits above, written with long numbers and indices, takes some
  // 64 MB. At this size, every limit reached, one loads in 1.6 s and 141 MB;
  // at twice the size it took 3.3 s and 206 MB.
  static constexpr int64_t kMaxObjFileSize = int64_t{64} << 20;

  // Reads a Wavefront model with its material library. The material base
  // path, when null, is the model's own folder. Only regular files are
  // read, the model within kMaxObjFileSize, its library within
  // FileUtils::kMaxStructuredFileSize.
  static bool loadObj(MeshDatas& meshDatas, MaterialDatas& materialDatas, NodeDatas& nodeDatas,
                      const std::string& fullPath, const char* materialPath = nullptr);

  // The box around the first three floats of every indexed vertex.
  static AABB computePartBox(const MeshData& meshData, int32_t strideBytes, const MeshData::IndexArray& indices);

  // Name tables of both file forms; whole, case-sensitive names.
  static int32_t vertexAttribFromName(const std::string& name);  // -1 when unknown
  static GLenum glTypeFromName(const std::string& name);          // 0 when unknown
  static int32_t textureUsageFromName(const std::string& name);   // 0 when unknown

  // A mesh whose vertex list is not whole vertices, or whose indices reach
  // past it, would make every later reader of it read out of bounds.
  static bool isMeshConsistent(const MeshData& meshData);

  // Values a load draws for an array of this many bytes (one per 64 bytes,
  // as for binary containers: a vertex list is kept once by the model and
  // once by the driver), at least one.
  static uint64_t valuesOfBytes(uint64_t bytes) { return bytes / 64 + 1; }

  const std::string& getPath() const { return _path; }
  const std::string& getVersion() const { return _version; }
  const std::string& getModelDirectory() const { return _modelDirectory; }
  bool isBinary() const { return _isBinary; }

 protected:
  Bundle3D() = default;
  Bundle3D(const Bundle3D&) = delete;
  Bundle3D& operator=(const Bundle3D&) = delete;

  bool loadJson(const std::string& path);
  bool loadBinary(const std::string& path);
  bool readBinaryHeader();
  void clearReferences();
  // Seeks to the first section of the type (and id, when one is given).
  const Reference* seekToSection(uint32_t type, const std::string& id = std::string());
  // The node tree the oldest versions leave to be built from the skin.
  bool loadNodesFromSkin(NodeDatas& nodeDatas);

  // The end of the oldest layouts' readers: the one mesh of one index list
  // is checked and gets its box, or the request fails with nothing.
  static bool finishSingleListMesh(MeshDatas& meshDatas, bool ok);

  // Binary readers.
  bool loadMeshDatasBinary(MeshDatas& meshDatas);
  bool loadMeshDatasBinaryOld(MeshDatas& meshDatas);
  bool loadMaterialsBinary(MaterialDatas& materialDatas);
  bool loadMaterialsBinaryOld(MaterialDatas& materialDatas);
  bool loadNodesBinary(NodeDatas& nodeDatas);
  NodeData* readNodeBinary(bool& isSkeleton, bool singleNode, int depth = 0);
  bool loadSkinDataBinary(SkinData* skinData);
  bool loadAnimationDataBinary(const std::string& id, Animation3DData* animationData);

  // Text readers.
  bool loadMeshDatasJsonOld(MeshDatas& meshDatas);
  bool loadMeshDatasJson(MeshDatas& meshDatas);
  bool loadMaterialsJsonBase(MaterialDatas& materialDatas);
  bool loadMaterialsJsonTextureNames(MaterialDatas& materialDatas);
  bool loadMaterialsJson(MaterialDatas& materialDatas);
  bool loadNodesJson(NodeDatas& nodeDatas);
  // Null when the node or anything under it is malformed.
  NodeData* readNodeJson(const rapidjson::Value& object, bool singleNode, int depth);
  bool loadSkinDataJson(SkinData* skinData);
  bool readBoneHierarchyJson(const rapidjson::Value& object, SkinData* skinData, int depth);
  bool loadAnimationDataJson(const std::string& id, Animation3DData* animationData);

  std::string _modelDirectory;
  std::string _path;
  std::string _version;
  bool _isBinary = false;
  std::unique_ptr<char[]> _jsonText;
  size_t _jsonLength = 0;  // bounds the counts a text file may state
  rapidjson::Document _document;
  Data _binaryData;
  BundleReader _reader;
  uint32_t _referenceCount = 0;
  std::vector<Reference> _references;
};

}  // namespace kite
