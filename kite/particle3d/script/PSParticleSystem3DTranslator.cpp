#include "particle3d/script/PSParticleSystem3DTranslator.h"

namespace kite {

// Not built yet: objects of this class are left untranslated.
void PSParticleSystem3DTranslator::translate(PSScriptCompiler*, PSAbstractNode*) {}

}  // namespace kite
