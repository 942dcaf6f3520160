// The confirmation box and the sound settings popup on the pack's layouts,
// pressed through the view: which callback runs, the box's removal when a
// callback tears down its caller, the slider forwarding every percent, and
// the effects switch showing and flipping the stored setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/ScreenTestSupport.h"
#include "screens/PopConfirmLayer.h"
#include "screens/PopMusicLayer.h"
#include "screens/ScreenWidgets.h"
#include "2d/MenuItem.h"
#include "base/UserDefault.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace confirm_and_sound_popup_test {

using screen_widgets::find;

class ConfirmAndSoundPopupTest : public screen_test_support::ScreenTest {
 protected:
  // A caller layer in a running scene, holding a box past its entrance.
  PopConfirmLayer* openBox(const std::string& text) {
    caller = kite::Layer::create();
    show(caller);
    PopConfirmLayer* box = PopConfirmLayer::create(text);
    caller->addChild(box, 10000000);
    run(1.6);
    return box;
  }
  void press(PopConfirmLayer* box, const char* button) { tap(find(box->getRoot(), button)); }

  kite::Layer* caller = nullptr;
};

TEST_F(ConfirmAndSoundPopupTest, EachButtonCallsOnlyItsOwnCallbackWithTheBoxThenCloses) {
  struct Case {
    const char* text;
    const char* button;
    bool okSet;
    bool closeSet;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"是否离开游戏", "btn_ok", true, true, {"ok"}},
      {"是否离开游戏", "btn_close", true, true, {"close"}},
      // OK with only the close callback set calls nothing.
      {"金币不足", "btn_ok", false, true, {}},
      {"", "btn_close", false, true, {"close"}},
      {"", "btn_ok", true, false, {"ok"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " '" + c.text + "'");
    PopConfirmLayer* box = openBox(c.text);
    ASSERT_NE(box->getRoot(), nullptr);
    EXPECT_EQ(find<kite::ui::Text>(box->getRoot(), "text_info")->getString(), c.text);
    std::vector<std::string> calls;
    auto record = [&calls, box](const char* name) {
      return [&calls, box, name](kite::Ref* sender) {
        EXPECT_EQ(sender, box);
        // Called before the box leaves.
        EXPECT_NE(box->getParent(), nullptr);
        calls.push_back(name);
      };
    };
    if (c.okSet) box->okCallback = record("ok");
    if (c.closeSet) box->closeCallback = record("close");
    box->retain();
    press(box, c.button);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(caller->getChildrenCount(), 0u);
    box->release();
  }
}

TEST_F(ConfirmAndSoundPopupTest, TouchesBeginningOrMovingOnTheButtonsDoNotClose) {
  PopConfirmLayer* box = openBox("text");
  int calls = 0;
  box->okCallback = [&calls](kite::Ref*) { ++calls; };
  const kite::Vec2 ok = centreOf(find(box->getRoot(), "btn_ok"));
  touch(&kite::GLView::handleTouchesBegin, ok);
  touch(&kite::GLView::handleTouchesMove, ok + kite::Vec2(2, 0));
  EXPECT_EQ(box->getParent(), caller);
  // Dragged off the button and released there: cancelled.
  touch(&kite::GLView::handleTouchesMove, kite::Vec2(20, 20));
  touch(&kite::GLView::handleTouchesEnd, kite::Vec2(20, 20));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(box->getParent(), caller);
}

// The callback drops the caller, the box's parent and its only owner, and
// replaces the scene; the box still closes itself safely afterwards.
TEST_F(ConfirmAndSoundPopupTest, CallbackThatTearsDownItsCallerLeavesTheBoxSafe) {
  PopConfirmLayer* box = openBox("leave?");
  kite::Scene* next = kite::Scene::create();
  box->okCallback = [this, next](kite::Ref*) {
    caller->removeFromParentAndCleanup(true);
    caller = nullptr;
    kite::Director::getInstance()->replaceScene(next);
  };
  press(box, "btn_ok");
  frame(1.0 / 60);
  EXPECT_EQ(kite::Director::getInstance()->getRunningScene(), next);
}

TEST_F(ConfirmAndSoundPopupTest, SliderOpensAtTheVolumeAndForwardsEveryPercentOfADrag) {
  for (float volume : {1.0f, 0.25f, 0.4f}) {
    audio.musicVolume = volume;
    PopMusicLayer* popup = PopMusicLayer::create();
    auto* slider = find<kite::ui::Slider>(popup->getRoot(), "slider_music");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), static_cast<int>(volume * 100));
  }

  PopMusicLayer* popup = PopMusicLayer::create();
  show(popup);
  auto* slider = find<kite::ui::Slider>(popup->getRoot(), "slider_music");
  // In place on the first frame: no entrance.
  const kite::Vec2 placed = popup->getRoot()->getPosition();
  frame(0.5);
  EXPECT_EQ(popup->getRoot()->getPosition(), placed);

  // The drag starts on the ball, at the popup's 40 %, and ends at the right.
  const kite::Size size = slider->getContentSize();
  auto at = [slider, size](float percent) {
    return slider->convertToWorldSpace(kite::Vec2(size.width * percent / 100, size.height / 2));
  };
  touch(&kite::GLView::handleTouchesBegin, at(40.5f));
  const size_t before = audio.calls.size();
  std::vector<int> seen;
  for (float percent = 50.5f; percent < 100; percent += 10) {
    touch(&kite::GLView::handleTouchesMove, at(percent));
    seen.push_back(static_cast<int>(audio.musicVolume * 100 + 0.5f));
  }
  touch(&kite::GLView::handleTouchesMove, at(100));
  seen.push_back(static_cast<int>(audio.musicVolume * 100 + 0.5f));
  touch(&kite::GLView::handleTouchesEnd, at(100));
  EXPECT_EQ(seen, (std::vector<int>{50, 60, 70, 80, 90, 100}));
  EXPECT_EQ(slider->getPercent(), 100);
  EXPECT_EQ(audio.calls.size() - before, seen.size());
}

TEST_F(ConfirmAndSoundPopupTest, EffectsSwitchShowsTheStoredStateAndATapFlipsIt) {
  for (bool off : {true, false}) {
    SCOPED_TRACE(off ? "effects off" : "effects on");
    SoundBLL::getInstance()->setEffectOff(off);
    // Opened twice in a row, the switch shows the same state.
    for (int open = 0; open < 2; ++open) {
      PopMusicLayer* popup = PopMusicLayer::create();
      EXPECT_EQ(popup->getEffectToggle()->getSelectedIndex(), off ? 0u : 1u);
    }
    PopMusicLayer* popup = PopMusicLayer::create();
    show(popup);
    tap(popup->getEffectToggle());
    EXPECT_EQ(popup->getEffectToggle()->getSelectedIndex(), off ? 1u : 0u);
    EXPECT_EQ(SoundBLL::getInstance()->isEffectOff(), !off);
    // The choice is stored: a new read of the store agrees.
    SoundBLL::destroyInstance();
    kite::UserDefault::destroyInstance();
    EXPECT_EQ(SoundBLL::getInstance()->isEffectOff(), !off);
  }
}

TEST_F(ConfirmAndSoundPopupTest, CloseButtonRemovesTheSoundPopup) {
  kite::Layer* holder = kite::Layer::create();
  show(holder);
  PopMusicLayer* popup = PopMusicLayer::create();
  holder->addChild(popup, 10000000);
  frame(1.0 / 60);
  tap(find(popup->getRoot(), "btn_close"));
  EXPECT_EQ(holder->getChildrenCount(), 0u);
}

}  // namespace confirm_and_sound_popup_test
