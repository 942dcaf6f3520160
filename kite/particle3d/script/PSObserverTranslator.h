#pragma once
// Turns an "observer" object inside a technique into an observer of the
// named type.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSObserverTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
