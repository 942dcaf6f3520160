// The text field widget: the keyboard taken by a touch on the field and
// given back by a touch elsewhere, typing through SDL events into the view
// and through the IME dispatcher, the maximum length in characters, the
// password mask, the events one frame later, cloning, and a picture of the
// placeholder and the typed text.
#include "ui/TextField.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "base/IMEDispatcher.h"
#include "base/ObjectFactory.h"
#include "platform/GLViewTestSupport.h"
#include "ui/TouchPictureTestSupport.h"

namespace text_field_test {

using kite::Color4B;
using kite::ui::TextField;
using kite::ui::UIKTTextField;
using touch_picture_test_support::Log;

const Color4B kGrey(127, 127, 127, 255);
const Color4B kRed(255, 0, 0, 255);

class TextFieldTest : public touch_picture_test_support::TouchPictureTest {
 protected:
  TextFieldTest() : TouchPictureTest(160, 80) {}

  // The keyboard is the SDL view's text input, so typed SDL events reach
  // the field only while it holds the keyboard.
  void SetUp() override {
    TouchPictureTest::SetUp();
    if (HasFatalFailure()) return;
    auto* keyboardView = new glview_test_support::KeyboardHeadlessView(kite_test::glContext());
    keyboardView->setFrameSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    keyboardView->setDesignResolutionSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight),
                                          kite::ResolutionPolicy::SHOW_ALL);
    kite::Director::getInstance()->setOpenGLView(keyboardView);
    keyboardView->release();
    kite::Director::getInstance()->setProjection(kite::Director::Projection::_2D);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  void TearDown() override {
    kite_test::glContext()->setIMEKeyboardState(false);
    TouchPictureTest::TearDown();
  }

  // A field centred at (80, 40) in DejaVu Sans 20, logging its events.
  TextField* addField() {
    TextField* field = TextField::create("hint", font_test_support::kDejaVuSans, 20);
    field->setPosition(kite::Vec2(80, 40));
    field->addWidgetEventListener([this](kite::Ref*, int code) { log.push_back(kEventNames[code]); });
    scene->addChild(field);
    return field;
  }

  static UIKTTextField* renderer(TextField* field) { return static_cast<UIKTTextField*>(field->getVirtualRenderer()); }
  // What the renderer's label itself shows.
  static std::string shown(TextField* field) { return renderer(field)->kite::Label::getString(); }
  static bool holdsKeyboard(TextField* field) {
    return kite::IMEDispatcher::sharedDispatcher()->getAttachedDelegate() == renderer(field);
  }

  void tap(float x, float y) {
    begin(x, y);
    end(x, y);
  }
  // One frame: the scheduler's update raises the pending events.
  void frame() { kite::Director::getInstance()->mainLoop(); }
  void typeThroughView(const char* utf8) {
    glview_test_support::pushTextInput(utf8);
    kite_test::glContext()->pollInputEvents();
  }
  void pressKey(SDL_Keycode key) {
    glview_test_support::pushKeyDown(key);
    kite_test::glContext()->pollInputEvents();
  }
  void typeThroughDispatcher(const std::string& text) {
    kite::IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size());
  }

  static constexpr const char* kEventNames[] = {"attach", "detach", "insert", "delete"};
};

