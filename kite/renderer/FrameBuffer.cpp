#include "renderer/FrameBuffer.h"

#include <GLES2/gl2.h>

namespace kite {
namespace experimental {

FrameBuffer* FrameBuffer::_defaultFBO = nullptr;

FrameBuffer* FrameBuffer::getOrCreateDefaultFBO(GLView* view) {
  if (_defaultFBO == nullptr && view != nullptr) {
    auto* fbo = new FrameBuffer();
    GLint name = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    fbo->_fbo = static_cast<unsigned int>(name);
    fbo->_isDefault = true;
    fbo->autorelease();
    _defaultFBO = fbo;
  }
  return _defaultFBO;
}

void FrameBuffer::clearAllFBOs() {
  if (_defaultFBO != nullptr) _defaultFBO->clearFBO();
}

FrameBuffer::~FrameBuffer() {
  // No later clear may reach a destroyed default buffer.
  if (_defaultFBO == this) _defaultFBO = nullptr;
}

void FrameBuffer::clearFBO() {
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepthf(1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

}  // namespace experimental
}  // namespace kite
