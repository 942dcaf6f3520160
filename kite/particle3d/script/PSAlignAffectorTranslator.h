#pragma once
// Whether the align affector stretches particles to their neighbour.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSAlignAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