TEST_F(TextFieldTest, NewFieldShowsTheDefaultPlaceholderInGrey) {
  auto* made = dynamic_cast<TextField*>(kite::ObjectFactory::getInstance()->createObject("TextField"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getDescription(), "TextField");
  EXPECT_TRUE(made->isTouchEnabled());
  EXPECT_EQ(made->getString(), "");
  EXPECT_EQ(made->getPlaceHolder(), "input words here");
  EXPECT_EQ(shown(made), "input words here");
  EXPECT_EQ(renderer(made)->getTextColor(), kGrey);
  EXPECT_EQ(renderer(made)->getSystemFontName(), "Thonburi");
  EXPECT_EQ(renderer(made)->getSystemFontSize(), 20.0f);
  EXPECT_EQ(made->getFontName(), "Thonburi");
  EXPECT_EQ(made->getFontSize(), 10);
  EXPECT_EQ(made->getFontType(), TextField::FontType::SYSTEM);

  TextField* field = addField();
  EXPECT_EQ(field->getFontType(), TextField::FontType::TTF);
  EXPECT_EQ(renderer(field)->getTTFConfig().fontSize, 20);
  EXPECT_EQ(shown(field), "hint");
  // The widget follows its renderer's size.
  EXPECT_GT(field->getContentSize().width, 0.0f);
  EXPECT_EQ(field->getContentSize().width, renderer(field)->getContentSize().width);
}

TEST_F(TextFieldTest, TouchOnTheFieldTakesTheKeyboardAndTouchElsewhereGivesItBack) {
  TextField* field = addField();
  frame();

  tap(80, 40);
  EXPECT_TRUE(holdsKeyboard(field));
  EXPECT_TRUE(SDL_IsTextInputActive());
  EXPECT_TRUE(log.empty());  // events wait for the next frame
  frame();
  EXPECT_EQ(log, (Log{"attach"}));

  tap(5, 5);
  EXPECT_FALSE(holdsKeyboard(field));
  EXPECT_FALSE(SDL_IsTextInputActive());
  frame();
  EXPECT_EQ(log, (Log{"attach", "detach"}));

  // Not holding the keyboard, a touch elsewhere asks nothing.
  tap(5, 5);
  frame();
  EXPECT_EQ(log, (Log{"attach", "detach"}));
}

TEST_F(TextFieldTest, TextTypedIntoTheViewEditsWholeCharactersAndReturnEndsTheEditing) {
  TextField* field = addField();
  frame();
  typeThroughView("lost");  // no field holds the keyboard
  tap(80, 40);
  frame();
  log.clear();

  typeThroughView("Kite ");
  typeThroughView("\xE4\xB8\xAD\xE6\x96\x87");  // "中文"
  EXPECT_EQ(field->getString(), "Kite \xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(shown(field), field->getString());
  const float typedWidth = field->getContentSize().width;
  frame();
  EXPECT_EQ(log, (Log{"insert"}));
  EXPECT_GT(field->getContentSize().width, 0.0f);

  pressKey(SDLK_BACKSPACE);
  pressKey(SDLK_BACKSPACE);
  EXPECT_EQ(field->getString(), "Kite ");
  frame();
  EXPECT_EQ(log, (Log{"insert", "delete"}));
  // Refitted before the event: the field has shrunk.
  EXPECT_LT(field->getContentSize().width, typedWidth);

  for (int i = 0; i < 5; ++i) pressKey(SDLK_BACKSPACE);
  EXPECT_EQ(field->getString(), "");
  EXPECT_EQ(shown(field), "hint");
  EXPECT_EQ(renderer(field)->getTextColor(), kGrey);

  typeThroughView("ok");
  pressKey(SDLK_RETURN);
  EXPECT_EQ(field->getString(), "ok");
  EXPECT_FALSE(holdsKeyboard(field));
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(TextFieldTest, LineFeedInTypedTextKeepsWhatCameBeforeAndDetaches) {
  struct Case {
    const char* typed;
    const char* text;
    Log events;
  };
  // A lone line feed inserts nothing, so no INSERT_TEXT follows.
  const Case cases[] = {
      {"ab\ncd", "ab", {"detach", "insert"}},
      {"\n", "", {"detach"}},
  };
  TextField* field = addField();
  frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    field->setString("");
    tap(80, 40);
    frame();
    log.clear();
    typeThroughDispatcher(c.typed);
    EXPECT_EQ(field->getString(), c.text);
    EXPECT_FALSE(holdsKeyboard(field));
    frame();
    EXPECT_EQ(log, c.events);
  }
}

TEST_F(TextFieldTest, MaximumLengthCountsCharacters) {
  TextField* field = addField();
  field->setMaxLengthEnabled(true);
  field->setMaxLength(5);
  frame();
  tap(80, 40);
  typeThroughDispatcher("abc");
  frame();
  log.clear();

  typeThroughDispatcher("\xE4\xB8\xAD\xE6\x96\x87" "de");  // "中文de": only two fit
  EXPECT_EQ(field->getString(), "abc\xE4\xB8\xAD\xE6\x96\x87");
  frame();
  EXPECT_EQ(log, (Log{"insert"}));

  typeThroughDispatcher("f");
  EXPECT_EQ(field->getString(), "abc\xE4\xB8\xAD\xE6\x96\x87");
  frame();
  EXPECT_EQ(log, (Log{"insert"}));

  // A shorter text is never cut; a lower maximum cuts the text at once.
  field->setString("xyz");
  EXPECT_EQ(field->getString(), "xyz");
  field->setMaxLength(2);
  EXPECT_EQ(field->getString(), "xy");
  field->setString("\xE4\xB8\xAD\xE6\x96\x87" "de");
  EXPECT_EQ(field->getString(), "\xE4\xB8\xAD\xE6\x96\x87");
}

TEST_F(TextFieldTest, PasswordShowsOneMaskUnitPerCharacterAndRefusesBadUnits) {
  TextField* field = addField();
  field->setPasswordEnabled(true);
  frame();
  tap(80, 40);
  typeThroughDispatcher("\xC3\xA9\xE4\xB8\xAD" "a");  // "é中a"
  EXPECT_EQ(shown(field), "***");
  EXPECT_EQ(field->getString(), "\xC3\xA9\xE4\xB8\xAD" "a");
  kite::IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
  EXPECT_EQ(shown(field), "**");

  // Two characters, a space and nothing keep the old unit; the widget keeps
  // what it was given.
  for (const char* refused : {"##", " ", ""}) {
    SCOPED_TRACE(refused);
    field->setPasswordStyleText(refused);
    EXPECT_EQ(renderer(field)->getPasswordStyleText(), "*");
    EXPECT_EQ(field->getPasswordStyleText(), refused);
    EXPECT_EQ(shown(field), "**");
  }
  field->setPasswordStyleText("#");
  EXPECT_EQ(shown(field), "##");
}

TEST_F(TextFieldTest, SetStringRaisesInsertOnlyInPasswordMode) {
  TextField* field = addField();
  frame();
  field->setString("plain");
  EXPECT_EQ(shown(field), "plain");
  frame();
  EXPECT_TRUE(log.empty());

  field->setPasswordEnabled(true);
  field->setString("secret");
  EXPECT_EQ(shown(field), "******");
  EXPECT_EQ(field->getString(), "secret");
  EXPECT_TRUE(log.empty());
  frame();
  EXPECT_EQ(log, (Log{"insert"}));
}

TEST_F(TextFieldTest, CloneCopiesTextFontLimitsMaskAndEventCallback) {
  TextField* field = addField();
  field->setMaxLengthEnabled(true);
  field->setMaxLength(4);
  field->setPasswordEnabled(true);
  field->setPasswordStyleText("#");
  frame();
  field->setString("abcdef");

  auto* copy = dynamic_cast<TextField*>(field->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getString(), "abcd");
  EXPECT_EQ(shown(copy), "####");
  EXPECT_EQ(copy->getPlaceHolder(), "hint");
  EXPECT_EQ(copy->getFontName(), font_test_support::kDejaVuSans);
  EXPECT_EQ(copy->getFontSize(), 20);
  EXPECT_EQ(copy->getMaxLength(), 4);
  EXPECT_TRUE(renderer(copy)->getInsertText());  // the model's pending insert
  scene->addChild(copy);
  log.clear();
  frame();
  EXPECT_EQ(log, (Log{"insert", "insert"}));
}

class TextFieldPictureTest : public TextFieldTest {};

// Black background: the placeholder's glyphs are grey, the typed ones red;
// the inside of a stroke shows the colour exactly, its edges blend.
TEST_F(TextFieldPictureTest, PlaceholderDrawsGreyAndTypedTextInItsColour) {
  TextField* field = addField();
  field->setFontSize(40);
  field->setPlaceHolder("HHHH");
  renderer(field)->setTextColor(kRed);
  auto countPixels = [this](bool (*looksLike)(const Color4B&)) {
    int count = 0;
    for (int y = 0; y < frameHeight; ++y) {
      for (int x = 0; x < frameWidth; ++x) count += looksLike(pixel(x, y)) ? 1 : 0;
    }
    return count;
  };
  auto exactGrey = [](const Color4B& c) { return std::abs(c.r - 127) <= 2 && c.g == c.r && c.b == c.r; };
  auto exactRed = [](const Color4B& c) { return c.r >= 253 && c.g <= 2 && c.b <= 2; };
  auto anyGrey = [](const Color4B& c) { return c.r > 8 && c.g == c.r && c.b == c.r; };
  auto anyRed = [](const Color4B& c) { return c.r > 8 && c.g == 0 && c.b == 0; };

  renderFrame();
  EXPECT_GT(countPixels(exactGrey), 100);
  EXPECT_EQ(countPixels(anyRed), 0);
  if (HasFailure()) saveFrame("text_field_placeholder");

  tap(80, 40);
  typeThroughView("HHHH");
  renderFrame();
  EXPECT_GT(countPixels(exactRed), 100);
  EXPECT_EQ(countPixels(anyGrey), 0);
  if (HasFailure()) saveFrame("text_field_typed");
}

}  // namespace text_field_test
