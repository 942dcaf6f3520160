#include "particle3d/script/PSAffectorTranslator.h"

namespace kite {

// Not built yet: objects of this class are left untranslated.
void PSAffectorTranslator::translate(PSScriptCompiler*, PSAbstractNode*) {}

}  // namespace kite
