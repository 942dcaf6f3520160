#pragma once
// Turns a "behaviour" object inside a technique into a behaviour of the
// named type and hands it to the technique as a template.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSBehaviour;

class PSBehaviourTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;

  // The behaviour made by the last translation; not retained.
  PSBehaviour* getBehaviour() const { return _behaviour; }

 private:
  PSBehaviour* _behaviour = nullptr;
};

}  // namespace kite
