#pragma once
// GL frame buffers; the default one stands for the window's own.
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

  ~FrameBuffer() override;
  bool isDefaultFBO() const { return _isDefault; }
  void clearFBO();

 private:
  FrameBuffer() = default;

  unsigned int _fbo = 0;
  bool _isDefault = false;
  static FrameBuffer* _defaultFBO;
};

}  // namespace experimental
}  // namespace kite
