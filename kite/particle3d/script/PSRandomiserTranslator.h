#pragma once
// The randomiser's deviations, time step and what it jitters.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSRandomiserTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
