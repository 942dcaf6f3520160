#pragma once
// The scale-velocity affector's own properties and its velocity-scale
// attribute object.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSScaleVelocityAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  bool translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
