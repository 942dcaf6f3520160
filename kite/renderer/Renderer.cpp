#include "renderer/Renderer.h"

#include <GLES2/gl2.h>

namespace kite {

void Renderer::initGLView() { _glViewAssigned = true; }

void Renderer::clear() {
  if (!_glViewAssigned) return;
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDepthMask(GL_FALSE);
}

void Renderer::render() {}

void Renderer::setDepthTest(bool enable) {
  _isDepthTestFor2D = enable;
  if (!_glViewAssigned) return;
  if (enable) {
    glClearDepthf(1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
}

}  // namespace kite
