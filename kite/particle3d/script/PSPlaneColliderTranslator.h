#pragma once
// The plane collider's normal; the shared collider properties otherwise.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSPlaneColliderTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
