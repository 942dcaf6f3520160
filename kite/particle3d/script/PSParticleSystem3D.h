#pragma once
// The node that plays a particle script: the top-level system node and one
// child per technique. Only what the component translators hand over is
// here so far; the lifecycle, pools and frame update come with the rest of
// the script-driven system.
#include <vector>

#include "particle3d/ParticleSystem3D.h"

namespace kite {

class PSBehaviour;

class PSParticleSystem3D : public ParticleSystem3D {
 public:
  // Autoreleased, with the defaults; no script is loaded.
  static PSParticleSystem3D* create();

  PSParticleSystem3D();
  ~PSParticleSystem3D() override;

  // Ignores a template already present; otherwise sets its system to this
  // node, retains it and appends it. Particles get clones of the templates
  // when the pools are built.
  void addBehaviourTemplate(PSBehaviour* behaviour);
  const std::vector<PSBehaviour*>& getBehaviourTemplates() const { return _behaviourTemplates; }

 protected:
  // Retained.
  std::vector<PSBehaviour*> _behaviourTemplates;
};

}  // namespace kite
