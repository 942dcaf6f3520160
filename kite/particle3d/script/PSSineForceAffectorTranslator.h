#pragma once
// The sine force's frequencies, then the shared force properties.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSSineForceAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  bool translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
