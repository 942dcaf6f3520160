#pragma once
// The sphere-surface emitter's own properties; false for anything else or a
// malformed value.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSSphereSurfaceEmitterTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  bool translateChildObject(PSScriptCompiler* /*compiler*/, PSAbstractNode* /*node*/) override { return false; }
};

}  // namespace kite
