#pragma once
// The scale affector's own properties and its scale attribute objects.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSScaleAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  bool translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
