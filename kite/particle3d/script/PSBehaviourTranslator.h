#pragma once
// Turns a "behaviour" object inside a technique into a behaviour of the
// named type.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSBehaviourTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
