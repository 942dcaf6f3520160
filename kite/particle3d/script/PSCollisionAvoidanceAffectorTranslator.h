/*
 * Declares the translator that reads that radius from a script property.
 */
#pragma once
// The collision-avoidance radius.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSCollisionAvoidanceAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
