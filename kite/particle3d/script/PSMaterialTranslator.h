#pragma once
// Turns a top-level "material" object of a material script into a material
// of the target cache.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSMaterialCache;

class PSMaterialTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;

  // The cache the next translation fills; set by the translate manager.
  void setMaterialCache(PSMaterialCache* cache) { _cache = cache; }
  PSMaterialCache* getMaterialCache() const { return _cache; }

 private:
  PSMaterialCache* _cache = nullptr;
};

}  // namespace kite
