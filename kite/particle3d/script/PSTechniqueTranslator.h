#pragma once
// Builds one technique node per "technique" object, adds it to the system
// node and configures it; the component objects inside it then find it as
// the object's context.
#include <cstdint>

#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSParticleSystem3D;

class PSTechniqueTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;

 private:
  // False when the property is not a technique keyword.
  bool translateProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property,
                         PSParticleSystem3D* technique);
  // Reads a quota; false, with a log line, when it passes `most`.
  bool readQuota(PSScriptCompiler* compiler, PSPropertyAbstractNode* property, uint32_t most,
                 unsigned int* result) const;

  // The technique built last; held by its system node (or by nothing, for
  // a technique outside a system), so not to be kept.
  PSParticleSystem3D* _technique = nullptr;
};

}  // namespace kite
