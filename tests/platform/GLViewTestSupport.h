#pragma once
// GL views for tests, a recorder of the touch events that reach the
// director's event dispatcher, and keyboard events queued as SDL would.
#include <SDL2/SDL.h>

#include <cstring>
#include <vector>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "base/Touch.h"
#include "platform/GLView.h"
#include "platform/linux/GLViewImpl.h"

namespace glview_test_support {

struct TouchRecord {
  int slot;
  // Design units from the top left of the design area.
  float x;
  float y;
};

struct TouchCall {
  kite::GLView::TouchPhase phase;
  std::vector<TouchRecord> touches;
};

// Owns the director while it lives and hears every touch event through an
// all-at-once listener. With a director present a new design resolution
// reaches GL, so headless tests size their views before making one.
class TouchRecorder {
 public:
  TouchRecorder() {
    _director = kite::Director::getInstance();
    _director->getEventDispatcher()->setEnabled(true);
    _listener = kite::EventListenerTouchAllAtOnce::create();
    _listener->retain();
    _listener->onTouchesBegan = recordAs(kite::GLView::TouchPhase::BEGAN);
    _listener->onTouchesMoved = recordAs(kite::GLView::TouchPhase::MOVED);
    _listener->onTouchesEnded = recordAs(kite::GLView::TouchPhase::ENDED);
    _listener->onTouchesCancelled = recordAs(kite::GLView::TouchPhase::CANCELLED);
    _director->getEventDispatcher()->addEventListenerWithFixedPriority(_listener, 1);
  }

  ~TouchRecorder() {
    if (kite::Director::getInstanceIfExists() == _director) {
      _director->end();
      _director->mainLoop();
    }
    _listener->release();
  }

  TouchRecorder(const TouchRecorder&) = delete;
  TouchRecorder& operator=(const TouchRecorder&) = delete;

  std::vector<TouchCall> calls;

 private:
  kite::EventListenerTouchAllAtOnce::TouchesCallback recordAs(kite::GLView::TouchPhase phase) {
    return [this, phase](const std::vector<kite::Touch*>& touches, kite::Event*) {
      TouchCall call{phase, {}};
      for (kite::Touch* touch : touches) {
        const kite::Vec2 point = touch->getLocationInView();
        call.touches.push_back({touch->getID(), point.x, point.y});
      }
      calls.push_back(call);
    };
  }

  kite::Director* _director = nullptr;
  kite::EventListenerTouchAllAtOnce* _listener = nullptr;
};

// A view without a platform behind it.
class TestView : public kite::GLView {
 public:
  void end() override {}
  bool isOpenGLReady() override { return true; }
  void swapBuffers() override {}
  void setIMEKeyboardState(bool) override {}
};

// A view without a platform that lets go of itself when the director ends.
class HeadlessView : public TestView {
 public:
  void end() override { release(); }
};

// The SDL view at a given size.
class TestGLViewImpl : public kite::GLViewImpl {
 public:
  static TestGLViewImpl* create(float width, float height) {
    auto* view = new TestGLViewImpl();
    if (!view->initWithRect("kite-tests", kite::Rect(0, 0, width, height), 1.0f, false)) {
      delete view;
      return nullptr;
    }
    return view;
  }
};

// A headless view whose keyboard is another view's: give it the SDL view and
// typed SDL events reach the IME dispatcher while a field holds the keyboard.
class KeyboardHeadlessView : public HeadlessView {
 public:
  explicit KeyboardHeadlessView(kite::GLView* keyboard) : _keyboard(keyboard) {}
  void setIMEKeyboardState(bool open) override { _keyboard->setIMEKeyboardState(open); }

 private:
  kite::GLView* _keyboard;
};

// Typed text and keys as SDL queues them; the SDL view reads them at its
// next pollInputEvents.
inline void pushTextInput(const char* utf8) {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

inline void pushKeyDown(SDL_Keycode key) {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

}  // namespace glview_test_support
