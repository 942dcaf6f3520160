#pragma once
// Shared by the model fuzz targets: the bytes are written to a file, loaded,
// and every request is made. Whatever a request hands on must be safe to
// use: meshes of whole vertices whose indices stay inside them, one box per
// part, one inverse bind pose per bone name.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "3d/Bundle3D.h"

namespace model_fuzz {

// A file in a scratch folder of its own, removed at exit.
inline std::string scratchFile(const char* name) {
  static std::string path;
  static std::string folder;
  if (path.empty()) {
    char pattern[] = "/tmp/kite-model-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) abort();
    folder = dir;
    path = folder + "/" + name;
    atexit([] {
      unlink(path.c_str());
      rmdir(folder.c_str());
    });
  }
  return path;
}

inline void checkMeshes(const kite::MeshDatas& meshes) {
  for (const kite::MeshData* mesh : meshes.meshDatas) {
    if (!kite::Bundle3D::isMeshConsistent(*mesh)) abort();
    if (mesh->partBoxes.size() != mesh->indexLists.size()) abort();
  }
}

inline void walkNode(const kite::NodeData* node, int depth) {
  if (node == nullptr || depth > 1000) abort();
  for (const kite::ModelData* model : node->models) {
    if (model == nullptr || model->boneNames.size() != model->inverseBindPoses.size()) abort();
  }
  for (const kite::NodeData* child : node->children) walkNode(child, depth + 1);
}

// Loads the bytes as the named file and makes every request.
inline void loadAndRequestAll(const uint8_t* data, size_t size, const char* name) {
  const std::string path = scratchFile(name);
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  fwrite(data, 1, size, file);
  fclose(file);

  kite::Bundle3D* bundle = kite::Bundle3D::createBundle();
  if (bundle->load(path)) {
    kite::MeshDatas meshes;
    if (bundle->loadMeshDatas(meshes)) checkMeshes(meshes);
    kite::MaterialDatas materials;
    bundle->loadMaterials(materials);
    kite::NodeDatas nodes;
    if (bundle->loadNodes(nodes)) {
      for (const kite::NodeData* node : nodes.skeletonRoots) walkNode(node, 0);
      for (const kite::NodeData* node : nodes.nodes) walkNode(node, 0);
    }
    kite::SkinData skin;
    if (bundle->loadSkinData("", &skin) && skin.inverseBindPoses.size() != skin.skinBoneNames.size()) abort();
    kite::Animation3DData animation;
    bundle->loadAnimationData("", &animation);
    bundle->loadAnimationData("walk", &animation);
  }
  kite::Bundle3D::destroyBundle(bundle);
}

}  // namespace model_fuzz
