#pragma once
// Turns a "handler" object inside an observer into an event handler of the
// named type. Handlers have no common properties: every property goes to
// the type's translator, and what it does not take is skipped silently.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSEventHandler;

class PSEventHandlerTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;

 private:
  // The handler being translated; its observer holds it.
  PSEventHandler* _handler = nullptr;
};

}  // namespace kite
