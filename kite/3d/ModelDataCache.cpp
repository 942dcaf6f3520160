#include "3d/ModelDataCache.h"

#include "3d/MeshVertexData.h"
#include "base/LoadAllowance.h"
#include "renderer/FileCacheKey.h"
#include "renderer/GLProgramState.h"

namespace kite {

namespace {
// Never destroyed: the models stay for the life of the program.
ModelDataCache* instance = nullptr;
}  // namespace

ModelDataCache* ModelDataCache::getInstance() {
  if (instance == nullptr) instance = new ModelDataCache();
  return instance;
}

ModelDataCache* ModelDataCache::peekInstance() { return instance; }

std::vector<std::string> ModelDataCache::getEntryPaths() const {
  std::vector<std::string> paths;
  paths.reserve(_entries.size());
  for (const auto& entry : _entries) paths.push_back(entry.first);
  return paths;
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
