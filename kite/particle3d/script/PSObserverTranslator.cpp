#include "particle3d/script/PSObserverTranslator.h"

namespace kite {

// Not built yet: objects of this class are left untranslated.
void PSObserverTranslator::translate(PSScriptCompiler*, PSAbstractNode*) {}

}  // namespace kite
