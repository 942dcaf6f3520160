#pragma once
// The DoExpire handler has no properties.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSDoExpireEventHandlerTranslator : public PSScriptTranslator {};

}  // namespace kite
