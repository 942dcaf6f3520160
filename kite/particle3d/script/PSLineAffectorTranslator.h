#pragma once
// The line affector's deviation, time step, end and drift.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSLineAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
