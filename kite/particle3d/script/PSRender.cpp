#include "particle3d/script/PSRender.h"

namespace kite {

void PSRender::copyAttributesTo(PSRender* render) {
  if (render == nullptr || render == this) return;
  Particle3DRender::copyAttributesTo(render);
  render->_typeName = _typeName;
}

}  // namespace kite
