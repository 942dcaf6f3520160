#include "2d/FontFNT.h"

namespace kite {

// No configuration is cached yet.
void FNTConfigRemoveCache() {}

}  // namespace kite
