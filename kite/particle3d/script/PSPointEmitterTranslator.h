#pragma once
// The point emitter has no properties of its own.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSPointEmitterTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* /*compiler*/, PSAbstractNode* /*node*/) override { return false; }
  bool translateChildObject(PSScriptCompiler* /*compiler*/, PSAbstractNode* /*node*/) override { return false; }
};

}  // namespace kite
