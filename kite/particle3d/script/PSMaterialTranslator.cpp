#include "particle3d/script/PSMaterialTranslator.h"

namespace kite {

// Not built yet: objects of this class are left untranslated.
void PSMaterialTranslator::translate(PSScriptCompiler*, PSAbstractNode*) {}

}  // namespace kite
