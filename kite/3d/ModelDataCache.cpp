#include "3d/ModelDataCache.h"

#include "3d/MeshVertexData.h"
#include "renderer/GLProgramState.h"

namespace kite {

ModelDataCache* ModelDataCache::getInstance() {
  // Never destroyed: the models stay for the life of the program.
  static ModelDataCache* instance = new ModelDataCache();
  return instance;
}

const ModelCacheEntry* ModelDataCache::findEntry(const std::string& path) const {
  const auto found = _entries.find(path);
  return found == _entries.end() ? nullptr : found->second.get();
}

bool ModelDataCache::addEntry(const std::string& path, std::unique_ptr<ModelCacheEntry> entry) {
  if (entry == nullptr || _entries.count(path) != 0) return false;
  _entries.emplace(path, std::move(entry));
  return true;
}

}  // namespace kite
