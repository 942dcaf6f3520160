/*
 * Copies the force vector and application onto another force affector after the base affector's
 * attributes.
 */
#include "particle3d/script/PSBaseForceAffector.h"

namespace kite {

void PSBaseForceAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* force = dynamic_cast<PSBaseForceAffector*>(affector);
  // A target that is not a force affector keeps only the base copy.
  if (force == nullptr || force == this) return;
  force->_forceVector = _forceVector;
  force->_forceApplication = _forceApplication;
}

}  // namespace kite
