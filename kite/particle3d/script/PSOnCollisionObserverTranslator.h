#pragma once
// The OnCollision observer has no properties of its own.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSOnCollisionObserverTranslator : public PSScriptTranslator {};

}  // namespace kite
