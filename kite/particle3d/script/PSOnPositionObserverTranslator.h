#pragma once
// The position observer's "position_x", "position_y" and "position_z"
// (comparison word, threshold).
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSOnPositionObserverTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
