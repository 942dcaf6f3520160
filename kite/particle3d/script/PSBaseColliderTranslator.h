#pragma once
// The properties every plane, box and sphere collider shares: friction,
// bouncyness, how a particle is tested and what a collision does.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSBaseColliderTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
