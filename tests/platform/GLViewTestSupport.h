#pragma once
// GL views for tests: they record every touch call that leaves the slot table.
#include <vector>

#include "platform/GLView.h"
#include "platform/linux/GLViewImpl.h"

namespace glview_test_support {

struct TouchCall {
  kite::GLView::TouchPhase phase;
  std::vector<kite::GLView::SlotTouch> touches;
};

inline void record(std::vector<TouchCall>* calls, kite::GLView::TouchPhase phase,
                   const kite::GLView::SlotTouch* touches, int count) {
  calls->push_back({phase, std::vector<kite::GLView::SlotTouch>(touches, touches + count)});
}

// A view without a platform behind it.
class RecordingView : public kite::GLView {
 public:
  void end() override {}
  bool isOpenGLReady() override { return true; }
  void swapBuffers() override {}
  void setIMEKeyboardState(bool) override {}

  std::vector<TouchCall> calls;

 protected:
  void dispatchTouches(TouchPhase phase, const SlotTouch* touches, int count) override {
    record(&calls, phase, touches, count);
  }
};

// The SDL view, with its touches recorded.
class RecordingGLViewImpl : public kite::GLViewImpl {
 public:
  static RecordingGLViewImpl* create(float width, float height) {
    auto* view = new RecordingGLViewImpl();
    if (!view->initWithRect("kite-tests", kite::Rect(0, 0, width, height), 1.0f, false)) {
      delete view;
      return nullptr;
    }
    return view;
  }

  std::vector<TouchCall> calls;

 protected:
  void dispatchTouches(TouchPhase phase, const SlotTouch* touches, int count) override {
    record(&calls, phase, touches, count);
  }
};

}  // namespace glview_test_support
