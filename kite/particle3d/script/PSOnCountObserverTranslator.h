#pragma once
// The count observer's "count_threshold" (comparison word, count).
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSOnCountObserverTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
