/*
 * Hands every property to the shared force affector translator, since the linear force has none of
 * its own. It claims no child objects.
 */
#include "particle3d/script/PSLinearForceAffectorTranslator.h"

#include "particle3d/script/PSBaseForceAffectorTranslator.h"

namespace kite {

bool PSLinearForceAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  return PSBaseForceAffectorTranslator().translateChildProperty(compiler, node);
}

bool PSLinearForceAffectorTranslator::translateChildObject(PSScriptCompiler* /*compiler*/, PSAbstractNode* /*node*/) {
  return false;
}

}  // namespace kite
