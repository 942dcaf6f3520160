/*
 * Implements the particle's out-of-line parts. These are its speed and its owned behaviour copies,
 * which are cloned in, run each frame and released at deletion.
 */
#include "particle3d/script/PSParticle3D.h"

#include <algorithm>

#include "particle3d/script/PSBehaviour.h"

namespace kite {

PSParticle3D::~PSParticle3D() {
  // Each release pairs with the retain in copyBehaviours.
  for (PSBehaviour* behaviour : behaviours) behaviour->release();
}

float PSParticle3D::calculateVelocity() const {
  const float length = direction.length();
  // Speed scales with the direction's length. With an initial speed of 4, a scaled length of 2 and
  // a current length of 3, the result is 6. With no recorded length, the speed is the plain
  // product.
  if (initialScaledDirectionLength != 0.0f) return initialVelocity * length / initialScaledDirectionLength;
  return initialVelocity * length;
}

void PSParticle3D::processBehaviours(float deltaTime) {
  for (PSBehaviour* behaviour : behaviours) behaviour->updateBehaviour(this, deltaTime);
}

// Appends to the list without clearing it, so calling this twice doubles the behaviours.
void PSParticle3D::copyBehaviours(const std::vector<PSBehaviour*>& templates) {
  for (PSBehaviour* behaviour : templates) {
    PSBehaviour* copy = behaviour->clone();
    copy->retain();
    behaviours.push_back(copy);
  }
}

}  // namespace kite
