// Wavefront models: the input is split at the first "\n#mtl\n" into the
// model and its material library, both written to a scratch folder, and
// loaded. Every mesh handed on must be safe to draw from.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "3d/Bundle3D.h"

namespace obj_fuzz {

// The marker's six characters are counted through sizeof less one, because sizeof also counts the
// terminating NUL.
const char kMaterialMarker[] = "\n#mtl\n";

// The folder is made once per process and reused by every input. The exit handler deletes both
// files and then the folder.
std::string scratchFolder() {
  static std::string folder;
  if (folder.empty()) {
    char pattern[] = "/tmp/kite-obj-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) abort();
    folder = std::string(dir) + "/";
    atexit([] {
      unlink((folder + "model.obj").c_str());
      unlink((folder + "model.mtl").c_str());
      rmdir(folder.c_str());
    });
  }
  return folder;
}

void writeScratch(const std::string& path, const std::string& text) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
}

}  // namespace obj_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t marker = input.find(obj_fuzz::kMaterialMarker);
  const std::string folder = obj_fuzz::scratchFolder();
  // With no marker, find returns npos, so substr(0, npos) keeps the whole input as the model.
  obj_fuzz::writeScratch(folder + "model.obj", input.substr(0, marker));
  // A marker found at 10 puts the library at 10 + 6 = 16. Without a marker, the library file is
  // still written, empty, so it replaces the previous input's library.
  obj_fuzz::writeScratch(folder + "model.mtl",
                         marker == std::string::npos ? std::string() : input.substr(marker + sizeof(obj_fuzz::kMaterialMarker) - 1));

  kite::MeshDatas meshes;
  kite::MaterialDatas materials;
  kite::NodeDatas nodes;
  if (kite::Bundle3D::loadObj(meshes, materials, nodes, folder + "model.obj")) {
    // Meshes and nodes are paired by index, and the loop below relies on this when it reads
    // nodes.nodes[i].
    if (meshes.meshDatas.size() != nodes.nodes.size()) abort();
    for (size_t i = 0; i < meshes.meshDatas.size(); ++i) {
      const kite::MeshData& mesh = *meshes.meshDatas[i];
      if (!kite::Bundle3D::isMeshConsistent(mesh)) abort();
      // Each part of a mesh has one id, one index list and one model on its node, so all three
      // counts must agree.
      if (mesh.partIds.size() != mesh.indexLists.size() || nodes.nodes[i]->models.size() != mesh.indexLists.size()) abort();
    }
  }
  return 0;
}
