#include "particle3d/script/PSRendererTranslator.h"

namespace kite {

// Not built yet: objects of this class are left untranslated.
void PSRendererTranslator::translate(PSScriptCompiler*, PSAbstractNode*) {}

}  // namespace kite
