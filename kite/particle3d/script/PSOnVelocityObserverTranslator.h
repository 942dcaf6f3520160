#pragma once
// The velocity observer's "velocity_threshold" (comparison word, speed).
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSOnVelocityObserverTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
