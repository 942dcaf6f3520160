#pragma once
// The DoFreeze handler has no properties.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSDoFreezeEventHandlerTranslator : public PSScriptTranslator {};

}  // namespace kite
