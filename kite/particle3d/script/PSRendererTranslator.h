#pragma once
// Turns a "renderer" object inside a technique into the renderer it names
// and sets it on the technique.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSRendererTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
