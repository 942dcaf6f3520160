// Binary models: the bytes are written to a file, loaded, and every request
// is made. Whatever a request hands on must be safe to use: meshes of whole
// vertices whose indices stay inside them, one box per part.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "3d/Bundle3D.h"

namespace k3b_fuzz {

std::string scratchFile() {
  static std::string path;
  if (path.empty()) {
    char pattern[] = "/tmp/kite-k3b-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) abort();
    path = std::string(dir) + "/model.k3b";
    static std::string folder = dir;
    atexit([] {
      unlink(path.c_str());
      rmdir(folder.c_str());
    });
  }
  return path;
}

void checkMeshes(const kite::MeshDatas& meshes) {
  for (const kite::MeshData* mesh : meshes.meshDatas) {
    if (!kite::Bundle3D::isMeshConsistent(*mesh)) abort();
    if (mesh->partBoxes.size() != mesh->indexLists.size()) abort();
  }
}

void walkNode(const kite::NodeData* node, int depth) {
  if (node == nullptr || depth > 1000) abort();
  for (const kite::ModelData* model : node->models) {
    if (model == nullptr || model->boneNames.size() != model->inverseBindPoses.size()) abort();
  }
  for (const kite::NodeData* child : node->children) walkNode(child, depth + 1);
}

}  // namespace k3b_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = k3b_fuzz::scratchFile();
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  fwrite(data, 1, size, file);
  fclose(file);

  kite::Bundle3D* bundle = kite::Bundle3D::createBundle();
  if (bundle->load(path)) {
    kite::MeshDatas meshes;
    if (bundle->loadMeshDatas(meshes)) k3b_fuzz::checkMeshes(meshes);
    kite::MaterialDatas materials;
    bundle->loadMaterials(materials);
    kite::NodeDatas nodes;
    if (bundle->loadNodes(nodes)) {
      for (const kite::NodeData* node : nodes.skeletonRoots) k3b_fuzz::walkNode(node, 0);
      for (const kite::NodeData* node : nodes.nodes) k3b_fuzz::walkNode(node, 0);
    }
    kite::SkinData skin;
    if (bundle->loadSkinData("", &skin) && skin.inverseBindPoses.size() != skin.skinBoneNames.size()) abort();
    kite::Animation3DData animation;
    bundle->loadAnimationData("", &animation);
    bundle->loadAnimationData("walk", &animation);
  }
  kite::Bundle3D::destroyBundle(bundle);
  return 0;
}
