#include "renderer/Renderer.h"

#include "renderer/GLFunctions.h"

namespace kite {

void Renderer::initGLView() { _glViewAssigned = true; }

void Renderer::clear() {
  if (!_glViewAssigned) return;
  gl.DepthMask(GL_TRUE);
  gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.DepthMask(GL_FALSE);
}

void Renderer::render() {}

void Renderer::setDepthTest(bool enable) {
  _isDepthTestFor2D = enable;
  if (!_glViewAssigned) return;
  if (enable) {
    gl.ClearDepthf(1.0f);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
  } else {
    gl.Disable(GL_DEPTH_TEST);
  }
}

}  // namespace kite
