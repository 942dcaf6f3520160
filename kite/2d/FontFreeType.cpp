#include "2d/FontFreeType.h"

namespace kite {
namespace font_free_type_detail {
bool freeTypeInitialized = false;
}

void FontFreeType::shutdownFreeType() { font_free_type_detail::freeTypeInitialized = false; }
bool FontFreeType::isFreeTypeInitialized() { return font_free_type_detail::freeTypeInitialized; }

}  // namespace kite
