#include "particle3d/script/PSEventHandlerTranslator.h"

namespace kite {

// Not built yet: objects of this class are left untranslated.
void PSEventHandlerTranslator::translate(PSScriptCompiler*, PSAbstractNode*) {}

}  // namespace kite
