/*
 * Reads the line affector's maximum deviation, time step, end and drift from script properties
 * into the affector that the parent object built. Each is accepted under a short or a prefixed
 * keyword.
 */
#include "particle3d/script/PSLineAffectorTranslator.h"

#include "particle3d/script/PSComponentProperty.h"
#include "particle3d/script/PSLineAffector.h"

namespace kite {

bool PSLineAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  PSComponentProperty<PSLineAffector> p(node);
  if (!p) return false;
  float real = 0.0f;
  if (p.is(PSK_MAX_DEVIATION, PSK_LINE_AFF_MAX_DEVIATION)) {
    // The setter also recomputes the scaled deviation from the affector's current scale.
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setMaxDeviation(real);
  } else if (p.is(PSK_TIME_STEP, PSK_LINE_AFF_TIME_STEP)) {
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setTimeStep(real);
  } else if (p.is(PSK_END, PSK_LINE_AFF_END)) {
    Vec3 end;
    if (!readVector3(compiler, p.property, &end)) return false;
    p.target->setEnd(end);
  } else if (p.is(PSK_DRIFT, PSK_LINE_AFF_DRIFT)) {
    if (!readReal(compiler, p.property, &real)) return false;
    // Goes through the setter so that one minus the drift stays in step with it.
    p.target->setDrift(real);
  } else {
    return false;
  }
  return true;
}

}  // namespace kite
