#pragma once
// One finger on the director's view, placed in GL coordinates (y up) of a
// view with one point per pixel; each call goes through the view as the
// platform's touches do.
#include <cstdint>

#include "base/Director.h"
#include "math/Vec2.h"
#include "platform/GLView.h"

namespace finger_test_support {

class Finger {
 public:
  void down(float x, float y) { send(&kite::GLView::handleTouchesBegin, x, y); }
  void move(float x, float y) { send(&kite::GLView::handleTouchesMove, x, y); }
  void up(float x, float y) { send(&kite::GLView::handleTouchesEnd, x, y); }
  void cancel(float x, float y) { send(&kite::GLView::handleTouchesCancel, x, y); }
  void tap(float x, float y) {
    down(x, y);
    up(x, y);
  }

 private:
  using Entry = void (kite::GLView::*)(int, intptr_t[], float[], float[]);

  static void send(Entry entry, float x, float y) {
    kite::GLView* view = kite::Director::getInstance()->getOpenGLView();
    intptr_t ids[] = {0};
    float xs[] = {x};
    float ys[] = {view->getFrameSize().height - y};
    (view->*entry)(1, ids, xs, ys);
  }
};

}  // namespace finger_test_support
