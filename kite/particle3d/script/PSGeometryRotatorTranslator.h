#pragma once
// The geometry rotator's axis, speed (a number or an attribute object)
// and whether each particle keeps its own speed.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSGeometryRotatorTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  bool translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
