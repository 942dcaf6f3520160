#pragma once
// The translators of material scripts: a top-level "material" object
// becomes a material of the target cache; its "technique" objects, their
// "pass" objects and those passes' "texture_unit" objects all write into
// that one material. Anything not listed is ignored without a message.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSMaterial;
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

class PSMaterialTechniqueTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

// Lighting, colours, blending and depth of the material.
class PSMaterialPassTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;

 private:
  void translateProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property, PSMaterial* material);
  void translateSpecular(PSPropertyAbstractNode* property, PSMaterial* material);
  void translateSceneBlend(PSPropertyAbstractNode* property, PSMaterial* material);
};

// Texture file and wrap mode of the material.
class PSMaterialTextureUnitTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
