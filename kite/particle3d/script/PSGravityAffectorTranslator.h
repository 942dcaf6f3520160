/*
 * Declares the translator that turns a gravity affector's script properties into setter calls; it
 * claims no child objects.
 */
#pragma once
// The gravity affector's strength.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSGravityAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  bool translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
