#pragma once
// The linear force has only the shared force properties.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSLinearForceAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  bool translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
