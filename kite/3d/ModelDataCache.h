#pragma once
// The process-wide store of loaded 3D models, keyed by the model file's
// canonical full path (fileCacheKey), so every spelling of its path shares
// one entry. Entries stay for the life of the program, except those a
// refused load added: the sprites it built keep what they copied.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "3d/Bundle3DData.h"
#include "3d/MeshVertexData.h"
#include "base/LoadAllowance.h"
#include "base/Vector.h"
// The entry's destructor releases what its vectors hold: complete types.
#include "renderer/GLProgramState.h"

namespace kite {

// An amount for each LoadAllowance::Kind (items, or estimated bytes).
using LoadDraws = std::array<uint64_t, static_cast<size_t>(LoadAllowance::Kind::COUNT)>;

struct ModelCacheEntry {
  std::string fullPath;                    // the model file, for the lines of refused loads
  Vector<MeshVertexData*> vertexDatas;     // shared by every sprite of the model
  Vector<GLProgramState*> programStates;  // the first sprite's, per mesh
  NodeDatas nodeDatas;
  MaterialDatas materialDatas;
  // What the first sprite's build drew besides its nodes (meshes, skins,
  // bones), and the values of the model's vertex and index lists, which
  // each sprite draws every frame: every sprite built from the entry draws
  // as much again.
  LoadDraws drawsPerSprite{};
};

class ModelDataCache {
 public:
  // Made on first use.
  static ModelDataCache* getInstance();
  // Null until first used.
  static ModelDataCache* peekInstance();

  // By the path a sprite names, spelled any way.
  const ModelCacheEntry* findEntry(const std::string& path) const;
  // False, storing nothing, when the file is already present.
  bool addEntry(const std::string& path, std::unique_ptr<ModelCacheEntry> entry);
  // The keys of the entries (canonical full paths).
  std::vector<std::string> getEntryPaths() const;
  // Sprites built from an entry keep what they share with it.
  void removeAllEntries() { _entries.clear(); }

 private:
  ModelDataCache() = default;
  std::unordered_map<std::string, std::unique_ptr<ModelCacheEntry>> _entries;
};

}  // namespace kite
