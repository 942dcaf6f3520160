#pragma once
// The materials of the material scripts, by name; the first material of a
// name wins and nothing is removed but what a refused load added. Material scripts are files ending
// in ".material" below a folder, compiled once per process (the compiler
// remembers each file) and translated on their first compile only.
//
// Besides the process-wide instance, separate caches (tests, fuzzing) can
// be made; each can be given a compiler of its own.
#include <string>
#include <unordered_map>
#include <vector>

namespace kite {

class PSMaterial;
class PSScriptCompiler;

class PSMaterialCache {
 public:
  // Uses `compiler`, or the process-wide one when null; not owned.
  explicit PSMaterialCache(PSScriptCompiler* compiler = nullptr);
  PSMaterialCache(const PSMaterialCache&) = delete;
  PSMaterialCache& operator=(const PSMaterialCache&) = delete;
  // Releases every material.
  ~PSMaterialCache();

  static PSMaterialCache* getInstance();

  // Loads every regular file below `folder` whose path has at least 10
  // characters and ends in ".material"; errors and missing folders are
  // ignored.
  void loadMaterialsFromSearchPath(const std::string& folder);
  // False when the file yields no node or its load is refused; true
  // without translating when it was compiled before. A file read on its own
  // is a load of its own.
  bool loadMaterials(const std::string& file);
  // Retains and appends, unless a material of that name is cached already.
  void addMaterial(PSMaterial* material);
  // The first cached material of that name, or null.
  PSMaterial* getMaterial(const std::string& name) const;

 private:
  PSScriptCompiler* _compiler;
  std::vector<PSMaterial*> _materials;
  // The same materials by name, so that adding one needs no search.
  std::unordered_map<std::string, PSMaterial*> _materialsByName;
};

}  // namespace kite
