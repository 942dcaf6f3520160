#pragma once
// The enable-component handler's "enable_component" (component word,
// component name, enabled). Anything but exactly three values is
// rejected.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSDoEnableComponentEventHandlerTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
