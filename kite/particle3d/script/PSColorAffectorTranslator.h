#pragma once
// The colour affector's own properties: "time_colour" entries and the
// operation.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSColorAffectorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  bool translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
