/*
 * Copies the system pointer, type and scale to another behaviour; a null target is ignored.
 */
#include "particle3d/script/PSBehaviour.h"

namespace kite {

void PSBehaviour::copyAttributesTo(PSBehaviour* behaviour) {
  if (behaviour == nullptr) return;
  behaviour->_particleSystem = _particleSystem;
  behaviour->_behaviourType = _behaviourType;
  behaviour->_behaviourScale = _behaviourScale;
}

}  // namespace kite
