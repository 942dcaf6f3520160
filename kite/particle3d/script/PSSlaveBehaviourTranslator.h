#pragma once
// The Slave behaviour has no script properties: every child is left to the
// behaviour translator's fallbacks.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSSlaveBehaviourTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler*, PSAbstractNode*) override { return false; }
  bool translateChildObject(PSScriptCompiler*, PSAbstractNode*) override { return false; }
};

}  // namespace kite
