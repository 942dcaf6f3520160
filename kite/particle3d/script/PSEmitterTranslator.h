#pragma once
// Turns an "emitter" object inside a technique into an emitter of the
// named type: the common emitter properties and their dynamic forms are
// applied here, every other property goes to the type's translator.
// Malformed properties are skipped silently.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSEmitter;

class PSEmitterTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;

 private:
  // True when the property is a common keyword (applied when well formed).
  bool translateCommonProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property);
  // True when the object is a common dynamic attribute or is skipped.
  bool translateCommonObject(PSScriptCompiler* compiler, PSObjectAbstractNode* object);

  // The emitter being translated; its technique holds it.
  PSEmitter* _emitter = nullptr;
};

}  // namespace kite
