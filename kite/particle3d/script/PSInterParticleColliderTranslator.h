#pragma once
// The inter-particle collider's adjustment and response. The shared
// collider properties are not its own.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSInterParticleColliderTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
