#pragma once
// The force field's settings. The field is built when the technique
// prepares, so each setter runs with generation suppressed.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSForceFieldAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
