#pragma once
// The random observer's "random_threshold".
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSOnRandomObserverTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
