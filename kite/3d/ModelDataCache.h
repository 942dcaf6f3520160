#pragma once
// The process-wide store of loaded 3D models, keyed by the path string a
// sprite was loaded with (not the resolved path). Entries are never removed.
#include <memory>
#include <string>
#include <unordered_map>

#include "3d/Bundle3DData.h"
#include "3d/MeshVertexData.h"
#include "base/Vector.h"
#include "renderer/GLProgramState.h"

namespace kite {

struct ModelCacheEntry {
  Vector<MeshVertexData*> vertexDatas;     // shared by every sprite of the model
  Vector<GLProgramState*> programStates;  // the first sprite's, per mesh
  NodeDatas nodeDatas;
  MaterialDatas materialDatas;
};

class ModelDataCache {
 public:
  // Made on first use.
  static ModelDataCache* getInstance();

  const ModelCacheEntry* findEntry(const std::string& path) const;
  // False, storing nothing, when the path is already present.
  bool addEntry(const std::string& path, std::unique_ptr<ModelCacheEntry> entry);

 private:
  ModelDataCache() = default;
  std::unordered_map<std::string, std::unique_ptr<ModelCacheEntry>> _entries;
};

}  // namespace kite
