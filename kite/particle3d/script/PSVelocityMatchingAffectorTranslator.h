/*
 * Overrides only the property hook of the script translator.
 */
#pragma once
// The velocity-matching radius.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSVelocityMatchingAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
