/*
 * Sets a velocity-matching affector's radius from a property in its script block.
 */
#include "particle3d/script/PSVelocityMatchingAffectorTranslator.h"

#include "particle3d/script/PSComponentProperty.h"
#include "particle3d/script/PSVelocityMatchingAffector.h"

namespace kite {

bool PSVelocityMatchingAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  PSComponentProperty<PSVelocityMatchingAffector> p(node);
  // Either radius keyword is accepted; a failed p or any other name returns false.
  if (!p || !p.is(PSK_RADIUS, PSK_VELOCITY_MATCHING_RADIUS)) return false;
  float real = 0.0f;
  // A value that is not a number leaves the radius unchanged.
  if (!readReal(compiler, p.property, &real)) return false;
  p.target->setRadius(real);
  return true;
}

}  // namespace kite
