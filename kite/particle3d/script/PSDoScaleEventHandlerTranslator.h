#pragma once
// The scale handler's "scale_fraction" and "scale_type".
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSDoScaleEventHandlerTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
