#include "particle3d/script/PSMaterialCache.h"

#include <ftw.h>

#include <algorithm>
#include <string_view>

#include "base/LoadAllowance.h"
#include "particle3d/script/PSMaterial.h"
#include "particle3d/script/PSScriptCompiler.h"
#include "particle3d/script/PSTranslateManager.h"

namespace kite {

namespace ps_material_cache {

constexpr int MAX_OPEN_DIRECTORIES = 500;
constexpr size_t MIN_PATH_LENGTH = 10;
constexpr std::string_view EXTENSION = ".material";

// `ftw` takes a plain function, so the cache being filled waits here for
// the length of one walk (main thread only).
PSMaterialCache* walkingCache = nullptr;

int visitMaterialFile(const char* path, const struct stat*, int flag) {
  const std::string_view view(path);
  if (flag == FTW_F && view.size() >= MIN_PATH_LENGTH && view.size() >= EXTENSION.size() &&
      view.substr(view.size() - EXTENSION.size()) == EXTENSION)
    walkingCache->loadMaterials(path);
  return 0;
}

}  // namespace ps_material_cache

PSMaterialCache::PSMaterialCache(PSScriptCompiler* compiler) : _compiler(compiler) {}

PSMaterialCache::~PSMaterialCache() {
  for (PSMaterial* material : _materials) material->release();
}

PSMaterialCache* PSMaterialCache::getInstance() {
  static PSMaterialCache instance;
  return &instance;
}

void PSMaterialCache::loadMaterialsFromSearchPath(const std::string& folder) {
  PSMaterialCache* const outer = ps_material_cache::walkingCache;
  ps_material_cache::walkingCache = this;
  ftw(folder.c_str(), ps_material_cache::visitMaterialFile, ps_material_cache::MAX_OPEN_DIRECTORIES);
  ps_material_cache::walkingCache = outer;
}

bool PSMaterialCache::loadMaterials(const std::string& file) {
  // A material file read on its own is a load of its own.
  const LoadAllowance::Scope scope(file);
  PSScriptCompiler* compiler = _compiler != nullptr ? _compiler : PSScriptCompiler::getInstance();
  bool isFirstCompile = false;
  const PSAbstractNodeList* nodes = compiler->compile(file, isFirstCompile);
  if (nodes == nullptr || nodes->empty()) return false;
  if (!isFirstCompile) return true;
  PSTranslateManager::getInstance()->translateMaterialSystem(this, nodes);
  return scope.ok();
}

void PSMaterialCache::addMaterial(PSMaterial* material) {
  if (material == nullptr || !_materialsByName.emplace(material->name, material).second) return;
  material->retain();
  _materials.push_back(material);
  // Systems copy what they take from a material, so a refused load's
  // materials go as soon as the load ends.
  LoadAllowance::whenRefused([this, material]() {
    const auto found = std::find(_materials.begin(), _materials.end(), material);
    if (found == _materials.end()) return;
    _materials.erase(found);
    material->release();
  });
}

PSMaterial* PSMaterialCache::getMaterial(const std::string& name) const {
  const auto found = _materialsByName.find(name);
  return found == _materialsByName.end() ? nullptr : found->second;
}

}  // namespace kite
