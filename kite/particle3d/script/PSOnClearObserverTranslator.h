#pragma once
// The OnClear observer has no properties of its own.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSOnClearObserverTranslator : public PSScriptTranslator {};

}  // namespace kite
