/*
 * Wraps GL frame buffers and their attachments as reference-counted objects. A render target
 * either retains a texture or creates and deletes its own render buffer. A frame buffer retains
 * its colour and depth-stencil targets, but wires them into GL only at the next applyFBO after
 * they change. Every constructed frame buffer joins a static registry that clearAllFBOs walks. The
 * default frame buffer is a class-wide pointer that wraps whatever GL frame buffer was bound when
 * it was first requested, and clearFBO rebinds it afterwards, so clearing leaves the default frame
 * buffer bound whenever one exists.
 */
#include "renderer/FrameBuffer.h"

#include <new>

#include "base/Configuration.h"
#include "base/Macros.h"
#include "renderer/Texture2D.h"

namespace kite {
namespace experimental {

RenderTarget* RenderTarget::create(Texture2D* texture) {
  if (texture == nullptr) return nullptr;
  auto* target = new (std::nothrow) RenderTarget();
  if (target == nullptr) return nullptr;
  target->_texture = texture;
  // Retained here and released in the destructor, so the target keeps the texture alive whatever
  // the caller does with its own reference.
  texture->retain();
  target->autorelease();
  return target;
}

RenderTarget::~RenderTarget() { KT_SAFE_RELEASE(_texture); }

namespace {

// A new render buffer with storage of the format and size; none is left bound.
GLuint newRenderbuffer(GLenum format, unsigned int width, unsigned int height) {
  GLuint buffer = 0;
  gl.GenRenderbuffers(1, &buffer);
  gl.BindRenderbuffer(GL_RENDERBUFFER, buffer);
  gl.RenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  // Unbinding keeps the creation of a target from leaving a render buffer bound for later render
  // buffer calls.
  gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
  return buffer;
}

}  // namespace

RenderTargetRenderBuffer* RenderTargetRenderBuffer::create(GLenum format, unsigned int width,
                                                           unsigned int height) {
  auto* target = new (std::nothrow) RenderTargetRenderBuffer();
  if (target == nullptr) return nullptr;
  target->_buffer = newRenderbuffer(format, width, height);
  target->autorelease();
  return target;
}

RenderTargetRenderBuffer::~RenderTargetRenderBuffer() {
  if (_buffer != 0) gl.DeleteRenderbuffers(1, &_buffer);
}

RenderTargetDepthStencil* RenderTargetDepthStencil::create(unsigned int width, unsigned int height) {
  auto* target = new (std::nothrow) RenderTargetDepthStencil();
  if (target == nullptr) return nullptr;
  // The packed format holds depth and stencil in one buffer, which applyFBO attaches to both
  // attachment points; the 16-bit fallback has no stencil bits.
  const GLenum format = Configuration::getInstance()->checkForGLExtension("GL_OES_packed_depth_stencil")
                            ? GL_DEPTH24_STENCIL8_OES
                            : GL_DEPTH_COMPONENT16;
  target->_buffer = newRenderbuffer(format, width, height);
  target->autorelease();
  return target;
}

FrameBuffer* FrameBuffer::_defaultFBO = nullptr;

std::set<FrameBuffer*>& FrameBuffer::registry() {
  // Never destroyed: a frame buffer released during exit may still leave it.
  static auto* frameBuffers = new std::set<FrameBuffer*>();
  return *frameBuffers;
}

FrameBuffer::FrameBuffer() { registry().insert(this); }

FrameBuffer::~FrameBuffer() {
  // The default one leaves too, so no later clear or lookup reaches it.
  registry().erase(this);
  // Clearing the pointer lets the next getOrCreateDefaultFBO build a fresh default frame buffer.
  if (_defaultFBO == this) _defaultFBO = nullptr;
  if (_isDefault) return;  // its GL frame buffer belongs to the platform view
  KT_SAFE_RELEASE_NULL(_rt);
  KT_SAFE_RELEASE_NULL(_rtDepthStencil);
  if (_fbo != 0) gl.DeleteFramebuffers(1, &_fbo);
  _fbo = 0;
}

FrameBuffer* FrameBuffer::getOrCreateDefaultFBO(GLView* view) {
  if (_defaultFBO != nullptr) return _defaultFBO;
  auto* fbo = new (std::nothrow) FrameBuffer();
  if (fbo == nullptr) return nullptr;
  if (view == nullptr) {
    // Marked as default before deletion so the destructor returns right after leaving the
    // registry, with no targets to release and no GL name to delete.
    fbo->_isDefault = true;  // owns no GL object
    delete fbo;
    return nullptr;
  }
  GLint name = 0;
  // The name bound at this moment becomes the default, so the first call with a view must come
  // while the view's own frame buffer is bound.
  gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
  fbo->_fbo = static_cast<GLuint>(name);
  fbo->autorelease();
  fbo->_isDefault = true;
  _defaultFBO = fbo;
  return fbo;
}

FrameBuffer* FrameBuffer::create(uint8_t fid, unsigned int width, unsigned int height) {
  auto* fbo = new (std::nothrow) FrameBuffer();
  if (fbo == nullptr) return nullptr;
  fbo->_fid = fid;
  fbo->_width = width;
  fbo->_height = height;
  // The GL name exists at once, but nothing is attached to it until an applyFBO after a target has
  // been attached.
  gl.GenFramebuffers(1, &fbo->_fbo);
  fbo->autorelease();
  return fbo;
}

void FrameBuffer::applyDefaultFBO() {
  if (_defaultFBO != nullptr) _defaultFBO->applyFBO();
}

void FrameBuffer::clearAllFBOs() {
  // Visits frame buffers in the set's pointer order; each clear rebinds the default frame buffer
  // afterwards.
  for (FrameBuffer* fbo : registry()) fbo->clearFBO();
}

void FrameBuffer::attachRenderTarget(RenderTargetBase* renderTarget) {
  // Attaching the target that is already attached returns early, so it does not mark the bindings
  // dirty; a default frame buffer ignores attachments.
  if (_isDefault || renderTarget == _rt) return;
  KT_SAFE_RETAIN(renderTarget);
  KT_SAFE_RELEASE(_rt);
  _rt = renderTarget;
  _fboBindingDirty = true;
}

void FrameBuffer::attachDepthStencilTarget(RenderTargetDepthStencil* depthStencil) {
  if (_isDefault || depthStencil == _rtDepthStencil) return;
  KT_SAFE_RETAIN(depthStencil);
  KT_SAFE_RELEASE(_rtDepthStencil);
  _rtDepthStencil = depthStencil;
  _fboBindingDirty = true;
}

void FrameBuffer::applyFBO() {
  gl.BindFramebuffer(GL_FRAMEBUFFER, _fbo);
  // The bind always happens; the attachment work below runs once after each change and then stops
  // until the next attach.
  if (!_fboBindingDirty || _isDefault) return;

  // With no colour target, no colour attachment call is made, so whatever is attached in GL stays.
  if (_rt != nullptr) {
    if (_rt->getType() == RenderTargetBase::Type::Texture2D) {
      Texture2D* texture = _rt->getTexture();
      gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                              texture != nullptr ? texture->getName() : 0, 0);
    } else {
      gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _rt->getBuffer());
    }
  }
  // A null depth-stencil target attaches 0, which detaches both depth and stencil.
  const GLuint depthStencil = _rtDepthStencil != nullptr ? _rtDepthStencil->getBuffer() : 0;
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
  _fboBindingDirty = false;
}

void FrameBuffer::clearFBO() {
  applyFBO();
  gl.ClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
  gl.ClearDepthf(_clearDepth);
  gl.ClearStencil(_clearStencil);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Restores the default binding; without a default frame buffer, the frame buffer just cleared
  // stays bound.
  applyDefaultFBO();
}

}  // namespace experimental
}  // namespace kite
