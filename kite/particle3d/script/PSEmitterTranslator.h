#pragma once
// Turns an "emitter" object inside a technique into an emitter of the
// named type, with the common emitter properties and the type's own.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSEmitterTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
