/*
 * Sets a collision-avoidance affector's radius from the one script property it accepts.
 */
#include "particle3d/script/PSCollisionAvoidanceAffectorTranslator.h"

#include "particle3d/script/PSCollisionAvoidanceAffector.h"
#include "particle3d/script/PSComponentProperty.h"

namespace kite {

bool PSCollisionAvoidanceAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  PSComponentProperty<PSCollisionAvoidanceAffector> p(node);
  // Any other property name fails, and the radius is set only after a successful read.
  if (!p || !p.is(PSK_AVOIDANCE_RADIUS)) return false;
  float real = 0.0f;
  if (!readReal(compiler, p.property, &real)) return false;
  p.target->setAvoidanceRadius(real);
  return true;
}

}  // namespace kite
