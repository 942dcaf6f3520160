/*
 * Hands the platform's view factory a Linux SDL view with the given rectangle and zoom.
 */
#include "platform/GLViewFactory.h"

#include "platform/linux/GLViewImpl.h"

namespace kite {

GLView* createGLViewWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
  // Null when no window opens; otherwise the view comes back autoreleased.
  return GLViewImpl::createWithRect(viewName, rect, frameZoomFactor);
}

}  // namespace kite
