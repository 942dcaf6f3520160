#pragma once
// The texture animator's frames, timing, animation type and random start.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSTextureAnimatorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  bool translateChildObject(PSScriptCompiler* /*compiler*/, PSAbstractNode* /*node*/) override { return false; }
};

}  // namespace kite
