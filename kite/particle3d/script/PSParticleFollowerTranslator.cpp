/*
 * Sets a particle follower's minimum or maximum distance from a script property; each is accepted
 * under either of two keywords. False when there is no follower target, the property is any other,
 * or its value is not read as a real.
 */
#include "particle3d/script/PSParticleFollowerTranslator.h"

#include "particle3d/script/PSComponentProperty.h"
#include "particle3d/script/PSParticleFollower.h"

namespace kite {

bool PSParticleFollowerTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  PSComponentProperty<PSParticleFollower> p(node);
  if (!p) return false;
  float real = 0.0f;
  if (p.is(PSK_MIN_DISTANCE, PSK_FOLLOWER_MIN_DISTANCE)) {
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setMinDistance(real);
  } else if (p.is(PSK_MAX_DISTANCE, PSK_FOLLOWER_MAX_DISTANCE)) {
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setMaxDistance(real);
  } else {
    return false;
  }
  return true;
}

}  // namespace kite
