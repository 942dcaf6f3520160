#pragma once
// The texture rotator's start angle and speed (numbers or attribute
// objects) and whether each particle keeps its own speed.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSTextureRotatorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  bool translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
