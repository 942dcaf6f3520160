#pragma once
// The particle follower's distances.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSParticleFollowerTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
