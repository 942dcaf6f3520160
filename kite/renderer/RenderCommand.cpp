#include "renderer/RenderCommand.h"

namespace kite {

namespace render_command_detail {
// The node's render-as-3D flag among the flags a visit passes down.
constexpr uint32_t kFlagRenderAs3D = 1u << 3;
}  // namespace render_command_detail

void RenderCommand::init(float globalOrder, const Mat4& /*modelViewTransform*/, uint32_t flags) {
  _globalOrder = globalOrder;
  if ((flags & render_command_detail::kFlagRenderAs3D) != 0) {
    // Without a camera being visited the depth keeps its previous value.
    _is3D = true;
  } else {
    _is3D = false;
    _depth = 0.0f;
  }
}

}  // namespace kite
