#pragma once
// GL frame buffers with their colour and depth-stencil attachments and clear
// values. Every frame buffer that exists is in a class-wide registry that the
// director clears each frame; the default one wraps the platform view's own.
#include <cstdint>
#include <set>

#include "base/Ref.h"
#include "base/Types.h"
#include "renderer/GLFunctions.h"

namespace kite {

class GLView;
class Texture2D;

namespace experimental {

// What a frame buffer attaches: a texture or a render buffer.
class RenderTargetBase : public Ref {
 public:
  enum class Type { RenderBuffer = 0, Texture2D = 1 };

  Type getType() const { return _type; }
  virtual Texture2D* getTexture() const { return nullptr; }
  virtual GLuint getBuffer() const { return 0; }

 protected:
  explicit RenderTargetBase(Type type) : _type(type) {}
  ~RenderTargetBase() override = default;

 private:
  Type _type;
};

// A colour target drawn into a texture (retained).
class RenderTarget : public RenderTargetBase {
 public:
  // Null without a texture; autoreleased.
  static RenderTarget* create(Texture2D* texture);
  Texture2D* getTexture() const override { return _texture; }

 protected:
  RenderTarget() : RenderTargetBase(Type::Texture2D) {}
  ~RenderTarget() override;

  Texture2D* _texture = nullptr;
};

// A render buffer of its own, for colour or for depth and stencil together.
class RenderTargetRenderBuffer : public RenderTargetBase {
 public:
  // Storage of the format and pixel size (autoreleased).
  static RenderTargetRenderBuffer* create(GLenum format, unsigned int width, unsigned int height);
  GLuint getBuffer() const override { return _buffer; }

 protected:
  RenderTargetRenderBuffer() : RenderTargetBase(Type::RenderBuffer) {}
  ~RenderTargetRenderBuffer() override;

  GLuint _buffer = 0;
};

// Depth 24 / stencil 8 where the driver packs them, otherwise depth 16.
class RenderTargetDepthStencil : public RenderTargetRenderBuffer {
 public:
  static RenderTargetDepthStencil* create(unsigned int width, unsigned int height);

 protected:
  RenderTargetDepthStencil() = default;
  ~RenderTargetDepthStencil() override = default;
};

class FrameBuffer : public Ref {
 public:
  // The default frame buffer, created (autoreleased) on the first call with
  // a view from the frame buffer bound now; null and nothing kept without one.
  static FrameBuffer* getOrCreateDefaultFBO(GLView* view);
  // Binds the default frame buffer, when there is one.
  static void applyDefaultFBO();
  // Clears every frame buffer of the registry, in its order.
  static void clearAllFBOs();
  // A frame buffer of its own GL object that cameras can draw into; the id
  // orders the cameras that use it (autoreleased).
  static FrameBuffer* create(uint8_t fid, unsigned int width, unsigned int height);

  // Binds it; a non-default one attaches changed targets first.
  void applyFBO();
  // Clears colour, depth and stencil to the clear values, then binds the
  // default frame buffer again.
  void clearFBO();

  // Retained; attached at the next apply.
  void attachRenderTarget(RenderTargetBase* renderTarget);
  void attachDepthStencilTarget(RenderTargetDepthStencil* depthStencil);
  RenderTargetBase* getRenderTarget() const { return _rt; }
  RenderTargetDepthStencil* getDepthStencilTarget() const { return _rtDepthStencil; }

  void setClearColor(const Color4F& color) { _clearColor = color; }
  void setClearDepth(float depth) { _clearDepth = depth; }
  void setClearStencil(int8_t stencil) { _clearStencil = stencil; }
  const Color4F& getClearColor() const { return _clearColor; }
  float getClearDepth() const { return _clearDepth; }
  int8_t getClearStencil() const { return _clearStencil; }

  GLuint getFBO() const { return _fbo; }
  uint8_t getFID() const { return _fid; }
  unsigned int getWidth() const { return _width; }
  unsigned int getHeight() const { return _height; }
  bool isDefaultFBO() const { return _isDefault; }

  // Every frame buffer that exists, by address.
  static const std::set<FrameBuffer*>& getAllFrameBuffers() { return registry(); }

 protected:
  FrameBuffer();
  // Leaves the registry; only a non-default one owns its GL object.
  ~FrameBuffer() override;

 private:
  static std::set<FrameBuffer*>& registry();

  GLuint _fbo = 0;
  bool _fboBindingDirty = true;
  uint8_t _fid = 0;
  Color4F _clearColor = Color4F(0.0f, 0.0f, 0.0f, 1.0f);
  float _clearDepth = 1.0f;
  int8_t _clearStencil = 0;
  unsigned int _width = 0;
  unsigned int _height = 0;
  RenderTargetBase* _rt = nullptr;
  RenderTargetDepthStencil* _rtDepthStencil = nullptr;
  bool _isDefault = false;

  static FrameBuffer* _defaultFBO;
};

}  // namespace experimental
}  // namespace kite
