#include "renderer/DrawPrimitives.h"

namespace kite {
namespace DrawPrimitives {
namespace draw_primitives_detail {
bool initialized = false;
}

void free() { draw_primitives_detail::initialized = false; }
bool isInitialized() { return draw_primitives_detail::initialized; }

}  // namespace DrawPrimitives
}  // namespace kite
