#include "renderer/RenderState.h"

namespace kite {
namespace render_state_detail {
bool defaultBlockExists = false;
}

void RenderState::initialize() { render_state_detail::defaultBlockExists = true; }
void RenderState::finalize() { render_state_detail::defaultBlockExists = false; }
bool RenderState::isInitialized() { return render_state_detail::defaultBlockExists; }

}  // namespace kite
