#pragma once
// The box collider's size and side; the shared collider properties
// otherwise.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSBoxColliderTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
