#include "particle3d/script/PSEmitterTranslator.h"

namespace kite {

// Not built yet: objects of this class are left untranslated.
void PSEmitterTranslator::translate(PSScriptCompiler*, PSAbstractNode*) {}

}  // namespace kite
