#pragma once
// Flock centering has no properties of its own: every property but the
// common ones is unknown to it.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSFlockCenteringAffectorTranslator : public PSScriptTranslator {};

}  // namespace kite
