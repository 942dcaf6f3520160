#pragma once
// Turns a "handler" object inside an observer into an event handler of the
// named type.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSEventHandlerTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
