#pragma once
// A picture-test fixture that sends single touches through the view, as a
// finger would, and logs what the widgets report.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Director.h"
#include "platform/GLView.h"
#include "platform/TempDir.h"
#include "renderer/PictureTestSupport.h"

namespace touch_picture_test_support {

using Log = std::vector<std::string>;

class TouchPictureTest : public kite_test::ScenePictureTest {
 protected:
  TouchPictureTest(int width, int height) : ScenePictureTest(width, height) {}

  kite::GLView* view() { return kite::Director::getInstance()->getOpenGLView(); }

  // World points; the view's rows run from the top.
  void send(void (kite::GLView::*phase)(int, intptr_t[], float[], float[]), float x, float y) {
    intptr_t ids[1] = {3};
    float xs[1] = {x};
    float ys[1] = {static_cast<float>(frameHeight) - y};
    (view()->*phase)(1, ids, xs, ys);
  }
  void begin(float x, float y) { send(&kite::GLView::handleTouchesBegin, x, y); }
  void move(float x, float y) { send(&kite::GLView::handleTouchesMove, x, y); }
  void end(float x, float y) { send(&kite::GLView::handleTouchesEnd, x, y); }
  void cancel(float x, float y) { send(&kite::GLView::handleTouchesCancel, x, y); }

  kite::testing_support::TempDir files;
  std::vector<std::string> log;
};

}  // namespace touch_picture_test_support
