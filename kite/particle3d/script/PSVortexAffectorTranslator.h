#pragma once
// The vortex's axis and its speed, as a number or an attribute object.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSVortexAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  bool translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
