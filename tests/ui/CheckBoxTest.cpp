// Check boxes: a fresh box is unselected, touches toggle it wherever they
// end and report in order, setSelected stays quiet, and the pressed and
// disabled looks.
#include <gtest/gtest.h>

#include <string>

#include "2d/Sprite.h"
#include "base/ObjectFactory.h"
#include "ui/BarWidgetTestSupport.h"
#include "ui/TouchPictureTestSupport.h"
#include "ui/CheckBox.h"

namespace check_box_test {

using touch_picture_test_support::Log;
using kite::Color4B;
using kite::Vec2;
using kite::ui::CheckBox;

// Logs the legacy selection handler's calls.
class LegacyTarget : public kite::Ref {
 public:
  // Points at a log it does not own and appends to it on each legacy selection call.
  explicit LegacyTarget(Log* log) : _log(log) {}
  // Matches CheckBox::LegacySelector once cast in the fixture. The event type is logged as its
  // integer, so the tests below read "legacy 0" after selecting and "legacy 1" after unselecting.
  void onSelection(kite::Ref*, CheckBox::EventType type) {
    _log->push_back("legacy " + std::to_string(static_cast<int>(type)));
  }

 private:
  Log* _log;
};

// Exposes the protected sprites and handler fields of CheckBox, so tests can read each renderer
// and install handlers directly.
class CheckBoxProbe : public CheckBox {
 public:
  // Mirrors a factory create: construct, init, then hand the object to the autorelease pool, so
  // tests never release it themselves.
  static CheckBoxProbe* create() {
    auto* box = new CheckBoxProbe();
    box->init();
    box->autorelease();
    return box;
  }
  // The loaders fill these only through cloning; the tests set them here.
  void setHandlers(const Callback& callback, kite::Ref* target, LegacySelector selector) {
    _checkBoxEventCallback = callback;
    _checkBoxEventListener = target;
    _checkBoxEventSelector = selector;
  }
  kite::Sprite* box() const { return _backGroundBoxRenderer; }
  kite::Sprite* selectedBox() const { return _backGroundSelectedBoxRenderer; }
  kite::Sprite* cross() const { return _frontCrossRenderer; }
  kite::Sprite* disabledBox() const { return _backGroundBoxDisabledRenderer; }
  kite::Sprite* disabledCross() const { return _frontCrossDisabledRenderer; }
  // Runs the renderer fitting at once instead of at the next draw, so scales and positions can be
  // checked straight away.
  void fit() { adaptRenderers(); }
};

class CheckBoxTest : public touch_picture_test_support::TouchPictureTest {
 protected:
  CheckBoxTest() : TouchPictureTest(100, 100) {}

  std::string image(const std::string& name) {
    // Every image is a 20 × 20 solid red square written into files; the returned string is passed
    // on as a texture name.
    return bar_widget_test_support::solidImage(files, name, 20, 20, Color4B(255, 0, 0, 255));
  }

  // A box with box and cross images, its lower-left corner at (10, 10),
  // logging every callback.
  CheckBoxProbe* addLoggingBox() {
    auto* box = CheckBoxProbe::create();
    // Only the box and the cross get images here; the other three names are empty, which the
    // pressed and disabled tests build on.
    box->loadTextures(image("box.png"), "", image("cross.png"), "", "");
    box->setAnchorPoint(Vec2::ZERO);
    // With anchor zero the box covers 10 to 30 on both axes, so (20, 20) and (22, 22) fall inside
    // and (80, 80) falls outside.
    box->setPosition(Vec2(10, 10));
    // Each listener logs under its own prefix, so the order of all the callback kinds can be
    // checked in one vector.
    box->addTouchEventListener(
        [this](kite::Ref*, kite::ui::Widget::TouchEventType type) { log.push_back("touch " + std::to_string(static_cast<int>(type))); });
    box->addClickEventListener([this](kite::Ref*) { log.push_back("click"); });
    box->addWidgetEventListener([this](kite::Ref*, int code) { log.push_back("widget " + std::to_string(code)); });
    box->setHandlers(
        [this](kite::Ref*, CheckBox::EventType type) { log.push_back("box " + std::to_string(static_cast<int>(type))); },
        &legacy, static_cast<CheckBox::LegacySelector>(&LegacyTarget::onSelection));
    scene->addChild(box);
    return box;
  }

