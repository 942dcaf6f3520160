#pragma once
// Turns an "affector" object inside a technique into an affector of the
// named type, with the common affector properties and the type's own.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSAffectorTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
