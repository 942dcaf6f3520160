#pragma once
// The platform's GL view, made without naming the platform's view class.
#include <string>

namespace kite {

class GLView;
class Rect;

// A window of rect's size with its GL context, shown frameZoomFactor times
// larger on screen; null when the platform cannot open one.
GLView* createGLViewWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);

}  // namespace kite
