#pragma once
// The event-flag observer's mask ("event_flag").
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSOnEventFlagObserverTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
