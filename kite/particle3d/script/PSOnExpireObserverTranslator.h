#pragma once
// The OnExpire observer has no properties of its own.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSOnExpireObserverTranslator : public PSScriptTranslator {};

}  // namespace kite
