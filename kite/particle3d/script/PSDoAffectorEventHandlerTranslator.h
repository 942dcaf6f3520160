#pragma once
// The affector handler's "force_affector" and "pre_post".
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSDoAffectorEventHandlerTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
