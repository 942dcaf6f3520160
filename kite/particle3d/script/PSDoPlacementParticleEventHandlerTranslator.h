#pragma once
// The placement handler's "force_emitter", "number_of_particles" and the
// ten "inherit_..." flags.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSDoPlacementParticleEventHandlerTranslator : public PSScriptTranslator {
 public:
  bool translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) override;
};

}  // namespace kite
