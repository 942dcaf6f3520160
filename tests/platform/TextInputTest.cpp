// Typed text from SDL through the view and the dispatcher to a delegate, on
// a director with a real SDL view.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Director.h"
#include "base/IMEDispatcher.h"
#include "platform/GLViewTestSupport.h"
#include "platform/linux/GLViewImpl.h"

namespace text_input_test {

using glview_test_support::pushKeyDown;
using glview_test_support::pushTextInput;

class TextDelegate : public kite::IMEDelegate {
 public:
  bool canAttachWithIME() override { return true; }
  bool canDetachWithIME() override { return true; }
  void insertText(const char* text, size_t len) override { typed.append(text, len); }
  void deleteBackward() override { typed += "<BS>"; }
  void keyboardWillShow(kite::IMEKeyboardNotificationInfo&) override { notices += "willShow "; }
  void keyboardDidShow(kite::IMEKeyboardNotificationInfo&) override { notices += "didShow "; }
  void keyboardWillHide(kite::IMEKeyboardNotificationInfo&) override { notices += "willHide "; }
  void keyboardDidHide(kite::IMEKeyboardNotificationInfo&) override { notices += "didHide "; }

  std::string typed;
  std::string notices;
};

// Reports the first broken expectation and leaves with a failing code.
void check(bool ok, const char* what, const std::string& detail = "") {
  if (ok) return;
  std::fprintf(stderr, "text input: %s %s\n", what, detail.c_str());
  std::exit(1);
}

int typeIntoAttachedDelegate() {
  kite::Director* director = kite::Director::getInstance();
  kite::GLViewImpl* view = kite::GLViewImpl::createWithRect("kite-tests", kite::Rect(0, 0, 160, 120));
  check(view != nullptr, "no offscreen view");
  director->setOpenGLView(view);
  check(!SDL_IsTextInputActive(), "text input on before any attach");

  TextDelegate field;
  check(field.attachWithIME(), "attach refused");
  check(SDL_IsTextInputActive(), "attach did not start text input");
  check(field.notices == "willShow didShow ", "show notices:", field.notices);

  pushTextInput("h\xC3\xA9");      // "hé"
  pushTextInput("\xE2\x9C\x93!");  // a check mark and "!"
  pushKeyDown(SDLK_BACKSPACE);
  view->pollInputEvents();
  check(field.typed == "h\xC3\xA9\xE2\x9C\x93!<BS>", "typed:", field.typed);

  check(field.detachWithIME(), "detach refused");
  check(!SDL_IsTextInputActive(), "detach did not stop text input");
  check(field.notices == "willShow didShow willHide didHide ", "hide notices:", field.notices);
  pushTextInput("late");
  view->pollInputEvents();
  check(field.typed == "h\xC3\xA9\xE2\x9C\x93!<BS>", "text after detach:", field.typed);

  director->end();
  director->mainLoop();
  return 0;
}

// The director ends its view's window and context, so this runs in a process
// of its own.
TEST(TextInputTest, TypedUtf8ReachesTheAttachedDelegateAndDetachingStopsTextInput) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(typeIntoAttachedDelegate()), ::testing::ExitedWithCode(0), "");
}

}  // namespace text_input_test
