#pragma once
// Meshes for drawing tests: model records of a cube and of flat quads, a
// node that draws one mesh the way a 3D sprite does, and a scene whose light
// list the test fills.
#include <vector>

#include "3d/Bundle3DData.h"
#include "3d/Mesh.h"
#include "3d/MeshVertexData.h"
#include "3d/Skeleton3D.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "renderer/Light.h"

namespace mesh_fixtures {

using kite::Vec3;

const kite::MeshVertexAttrib kPosition = {3, GL_FLOAT, 0, 12};
const kite::MeshVertexAttrib kNormal = {3, GL_FLOAT, 6, 12};
const kite::MeshVertexAttrib kTexCoord = {2, GL_FLOAT, 2, 8};
const kite::MeshVertexAttrib kBlendWeight = {4, GL_FLOAT, 7, 16};
const kite::MeshVertexAttrib kBlendIndex = {4, GL_FLOAT, 8, 16};

// Appends one face: four corners (counter-clockwise seen from the front)
// with its normal and texture coordinates over the whole texture.
inline void addFace(kite::MeshData& mesh, const Vec3 corners[4], const Vec3& normal) {
  const float u[4] = {0, 1, 1, 0};
  const float v[4] = {1, 1, 0, 0};
  const uint16_t first = static_cast<uint16_t>(mesh.vertices.size() / 8);
  for (int i = 0; i < 4; ++i) {
    mesh.vertices.insert(mesh.vertices.end(),
                         {corners[i].x, corners[i].y, corners[i].z, normal.x, normal.y, normal.z, u[i], v[i]});
  }
  if (mesh.indexLists.empty()) mesh.indexLists.emplace_back();
  const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
  for (uint16_t index : order) mesh.indexLists[0].push_back(static_cast<uint16_t>(first + index));
}

// Position, normal and texture coordinates; one part "cube" with a computed box.
inline kite::MeshData cubeRecord(float half) {
  kite::MeshData mesh;
  mesh.attributes = {kPosition, kNormal, kTexCoord};
  const float h = half;
  const Vec3 faces[6][4] = {
      {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}},      // +z
      {{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}},  // -z
      {{h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}},      // +x
      {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}},  // -x
      {{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}},      // +y
      {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}},  // -y
  };
  const Vec3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (int f = 0; f < 6; ++f) addFace(mesh, faces[f], normals[f]);
  mesh.partIds = {"cube"};
  return mesh;
}

// A square facing +z with the given normal on every vertex.
inline kite::MeshData quadRecord(float half, const Vec3& normal = Vec3(0, 0, 1)) {
  kite::MeshData mesh;
  mesh.attributes = {kPosition, kNormal, kTexCoord};
  const Vec3 corners[4] = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
  addFace(mesh, corners, normal);
  mesh.partIds = {"quad"};
  return mesh;
}

// A node drawing one mesh as a 3D sprite would: bones updated first, then
// the mesh with the node's colour and opacity.
class MeshNode : public kite::Node {
 public:
  static MeshNode* create(kite::Mesh* mesh, kite::Skeleton3D* skeleton = nullptr) {
    auto* node = new MeshNode();
    node->init();
    node->_mesh = mesh;
    mesh->retain();
    node->_skeleton = skeleton;
    if (skeleton != nullptr) skeleton->retain();
    node->autorelease();
    return node;
  }

  void draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) override {
    if (_skeleton != nullptr) _skeleton->updateBoneMatrix();
    const kite::Color3B& color = getDisplayedColor();
    const kite::Vec4 tint(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, getDisplayedOpacity() / 255.0f);
    _mesh->draw(renderer, getGlobalZOrder(), transform, flags, lightMask, tint, forceDepthWrite);
  }

  unsigned int lightMask = 0xFFFFFFFF;
  bool forceDepthWrite = false;

 protected:
  ~MeshNode() override {
    _mesh->release();
    if (_skeleton != nullptr) _skeleton->release();
  }

  kite::Mesh* _mesh = nullptr;
  kite::Skeleton3D* _skeleton = nullptr;
};

// A scene whose lights the test adds (the engine itself never does).
class LitScene : public kite::Scene {
 public:
  static LitScene* create() {
    auto* scene = new LitScene();
    scene->init();
    scene->autorelease();
    return scene;
  }
  // The light joins the tree too, so its world transform is the scene's.
  void addLight(kite::Light* light) {
    addChild(light);
    _lights.push_back(light);
  }
  void clearLights() {
    for (kite::Light* light : _lights) removeChild(light);
    _lights.clear();
  }
};

}  // namespace mesh_fixtures
