#pragma once
// The path follower's points, each occurrence adding one in script order.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSPathFollowerTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
