#pragma once
// The OnEmission observer has no properties of its own.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSOnEmissionObserverTranslator : public PSScriptTranslator {};

}  // namespace kite
