// The reader of Wavefront models. The library keeps separate position,
// normal and texture-coordinate index streams; vertices are unified by their
// index triple into the one interleaved list the meshes need. Every index the
// library hands on is checked against its arrays first: it does not bound
// them itself.
#include <algorithm>
#include <cstring>
#include <istream>
#include <map>
#include <streambuf>
#include <string>
#include <tuple>

#include <tiny_obj_loader.h>

#include "3d/Bundle3D.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

namespace kite {

namespace {

// One more vertex than a 16-bit index list can address.
const size_t kObjVertexLimit = 65536;

std::string objFolderOf(const std::string& path, const char* separators) {
  const size_t slash = path.find_last_of(separators);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Lets the library parse bytes already in memory without a copy.
class ObjByteStream : private std::streambuf, public std::istream {
 public:
  explicit ObjByteStream(const Data& data) : std::istream(this) {
    char* begin = reinterpret_cast<char*>(data.getBytes());
    setg(begin, begin, begin + data.getSize());
  }
};

// The line's keyword, the text before the first space or tab, is `keyword`.
bool objKeywordIs(const char* p, const char* lineEnd, const char* keyword) {
  const size_t length = std::strlen(keyword);
  return static_cast<size_t>(lineEnd - p) > length && std::memcmp(p, keyword, length) == 0 &&
         (p[length] == ' ' || p[length] == '\t');
}

// Calls `line` (start after blanks, end, number from 1) for each line, as the
// library splits them: at LF, CR or CR LF. Stops when it answers false.
// `line` may rewrite the line in place.
template <typename LineFn>
bool forEachObjLine(Data& data, LineFn&& line) {
  char* p = reinterpret_cast<char*>(data.getBytes());
  char* const end = p + data.getSize();
  size_t number = 0;
  while (p < end) {
    ++number;
    char* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
    while (p < lineEnd && (*p == ' ' || *p == '\t')) ++p;
    if (!line(p, lineEnd, number)) return false;
    p = lineEnd < end && *lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? lineEnd + 2 : lineEnd + 1;
  }
  return true;
}

// "newmtl" lines of a material library: one material each.
size_t objMaterialsIn(Data& data) {
  size_t count = 0;
  forEachObjLine(data, [&count](char* p, const char* lineEnd, size_t) {
    if (objKeywordIs(p, lineEnd, "newmtl")) ++count;
    return true;
  });
  return count;
}

// The library's own material reader opens files itself; this one reads them
// as every other reader does: regular files only, within the size limit.
class ObjMaterialReader : public tinyobj::MaterialReader {
 public:
  explicit ObjMaterialReader(std::string folder) : _folder(std::move(folder)) {
    if (!_folder.empty() && _folder.back() != '/') _folder += '/';
  }
  bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                  std::map<std::string, int>* materialMap, std::string* warnings, std::string* errors) override {
    Data data = FileUtils::readRegularFile(_folder + name, false, FileUtils::kMaxStructuredFileSize);
    if (data.isNull()) {
      // As the library does: a missing library is a warning, not a failure.
      if (warnings != nullptr) *warnings += "Material file [ " + name + " ] not found in " + _folder + "\n";
      return false;
    }
    const size_t count = materials->size() + objMaterialsIn(data);
    if (count > Bundle3D::kMaxObjMaterials) {
      kite::log("Bundle3D: %s%s brings the model to %zu materials, more than the %zu allowed; not read",
                _folder.c_str(), name.c_str(), count, Bundle3D::kMaxObjMaterials);
      // An error, not a warning: the model fails rather than load without them.
      if (errors != nullptr) *errors += "Too many materials in " + name + "\n";
      return true;
    }
    ObjByteStream stream(data);
    tinyobj::LoadMtl(materialMap, materials, &stream, warnings, errors);
    return true;
  }

 private:
  std::string _folder;
};

// Space- or tab-separated items after a one-letter keyword, as the library
// reads them.
size_t objItemsAfterKeyword(const char* p, const char* lineEnd) {
  size_t items = 0;
  for (const char* c = p + 1; c < lineEnd; ++c) {
    if (*c != ' ' && *c != '\t' && (c[-1] == ' ' || c[-1] == '\t')) ++items;
  }
  return items;
}

// Names on an "mtllib" line, as the library splits them: at spaces that no
// backslash escapes (a tab belongs to a name).
size_t objLibraryNames(const char* p, const char* lineEnd) {
  size_t names = 0;
  bool inName = false;
  bool escaped = false;
  for (const char* c = p + std::strlen("mtllib") + 1; c < lineEnd; ++c) {
    if (*c == ' ' && !escaped) {
      inName = false;
      continue;
    }
    escaped = !escaped && *c == '\\';
    if (!inName) ++names;
    inName = true;
  }
  return names;
}

// One count the model is held to, with the words its log line uses.
struct ObjCount {
  size_t count;
  size_t limit;
  const char* what;
};

// True when the model holds no more than the Bundle3D::kMaxObj* limits
// allow; otherwise logs what is over. Counts one line at a time, as the
// library reads them, and stops at the first count past its limit, so a
// model that is refused costs little more than reading it.
//
// Tag lines ("t") become comments on the way: nothing here reads tags, and
// the library makes room for up to 24,576 values on each (over 300 KB,
// whatever the line holds) and copies all of them into every shape.
bool objWithinLimitsDroppingTags(Data& data, const std::string& path) {
  ObjCount vertices{0, Bundle3D::kMaxObjVertices, "vertices"};
  ObjCount corners{0, Bundle3D::kMaxObjCorners, "face, line and point corners"};
  ObjCount polygonCorners{0, Bundle3D::kMaxObjPolygonCorners, "corners of faces of more than four"};
  ObjCount groups{0, Bundle3D::kMaxObjGroups, "object and group names"};
  ObjCount libraries{0, Bundle3D::kMaxObjMaterialLibraries, "material library names"};
  const ObjCount* const counts[] = {&vertices, &corners, &polygonCorners, &groups, &libraries};
  return forEachObjLine(data, [&](char* p, const char* lineEnd, size_t line) {
    if (objKeywordIs(p, lineEnd, "v") || objKeywordIs(p, lineEnd, "vn") || objKeywordIs(p, lineEnd, "vt") ||
        objKeywordIs(p, lineEnd, "vw")) {
      ++vertices.count;
    } else if (objKeywordIs(p, lineEnd, "o")) {
      ++groups.count;
    } else if (objKeywordIs(p, lineEnd, "g")) {
      groups.count += std::max<size_t>(objItemsAfterKeyword(p, lineEnd), 1);
    } else if (objKeywordIs(p, lineEnd, "t")) {
      *p = '#';
    } else if (objKeywordIs(p, lineEnd, "mtllib")) {
      libraries.count += objLibraryNames(p, lineEnd);
    } else if (objKeywordIs(p, lineEnd, "f")) {
      const size_t faceCorners = objItemsAfterKeyword(p, lineEnd);
      if (faceCorners > Bundle3D::kMaxObjFaceVertices) {
        kite::log("Bundle3D: %s line %zu has a face of %zu vertices, more than the %zu allowed; not read", path.c_str(),
                  line, faceCorners, Bundle3D::kMaxObjFaceVertices);
        return false;
      }
      // The library keeps an empty face as dearly as a corner.
      corners.count += std::max<size_t>(faceCorners, 1);
      if (faceCorners > 4) polygonCorners.count += faceCorners;
    } else if (objKeywordIs(p, lineEnd, "l") || objKeywordIs(p, lineEnd, "p")) {
      corners.count += std::max<size_t>(objItemsAfterKeyword(p, lineEnd), 1);
    }
    for (const ObjCount* count : counts) {
      if (count->count > count->limit) {
        kite::log("Bundle3D: %s holds more than the %zu %s allowed; not read", path.c_str(), count->limit,
                  count->what);
        return false;
      }
    }
    return true;
  });
}

bool objIndexInRange(int index, size_t itemCount, bool optional) {
  if (index < 0) return optional && index == -1;
  return static_cast<size_t>(index) < itemCount;
}

void addObjAttribute(MeshData* mesh, int32_t size, int32_t slot) {
  MeshVertexAttrib attrib;
  attrib.size = size;
  attrib.type = GL_FLOAT;
  attrib.vertexAttrib = slot;
  attrib.attribSizeBytes = size * 4;
  mesh->attributes.push_back(attrib);
}

// Appends item `index` of a list of `width`-float items; a vertex without
// one (index -1) gets zeros.
void appendObjItem(std::vector<float>& vertices, const std::vector<tinyobj::real_t>& items, int index, size_t width) {
  if (index < 0) {
    vertices.insert(vertices.end(), width, 0.0f);
    return;
  }
  const auto first = items.begin() + static_cast<std::ptrdiff_t>(width * static_cast<size_t>(index));
  vertices.insert(vertices.end(), first, first + static_cast<std::ptrdiff_t>(width));
}

// Builds the mesh and node of one shape; false when an index is out of
// range or the shape needs more vertices than 16-bit indices reach.
bool buildObjShape(const tinyobj::attrib_t& attrib, const tinyobj::shape_t& shape, int& partCounter,
                   MeshDatas& meshDatas, NodeDatas& nodeDatas, const std::string& path) {
  const tinyobj::mesh_t& source = shape.mesh;
  const size_t positionCount = attrib.vertices.size() / 3;
  const size_t normalCount = attrib.normals.size() / 3;
  const size_t texCoordCount = attrib.texcoords.size() / 2;

  // The triangles to draw, with their material numbers; faces the
  // triangulation left with another corner count are not drawn.
  std::vector<size_t> triangleStarts;
  std::vector<int> triangleMaterials;
  bool hasNormals = false;
  bool hasTexCoords = false;
  size_t offset = 0;
  for (size_t face = 0; face < source.num_face_vertices.size(); ++face) {
    const size_t corners = source.num_face_vertices[face];
    if (offset + corners > source.indices.size()) return false;
    for (size_t c = offset; c < offset + corners; ++c) {
      const tinyobj::index_t& index = source.indices[c];
      if (!objIndexInRange(index.vertex_index, positionCount, false) ||
          !objIndexInRange(index.normal_index, normalCount, true) ||
          !objIndexInRange(index.texcoord_index, texCoordCount, true)) {
        return false;
      }
    }
    if (corners == 3 && face < source.material_ids.size()) {
      triangleStarts.push_back(offset);
      triangleMaterials.push_back(source.material_ids[face]);
      for (size_t c = offset; c < offset + 3; ++c) {
        hasNormals = hasNormals || source.indices[c].normal_index >= 0;
        hasTexCoords = hasTexCoords || source.indices[c].texcoord_index >= 0;
      }
    }
    offset += corners;
  }
  if (triangleStarts.empty()) return true;  // lines or points only: nothing to draw

  auto* mesh = new MeshData();
  meshDatas.meshDatas.push_back(mesh);
  addObjAttribute(mesh, 3, 0);
  if (hasNormals) addObjAttribute(mesh, 3, 6);
  if (hasTexCoords) addObjAttribute(mesh, 2, 2);

  std::map<std::tuple<int, int, int>, uint16_t> vertexOfTriple;
  std::map<int, MeshData::IndexArray> indicesOfMaterial;
  for (size_t t = 0; t < triangleStarts.size(); ++t) {
    MeshData::IndexArray& indices = indicesOfMaterial[triangleMaterials[t]];
    for (size_t c = triangleStarts[t]; c < triangleStarts[t] + 3; ++c) {
      const tinyobj::index_t& index = source.indices[c];
      const auto triple = std::make_tuple(index.vertex_index, index.normal_index, index.texcoord_index);
      auto found = vertexOfTriple.find(triple);
      if (found == vertexOfTriple.end()) {
        if (vertexOfTriple.size() >= kObjVertexLimit) {
          return LoadAllowance::refuseFor(path, "has a shape of more than " + std::to_string(kObjVertexLimit) +
                                                    " distinct vertices, more than 16-bit indices address");
        }
        found = vertexOfTriple.emplace(triple, static_cast<uint16_t>(vertexOfTriple.size())).first;
        appendObjItem(mesh->vertices, attrib.vertices, index.vertex_index, 3);
        if (hasNormals) appendObjItem(mesh->vertices, attrib.normals, index.normal_index, 3);
        if (hasTexCoords) appendObjItem(mesh->vertices, attrib.texcoords, index.texcoord_index, 2);
      }
      indices.push_back(found->second);
    }
  }

  // What the shape built draws from the load, as a binary model's records
  // do: its vertex and index lists, its node and each part.
  uint64_t indexCount = 0;
  for (const auto& group : indicesOfMaterial) indexCount += group.second.size();
  if (!LoadAllowance::drawRendered(LoadAllowance::Kind::VALUES,
                                   Bundle3D::valuesOfBytes(uint64_t{4} * mesh->vertices.size() + uint64_t{2} * indexCount),
                                   path) ||
      !LoadAllowance::draw(LoadAllowance::Kind::NODES, 1 + indicesOfMaterial.size(), path)) {
    return false;
  }
  auto* node = new NodeData();
  nodeDatas.nodes.push_back(node);
  node->id = shape.name;
  const int32_t stride = mesh->getStrideBytes();
  for (const auto& group : indicesOfMaterial) {
    const std::string partId = std::to_string(partCounter++);
    mesh->indexLists.push_back(group.second);
    mesh->partBoxes.push_back(Bundle3D::computePartBox(*mesh, stride, group.second));
    mesh->partIds.push_back(partId);
    auto* model = new ModelData();
    model->partId = partId;
    model->materialId = group.first < 0 ? std::string() : std::to_string(group.first);
    node->models.push_back(model);
  }
  return true;
}

}  // namespace

bool Bundle3D::loadObj(MeshDatas& meshDatas, MaterialDatas& materialDatas, NodeDatas& nodeDatas,
                       const std::string& fullPath, const char* materialPath) {
  meshDatas.resetData();
  materialDatas.resetData();
  nodeDatas.resetData();
  const LoadAllowance::Scope scope(fullPath);

  // Read here, not by the library: a named pipe is refused rather than
  // waited on, and what the model holds is counted before anything is
  // built or triangulated (so it is held as a model's arrays are, not
  // weighed as a document).
  Data data = FileUtils::readRegularFile(fullPath, false, kMaxObjFileSize, FileUtils::Holding::LIBRARY);
  if (data.isNull() || !objWithinLimitsDroppingTags(data, fullPath)) return false;

  const std::string materialBase = materialPath != nullptr ? std::string(materialPath) : objFolderOf(fullPath, "/\\");
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string errors;
  ObjByteStream stream(data);
  ObjMaterialReader materialReader(materialBase);
  // Warnings (a missing material library, for one) do not stop the model,
  // and are not collected: the library writes one for every line that
  // names an unknown material, which would cost more than the model.
  const bool loaded = tinyobj::LoadObj(&attrib, &shapes, &materials, nullptr, &errors, &stream, &materialReader, true);
  if (!loaded || !errors.empty()) return false;

  const std::string textureFolder = objFolderOf(fullPath, "/");
  for (size_t n = 0; n < materials.size(); ++n) {
    TextureData texture;
    texture.id = std::to_string(n);
    if (!materials[n].diffuse_texname.empty()) texture.filename = textureFolder + materials[n].diffuse_texname;
    texture.usage = TextureData::Diffuse;
    texture.wrapS = GL_CLAMP_TO_EDGE;
    texture.wrapT = GL_CLAMP_TO_EDGE;
    MaterialData material;
    material.id = texture.id;
    material.textures.push_back(std::move(texture));
    materialDatas.materials.push_back(std::move(material));
  }

  int partCounter = 0;
  for (const tinyobj::shape_t& shape : shapes) {
    if (!buildObjShape(attrib, shape, partCounter, meshDatas, nodeDatas, fullPath)) {
      meshDatas.resetData();
      materialDatas.resetData();
      nodeDatas.resetData();
      return false;
    }
  }
  return true;
}

}  // namespace kite
