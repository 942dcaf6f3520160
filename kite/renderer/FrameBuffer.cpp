#include "renderer/FrameBuffer.h"

#include "renderer/GLFunctions.h"

namespace kite {
namespace experimental {

FrameBuffer* FrameBuffer::_defaultFBO = nullptr;

FrameBuffer* FrameBuffer::getOrCreateDefaultFBO(GLView* view) {
  if (_defaultFBO == nullptr && view != nullptr) {
    auto* fbo = new FrameBuffer();
    GLint name = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    fbo->_fbo = static_cast<unsigned int>(name);
    fbo->_isDefault = true;
    fbo->autorelease();
    _defaultFBO = fbo;
  }
  return _defaultFBO;
}

FrameBuffer* FrameBuffer::create(uint8_t fid, unsigned int width, unsigned int height) {
  auto* fbo = new FrameBuffer();
  fbo->_fid = fid;
  fbo->_width = width;
  fbo->_height = height;
  gl.GenFramebuffers(1, &fbo->_fbo);
  fbo->autorelease();
  return fbo;
}

void FrameBuffer::applyDefaultFBO() {
  if (_defaultFBO != nullptr) _defaultFBO->applyFBO();
}

void FrameBuffer::applyFBO() { gl.BindFramebuffer(GL_FRAMEBUFFER, _fbo); }

void FrameBuffer::clearAllFBOs() {
  if (_defaultFBO != nullptr) _defaultFBO->clearFBO();
}

FrameBuffer::~FrameBuffer() {
  // No later clear may reach a destroyed default buffer.
  if (_defaultFBO == this) _defaultFBO = nullptr;
  // The default one belongs to the platform view.
  if (!_isDefault && _fbo != 0) gl.DeleteFramebuffers(1, &_fbo);
}

void FrameBuffer::clearFBO() {
  gl.BindFramebuffer(GL_FRAMEBUFFER, _fbo);
  gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  gl.ClearDepthf(1.0f);
  gl.ClearStencil(0);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

}  // namespace experimental
}  // namespace kite
