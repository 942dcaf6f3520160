#include "renderer/GLStateCache.h"

#include "base/Director.h"

namespace kite {
namespace GL {
namespace gl_state_cache_detail {
GLenum blendingSource = GL_ONE;
GLenum blendingDest = GL_ZERO;
}  // namespace gl_state_cache_detail

void blendFunc(GLenum sfactor, GLenum dfactor) {
  using namespace gl_state_cache_detail;
  if (sfactor == blendingSource && dfactor == blendingDest) return;
  blendingSource = sfactor;
  blendingDest = dfactor;
  if (sfactor == GL_ONE && dfactor == GL_ZERO) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(sfactor, dfactor);
  }
}

void invalidateStateCache() {
  if (Director* director = Director::getInstanceIfExists()) director->resetMatrixStack();
  // A pair no caller passes, so the next blendFunc always reaches GL.
  gl_state_cache_detail::blendingSource = static_cast<GLenum>(-1);
  gl_state_cache_detail::blendingDest = static_cast<GLenum>(-1);
}

void setProjectionMatrixDirty() {}

}  // namespace GL
}  // namespace kite
