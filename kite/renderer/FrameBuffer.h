#pragma once
// GL frame buffers; the default one stands for the window's own.
#include <cstdint>

#include "base/Ref.h"

namespace kite {

class GLView;

namespace experimental {

class FrameBuffer : public Ref {
 public:
  // The default frame buffer, created (autoreleased) on the first call with
  // a view; null and nothing kept without one.
  static FrameBuffer* getOrCreateDefaultFBO(GLView* view);
  // Clears every frame buffer that exists; only the default one does.
  static void clearAllFBOs();
  // A frame buffer of its own GL object that cameras can draw into; the id
  // orders the cameras that use it (autoreleased).
  static FrameBuffer* create(uint8_t fid, unsigned int width, unsigned int height);
  // Binds the default frame buffer, when there is one.
  static void applyDefaultFBO();

  ~FrameBuffer() override;
  bool isDefaultFBO() const { return _isDefault; }
  void clearFBO();
  void applyFBO();
  uint8_t getFID() const { return _fid; }
  unsigned int getWidth() const { return _width; }
  unsigned int getHeight() const { return _height; }

 private:
  FrameBuffer() = default;

  unsigned int _fbo = 0;
  bool _isDefault = false;
  uint8_t _fid = 0;
  unsigned int _width = 0;
  unsigned int _height = 0;
  static FrameBuffer* _defaultFBO;
};

}  // namespace experimental
}  // namespace kite
