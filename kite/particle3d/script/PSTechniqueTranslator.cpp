#include "particle3d/script/PSTechniqueTranslator.h"

namespace kite {

// Not built yet: objects of this class are left untranslated.
void PSTechniqueTranslator::translate(PSScriptCompiler*, PSAbstractNode*) {}

}  // namespace kite