  // Shares the fixture's log, so legacy entries interleave with the lambdas' entries in one
  // sequence.
  LegacyTarget legacy{&log};
};

TEST_F(CheckBoxTest, StartsUnselectedWithTheCrossHiddenAndSetSelectedStaysQuiet) {
  // The factory builds the box by class name, and touch is already on.
  auto* made = dynamic_cast<CheckBox*>(kite::ObjectFactory::getInstance()->createObject("CheckBox"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getDescription(), "CheckBox");
  EXPECT_TRUE(made->isTouchEnabled());

  CheckBoxProbe* box = addLoggingBox();
  EXPECT_FALSE(box->isSelected());
  EXPECT_FALSE(box->cross()->isVisible());
  // setSelected only flips the cross; the empty log below shows it fires none of the callbacks.
  box->setSelected(true);
  EXPECT_TRUE(box->cross()->isVisible());
  box->setSelected(false);
  EXPECT_FALSE(box->cross()->isVisible());
  EXPECT_TRUE(log.empty());
}

TEST_F(CheckBoxTest, EveryTouchTogglesWhereverItEndsAndReportsInOrder) {
  CheckBoxProbe* box = addLoggingBox();
  renderFrame();

  begin(20, 20);
  end(22, 22);
  EXPECT_TRUE(box->isSelected());
  EXPECT_TRUE(box->cross()->isVisible());
  // Began (0) and ended (2) come first, then the click, then selection event 0 through each
  // selection handler in turn: callback, widget event, legacy selector.
  EXPECT_EQ(log, (Log{"touch 0", "touch 2", "click", "box 0", "widget 0", "legacy 0"}));

  // Dragged off and released outside: cancelled, and still toggled.
  log.clear();
  begin(20, 20);
  move(80, 80);
  end(80, 80);
  EXPECT_FALSE(box->isSelected());
  EXPECT_FALSE(box->cross()->isVisible());
  // Moved (1) and cancelled (3) replace the ended touch and no click is logged, yet the box
  // unselects and reports event 1 to the same three handlers.
  EXPECT_EQ(log, (Log{"touch 0", "touch 1", "touch 3", "box 1", "widget 1", "legacy 1"}));

  // A touch that begins elsewhere is not the box's.
  log.clear();
  begin(80, 80);
  end(20, 20);
  EXPECT_FALSE(box->isSelected());
  EXPECT_TRUE(log.empty());
}

TEST_F(CheckBoxTest, PressingWithoutASelectedImageEnlargesBoxAndCross) {
  CheckBoxProbe* box = addLoggingBox();
  // Fitting before the press means any scale read during the press comes from pressing, not from a
  // pending fit.
  box->fit();
  renderFrame();
  begin(20, 20);
  EXPECT_FLOAT_EQ(box->box()->getScaleX(), 1.1f);
  EXPECT_FLOAT_EQ(box->cross()->getScaleY(), 1.1f);
  end(20, 20);
  EXPECT_FLOAT_EQ(box->box()->getScaleX(), 1.0f);

  // With one, the selected box stands in for the box instead.
  box->loadTextureBackGroundSelected(image("pressed.png"));
  // This press hides the box and shows the selected box, leaving the box's scale at 1.
  begin(20, 20);
  EXPECT_FLOAT_EQ(box->box()->getScaleX(), 1.0f);
  EXPECT_FALSE(box->box()->isVisible());
  EXPECT_TRUE(box->selectedBox()->isVisible());
  end(20, 20);
}

TEST_F(CheckBoxTest, DisabledLookNeedsBothDisabledImagesElseGoesGray) {
  struct Case {
    bool disabledBox;
    bool disabledCross;
    bool gray;
  } cases[] = {{false, false, true}, {true, false, true}, {false, true, true}, {true, true, false}};
  // Each case selects and then disables, so the disabled cross is what shows in every case, even
  // when its image name is empty.
  for (const Case& c : cases) {
    // The trace reads like "10": disabled box image given, disabled cross image not.
    SCOPED_TRACE(std::to_string(c.disabledBox) + std::to_string(c.disabledCross));
    auto* box = CheckBoxProbe::create();
    box->loadTextures(image("box.png"), "", image("cross.png"), c.disabledBox ? image("dbox.png") : "",
                      c.disabledCross ? image("dcross.png") : "");
    box->setSelected(true);
    box->setEnabled(false);
    // Gray means the normal box stays visible and is drawn with the gray program. Only with both
    // disabled images does the disabled box replace it.
    EXPECT_EQ(box->box()->getGLProgramState() == box->getGrayGLProgramState(), c.gray);
    EXPECT_EQ(box->box()->isVisible(), c.gray);
    EXPECT_EQ(box->disabledBox()->isVisible(), !c.gray);
    EXPECT_FALSE(box->cross()->isVisible());
    EXPECT_TRUE(box->disabledCross()->isVisible());

    // Enabling again restores the normal program and the normal box, and the cross reappears
    // because the box is still selected.
    box->setEnabled(true);
    EXPECT_EQ(box->box()->getGLProgramState(), box->getNormalGLProgramState());
    EXPECT_TRUE(box->box()->isVisible());
    EXPECT_FALSE(box->disabledBox()->isVisible());
    EXPECT_TRUE(box->cross()->isVisible());
  }
}

TEST_F(CheckBoxTest, FitsItsSpritesToACustomSize) {
  auto* box = CheckBoxProbe::create();
  box->loadTextures(image("box.png"), "", image("cross.png"), "", "");
  box->ignoreContentAdaptWithSize(false);
  // Content 40 × 10 against 20 × 20 images gives scale 40 / 20 = 2 across and 10 / 20 = 0.5 up,
  // with the cross centred at (20, 5).
  box->setContentSize(kite::Size(40, 10));
  box->fit();
  EXPECT_FLOAT_EQ(box->box()->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(box->cross()->getScaleY(), 0.5f);
  EXPECT_EQ(box->cross()->getPosition(), Vec2(20, 5));
  // An empty sprite keeps scale 1 and its place.
  EXPECT_FLOAT_EQ(box->disabledBox()->getScaleX(), 1.0f);
  EXPECT_EQ(box->disabledBox()->getPosition(), Vec2::ZERO);

  // The copy reports 20 × 20, the image size, not the 40 × 10 content size.
  auto* copy = dynamic_cast<CheckBox*>(box->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getVirtualRendererSize(), kite::Size(20, 20));
}

}  // namespace check_box_test
