#pragma once
// The force vector and application shared by the linear and sine forces.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSBaseForceAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  bool translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
