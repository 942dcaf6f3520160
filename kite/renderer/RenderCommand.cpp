#include "renderer/RenderCommand.h"

#include "base/Node.h"
#include "renderer/Camera.h"

namespace kite {

void RenderCommand::init(float globalOrder, const Mat4& modelViewTransform, uint32_t flags) {
  _globalOrder = globalOrder;
  if ((flags & Node::FLAGS_RENDER_AS_3D) != 0) {
    // Without a camera being visited the depth keeps its previous value.
    if (const Camera* camera = Camera::getVisitingCamera()) _depth = camera->getDepthInView(modelViewTransform);
    _is3D = true;
  } else {
    _is3D = false;
    _depth = 0.0f;
  }
}

}  // namespace kite
