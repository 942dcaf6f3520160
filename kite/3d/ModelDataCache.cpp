#include "3d/ModelDataCache.h"

#include "3d/MeshVertexData.h"
#include "base/LoadAllowance.h"
#include "renderer/FileCacheKey.h"
#include "renderer/GLProgramState.h"

namespace kite {

ModelDataCache* ModelDataCache::getInstance() {
  // Never destroyed: the models stay for the life of the program.
  static ModelDataCache* instance = new ModelDataCache();
  return instance;
}

const ModelCacheEntry* ModelDataCache::findEntry(const std::string& path) const {
  const auto found = _entries.find(fileCacheKey(path));
  return found == _entries.end() ? nullptr : found->second.get();
}

bool ModelDataCache::addEntry(const std::string& path, std::unique_ptr<ModelCacheEntry> entry) {
  const std::string key = fileCacheKey(path);
  if (entry == nullptr || _entries.count(key) != 0) return false;
  const ModelCacheEntry* stored = _entries.emplace(key, std::move(entry)).first->second.get();
  // Sprites hold their own references to what they share with the entry,
  // so a refused load's entry can go as soon as the load ends.
  LoadAllowance::whenRefused([this, key, stored]() {
    const auto found = _entries.find(key);
    if (found != _entries.end() && found->second.get() == stored) _entries.erase(found);
  });
  return true;
}

}  // namespace kite
