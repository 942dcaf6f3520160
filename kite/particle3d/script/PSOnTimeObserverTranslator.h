#pragma once
// The time observer's "on_time" (comparison word, seconds) and
// "since_start_system".
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSOnTimeObserverTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
