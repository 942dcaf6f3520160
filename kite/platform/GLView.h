#pragma once
// Portable base of the platform's GL view.
//
// The frame is the drawable surface in pixels; the design resolution is the
// coordinate space the game is laid out in, in points. The resolution policy
// maps one onto the other and gives the scale factors and the viewport
// rectangle (where the scaled design area lies in the frame). Design
// rectangles become pixel rectangles for the viewport and the scissor box, and
// platform touch positions (pixels, origin top left) become design units.
//
// The platform subclass creates the surface, sets the frame size, presents
// frames and feeds touches into the four handleTouches* entry points. Each
// finger that is down holds one of EventTouch::MAX_TOUCHES slots (shared by
// all views) and one Touch; every call becomes one EventTouch for the
// director's event dispatcher.
#include <cstdint>
#include <string>

#include "base/EventTouch.h"
#include "base/Ref.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace kite {

enum class ResolutionPolicy : int32_t {
  // Stretch the design area over the frame; the two scales stay independent.
  EXACT_FIT = 0,
  // Cover the frame with one scale; the excess of the design area is cut off.
  NO_BORDER = 1,
  // Fit the whole design area with one scale; bars remain.
  SHOW_ALL = 2,
  // Keep the design height; the design width follows the frame's aspect.
  FIXED_HEIGHT = 3,
  // Keep the design width; the design height follows the frame's aspect.
  FIXED_WIDTH = 4,
  UNKNOWN = 5,
};

// Bit sizes of the GL surface's buffers, read when the platform view creates it.
struct GLContextAttrs {
  int redBits;
  int greenBits;
  int blueBits;
  int alphaBits;
  int depthBits;
  int stencilBits;
};

class GLView : public Ref {
 public:
  // Phase of one platform touch call.
  using TouchPhase = EventTouch::EventCode;

  ~GLView() override;

  // Platform operations.
  virtual void end() = 0;
  virtual bool isOpenGLReady() = 0;
  virtual void swapBuffers() = 0;
  virtual void setIMEKeyboardState(bool open) = 0;
  virtual bool windowShouldClose() { return false; }
  virtual void pollEvents() { pollInputEvents(); }
  virtual void pollInputEvents() {}

  // The class-wide context attributes; set them before a view is created.
  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

  // Frame size in pixels. Setting it also sets the design resolution size.
  virtual const Size& getFrameSize() const { return _screenSize; }
  virtual void setFrameSize(float width, float height);
  virtual void setFrameZoomFactor(float /*zoomFactor*/) {}
  virtual float getFrameZoomFactor() const { return 1.0f; }
  virtual void setCursorVisible(bool /*visible*/) {}
  virtual int getRetinaFactor() const { return 1; }
  virtual bool setContentScaleFactor(float /*scaleFactor*/) { return false; }
  virtual float getContentScaleFactor() const { return 1.0f; }
  virtual bool isRetinaDisplay() const { return false; }

  // The part of the design area shown on screen.
  virtual Size getVisibleSize() const;
  virtual Vec2 getVisibleOrigin() const;
  virtual Rect getVisibleRect() const;

  // Ignored when width or height is 0.
  virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
  ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

  // Design rectangles to pixels.
  virtual void setViewPortInPoints(float x, float y, float w, float h);
  virtual void setScissorInPoints(float x, float y, float w, float h);
  virtual bool isScissorEnabled();
  virtual Rect getScissorRect() const;

  virtual void setViewName(const std::string& viewName) { _viewName = viewName; }
  const std::string& getViewName() const { return _viewName; }

  // Touch entry points: num touches as platform ids and frame pixel positions
  // with the origin at the top left.
  virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
  virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
  virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
  virtual void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);

  const Rect& getViewPortRect() const { return _viewPortRect; }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }

 protected:
  GLView();

  void updateDesignResolutionSize();
  void handleTouchesOfEndOrCancel(TouchPhase phase, int num, intptr_t ids[], float xs[], float ys[]);

  Size _screenSize;
  Size _designResolutionSize;
  Rect _viewPortRect;
  std::string _viewName;
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;

  static GLContextAttrs _glContextAttrs;
};

}  // namespace kite
