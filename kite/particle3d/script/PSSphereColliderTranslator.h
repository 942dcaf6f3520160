#pragma once
// The sphere collider's radius and side; the shared collider properties
// otherwise.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSSphereColliderTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
