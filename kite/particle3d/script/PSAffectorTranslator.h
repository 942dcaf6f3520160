#pragma once
// Turns an "affector" object inside a technique into an affector of the
// named type: the common affector properties are applied here, every other
// property goes to the type's translator. Malformed properties are skipped
// silently.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSAffector;

class PSAffectorTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;

 private:
  // True when the property is a common keyword (applied when well formed).
  bool translateCommonProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property, PSAffector* affector);

  // The affector being translated; its technique holds it.
  PSAffector* _affector = nullptr;
};

}  // namespace kite
