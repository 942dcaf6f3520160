/*
 * Reads randomiser settings from a script: the three per-axis deviations, the time step, and
 * whether the direction or the position is jittered. Each setting is accepted under either of two
 * keywords, and the first matching branch applies.
 */
#include "particle3d/script/PSRandomiserTranslator.h"

#include "particle3d/script/PSComponentProperty.h"
#include "particle3d/script/PSRandomiser.h"

namespace kite {

bool PSRandomiserTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  PSComponentProperty<PSRandomiser> p(node);
  if (!p) return false;
  float real = 0.0f;
  if (p.is(PSK_MAX_DEVIATION_X, PSK_RAND_AFF_MAX_DEVIATION_X)) {
    // A malformed value returns false and leaves that setting unchanged. The same holds for every
    // branch below.
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setMaxDeviationX(real);
  } else if (p.is(PSK_MAX_DEVIATION_Y, PSK_RAND_AFF_MAX_DEVIATION_Y)) {
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setMaxDeviationY(real);
  } else if (p.is(PSK_MAX_DEVIATION_Z, PSK_RAND_AFF_MAX_DEVIATION_Z)) {
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setMaxDeviationZ(real);
  } else if (p.is(PSK_TIME_STEP, PSK_RAND_AFF_TIME_STEP)) {
    if (!readReal(compiler, p.property, &real)) return false;
    // The setter also restarts the time since the last step.
    p.target->setTimeStep(real);
  } else if (p.is(PSK_USE_DIRECTION, PSK_RAND_AFF_DIRECTION)) {
    bool flag = false;
    if (!readBool(compiler, p.property, &flag)) return false;
    p.target->setRandomDirection(flag);
  } else {
    // An unknown property name returns false and changes nothing.
    return false;
  }
  return true;
}

}  // namespace kite
