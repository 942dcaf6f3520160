#pragma once
// The OnQuota observer has no properties of its own.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSOnQuotaObserverTranslator : public PSScriptTranslator {};

}  // namespace kite
