#pragma once
// The DoStopSystem handler has no properties.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSDoStopSystemEventHandlerTranslator : public PSScriptTranslator {};

}  // namespace kite
