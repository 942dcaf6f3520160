// The text field on a label: what the label shows (placeholder, text,
// bullets) and in which colour, UTF-8 backspace, the line feed that ends
// editing, the delegate's vetoes, and the keyboard it opens and closes.
#include "2d/TextFieldTTF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/IMEDispatcher.h"
#include "platform/GLViewTestSupport.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Renderer.h"

namespace text_field_ttf_test {

using kite::Color4B;
using kite::TextFieldTTF;

// kGrey is the colour an empty field reports before anything is set, and kWhite the text colour it
// reports once text is typed with no colour chosen.
const Color4B kGrey(127, 127, 127, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kRed(255, 0, 0, 255);

// Notes every question and vetoes those it is told to.
class RecordingDelegate : public kite::TextFieldDelegate {
 public:
  // Each override records its question and returns the matching veto flag, so returning true
  // refuses the step: a vetoed attach makes attachWithIME return false.
  bool onTextFieldAttachWithIME(TextFieldTTF*) override { return note("attach", vetoAttach); }
  bool onTextFieldDetachWithIME(TextFieldTTF*) override { return note("detach", vetoDetach); }
  // The inserted or deleted bytes go into the record, so a test can check exactly which UTF-8
  // sequence was passed, for example "delete é" for a two-byte character.
  bool onTextFieldInsertText(TextFieldTTF*, const char* text, size_t length) override {
    return note("insert " + std::string(text, length), vetoInsert);
  }
  bool onTextFieldDeleteBackward(TextFieldTTF*, const char* text, size_t length) override {
    return note("delete " + std::string(text, length), vetoDelete);
  }
  // Returning true here means the delegate takes over the drawing, and the field's content is then
  // not rebuilt in that visit.
  bool onVisit(TextFieldTTF*, kite::Renderer*, const kite::Mat4&, uint32_t) override { return note("visit", vetoVisit); }

  // Questions are kept in call order; tests compare the whole list or read only its last entry.
  std::vector<std::string> asked;
  bool vetoAttach = false;
  bool vetoDetach = false;
  bool vetoInsert = false;
  bool vetoDelete = false;
  bool vetoVisit = false;

 private:
  // Every question is recorded, vetoed or not, so the list shows what was asked rather than what
  // took effect.
  bool note(const std::string& question, bool veto) {
    asked.push_back(question);
    return veto;
  }
};

// A headless view that notes the keyboard state it is asked for.
class KeyboardStateView : public glview_test_support::HeadlessView {
 public:
  // Only the last requested state is kept, so tests see whether attach opened the keyboard and
  // detach or a line feed closed it.
  void setIMEKeyboardState(bool open) override { keyboardOpen = open; }
  bool keyboardOpen = false;
};

class TextFieldTTFTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The GL state cache is invalidated so that state cached by an earlier test does not carry
    // into this one.
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    kite::GL::invalidateStateCache();
    view = new KeyboardStateView();
    view->setFrameSize(100, 100);
    view->setDesignResolutionSize(100, 100, kite::ResolutionPolicy::SHOW_ALL);
    kite::Director::getInstance()->setOpenGLView(view);
    view->release();
    // The placeholder is "name", and the delegate is set before any attach so that every question
    // is recorded.
    field = TextFieldTTF::create("name", "DejaVu Sans", 16);
    field->setDelegate(&delegate);
  }

  void TearDown() override {
    // Autoreleased objects are freed first; end is then followed by one mainLoop pass, which gives
    // the director a frame in which to act on it.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::Director* director = kite::Director::getInstance();
    director->end();
    director->mainLoop();
    kite::GL::invalidateStateCache();
  }

  // What the label itself shows.
  std::string shown() const { return field->kite::Label::getString(); }
  // Text goes through the IME dispatcher, so it reaches the field only while the field is
  // attached.
  void type(const std::string& text) { kite::IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size()); }
  void backspace() { kite::IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }
  bool attached() const { return kite::IMEDispatcher::sharedDispatcher()->getAttachedDelegate() == field; }

  KeyboardStateView* view = nullptr;
  TextFieldTTF* field = nullptr;
  RecordingDelegate delegate;
};

TEST_F(TextFieldTTFTest, PlaceholderShowsInGreyUntilTextAndEachColourShowsOnlyWithItsText) {
  EXPECT_EQ(shown(), "name");
  EXPECT_EQ(field->getString(), "");
  EXPECT_EQ(field->getTextColor(), kGrey);
  EXPECT_EQ(field->getSystemFontName(), "DejaVu Sans");
  EXPECT_EQ(field->getSystemFontSize(), 16.0f);

  // The text colour waits for text; the placeholder colour for an empty field.
  field->setTextColor(kRed);
  // A text colour set on an empty field is kept, but it is not reported until the field holds
  // text.
  EXPECT_EQ(field->getTextColor(), kGrey);
  field->setString("Kite");
  EXPECT_EQ(shown(), "Kite");
  EXPECT_EQ(field->getTextColor(), kRed);
  field->setColorSpaceHolder(kite::Color3B(0, 0, 255));
  EXPECT_EQ(field->getTextColor(), kRed);
  EXPECT_EQ(field->getColorSpaceHolder(), Color4B(0, 0, 255, 255));
  field->setPlaceHolder("who?");
  EXPECT_EQ(shown(), "Kite");

  field->setString("");
  EXPECT_EQ(shown(), "who?");
  // Once the field is empty again, it reports the placeholder colour set while it held text.
  EXPECT_EQ(field->getTextColor(), Color4B(0, 0, 255, 255));
  field->setColorSpaceHolder(kGrey);
  EXPECT_EQ(field->getTextColor(), kGrey);
}

