#pragma once
// Builds one technique node per "technique" object, adds it to the system
// node and configures it.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSTechniqueTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
