#include "particle3d/script/PSBehaviourTranslator.h"

namespace kite {

// Not built yet: objects of this class are left untranslated.
void PSBehaviourTranslator::translate(PSScriptCompiler*, PSAbstractNode*) {}

}  // namespace kite