TEST_F(TextFieldTTFTest, TypedTextArrivesWhileAttachedAndBackspaceRemovesWholeCharacters) {
  // Typed before attaching, so the dispatcher has no delegate and the text is dropped.
  type("lost");
  EXPECT_EQ(field->getString(), "");

  ASSERT_TRUE(field->attachWithIME());
  EXPECT_TRUE(view->keyboardOpen);
  type("a\xC3\xA9");         // "aé"
  type("\xE4\xB8\xAD\xE6\x96\x87");  // "中文"
  EXPECT_EQ(field->getString(), "a\xC3\xA9\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(field->getContentText(), field->getString());
  // Characters are counted, not bytes: a, é, 中 and 文 make 4 characters from 9 bytes.
  EXPECT_EQ(field->getCharCount(), 4);
  EXPECT_EQ(field->getTextColor(), kWhite);

  // Each backspace removes one whole character: 文 (3 bytes), then 中 (3), then é (2), leaving "a".
  const std::vector<std::string> left = {"a\xC3\xA9\xE4\xB8\xAD", "a\xC3\xA9", "a"};
  for (const std::string& text : left) {
    backspace();
    EXPECT_EQ(field->getString(), text);
    EXPECT_EQ(shown(), text);
  }
  EXPECT_EQ(delegate.asked.back(), "delete \xC3\xA9");
  EXPECT_EQ(field->getCharCount(), 1);

  backspace();
  EXPECT_EQ(field->getString(), "");
  EXPECT_EQ(field->getCharCount(), 0);
  // An emptied field falls back to showing the placeholder, in grey.
  EXPECT_EQ(shown(), "name");
  EXPECT_EQ(field->getTextColor(), kGrey);
  backspace();  // nothing left: the delegate is not asked
  EXPECT_EQ(delegate.asked.back(), "delete a");

  EXPECT_TRUE(field->detachWithIME());
  EXPECT_FALSE(view->keyboardOpen);
}

TEST_F(TextFieldTTFTest, LineFeedEndsTheEditingAndDropsWhatFollows) {
  struct Case {
    const char* typed;
    const char* text;
    std::vector<std::string> asked;
  };
  // Text before the line feed is asked about on its own, then the line feed, then detach; "cd" is
  // never offered.
  const Case cases[] = {
      {"ab\ncd", "ab", {"insert ab", "insert \n", "detach"}},
      {"\n", "", {"insert \n", "detach"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each round resets the text and attaches again, because the previous round's line feed
    // detached the field.
    field->setString("");
    ASSERT_TRUE(field->attachWithIME());
    // Cleared after attaching so that only the questions raised by typing are compared.
    delegate.asked.clear();
    type(c.typed);
    EXPECT_EQ(field->getString(), c.text);
    EXPECT_EQ(delegate.asked, c.asked);
    EXPECT_FALSE(attached());
    EXPECT_FALSE(view->keyboardOpen);
  }
}

TEST_F(TextFieldTTFTest, DelegateVetoesEachStep) {
  delegate.vetoAttach = true;
  // When attach is vetoed, the keyboard is never opened.
  EXPECT_FALSE(field->attachWithIME());
  EXPECT_FALSE(attached());
  EXPECT_FALSE(view->keyboardOpen);
  delegate.vetoAttach = false;
  ASSERT_TRUE(field->attachWithIME());

  // A vetoed text is not inserted and its line feed is not acted on.
  delegate.vetoInsert = true;
  type("x\n");
  EXPECT_EQ(field->getString(), "");
  EXPECT_TRUE(attached());
  delegate.vetoInsert = false;

  type("xy");
  delegate.vetoDelete = true;
  // A vetoed backspace leaves both characters in place.
  backspace();
  EXPECT_EQ(field->getString(), "xy");

  delegate.vetoDetach = true;
  // A vetoed detach keeps the field attached and the keyboard open.
  EXPECT_FALSE(field->detachWithIME());
  EXPECT_TRUE(attached());
  EXPECT_TRUE(view->keyboardOpen);
  delegate.vetoDetach = false;
  EXPECT_TRUE(field->detachWithIME());
}

TEST_F(TextFieldTTFTest, DelegateMayTakeTheDrawingOver) {
  field->setString("Kite");
  kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
  delegate.vetoVisit = true;
  field->visit(renderer, kite::Mat4::IDENTITY, 0);
  // The content update count rises only in a visit the delegate did not take over.
  EXPECT_EQ(field->getContentUpdateCount(), 0u);
  delegate.vetoVisit = false;
  field->visit(renderer, kite::Mat4::IDENTITY, 0);
  EXPECT_EQ(field->getContentUpdateCount(), 1u);
  // Clearing the renderer ensures that nothing queued by these visits carries into later drawing.
  renderer->clear();
}

TEST_F(TextFieldTTFTest, SecureEntryShowsOneBulletPerCharacterAndKeepsTheText) {
  const std::string bullet = "\xE2\x80\xA2";
  field->setString("\xC3\xA9");  // "é", two bytes
  // Secure entry shows one bullet per character, not per byte, so the two-byte é shows a single
  // bullet.
  field->setSecureTextEntry(true);
  EXPECT_TRUE(field->isSecureTextEntry());
  EXPECT_EQ(shown(), bullet);
  EXPECT_EQ(field->getString(), "\xC3\xA9");

  // "ab中" is 5 bytes but 3 characters, so it shows 3 bullets while getString still returns the
  // real text.
  field->setString("ab\xE4\xB8\xAD");
  EXPECT_EQ(shown(), bullet + bullet + bullet);
  EXPECT_EQ(field->getString(), "ab\xE4\xB8\xAD");

  field->setSecureTextEntry(false);
  EXPECT_EQ(shown(), "ab\xE4\xB8\xAD");
}

}  // namespace text_field_ttf_test
