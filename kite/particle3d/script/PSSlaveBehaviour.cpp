/*
 * Copies a master particle's position and direction onto the slave particle at each update,
 * skipping masters that are flagged expired or forgotten; clone copies the attributes through
 * copyAttributesTo.
 */
#include "particle3d/script/PSSlaveBehaviour.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSSlaveBehaviour* PSSlaveBehaviour::create() {
  auto* behaviour = new (std::nothrow) PSSlaveBehaviour();
  if (behaviour != nullptr) behaviour->autorelease();
  return behaviour;
}

void PSSlaveBehaviour::updateBehaviour(PSParticle3D* particle, float /*deltaTime*/) {
  const PSParticle3D* master = getMasterParticle();
  // An expired master leaves the particle where it is.
  if (master == nullptr || (master->eventFlags & PSParticle3D::PEF_EXPIRED) != 0) return;
  particle->position = master->position;
  particle->direction = master->direction;
}

PSBehaviour* PSSlaveBehaviour::clone() {
  PSSlaveBehaviour* copy = create();
  copyAttributesTo(copy);
  return copy;
}

}  // namespace kite
