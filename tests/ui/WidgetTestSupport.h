#pragma once
// Shared by the UI tests: a widget with a natural renderer size of its
// choosing that notes its press-state hooks, and helpers to put widgets into
// a running tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/NodeTestSupport.h"
#include "ui/Widget.h"

namespace widget_test_support {

class ProbeWidget : public kite::ui::Widget {
 public:
  static ProbeWidget* create(const kite::Size& naturalSize = kite::Size::ZERO) {
    auto* widget = new ProbeWidget(naturalSize);
    widget->init();
    widget->autorelease();
    return widget;
  }

  kite::Size getVirtualRendererSize() const override { return _naturalSize; }
  // As when the renderer's image changes.
  void setNaturalSize(const kite::Size& size) { _naturalSize = size; }

  // Press-state hooks called so far, in order.
  std::vector<std::string> hooks;

  ssize_t parameterCount() const { return _layoutParameterDictionary.size(); }
  bool hasTouchCallback() const { return static_cast<bool>(_touchEventCallback); }
  bool hasClickCallback() const { return static_cast<bool>(_clickEventCallback); }
  bool hasWidgetEventCallback() const { return static_cast<bool>(_widgetEventCallback); }

 protected:
  explicit ProbeWidget(const kite::Size& naturalSize) : _naturalSize(naturalSize) {}

  void onPressStateChangedToNormal() override { hooks.push_back("normal"); }
  void onPressStateChangedToPressed() override { hooks.push_back("pressed"); }
  void onPressStateChangedToDisabled() override { hooks.push_back("disabled"); }
  kite::ui::Widget* createCloneInstance() override { return create(_naturalSize); }

 private:
  kite::Size _naturalSize;
};

// A director for the test; roots entered with `enter` are exited at the end.
class WidgetFixture : public node_test_support::NodeFixture {
 public:
  void TearDown() override {
    for (kite::Node* root : _enteredRoots) {
      root->onExit();
      root->release();
    }
    _enteredRoots.clear();
    NodeFixture::TearDown();
  }

  // Runs the root (and whatever is added to it later).
  template <typename T>
  T* enter(T* root) {
    root->retain();
    root->onEnter();
    _enteredRoots.push_back(root);
    return root;
  }

  // A widget of the given size that does not follow a renderer.
  static kite::ui::Widget* sizedWidget(const kite::Size& size) {
    kite::ui::Widget* widget = kite::ui::Widget::create();
    widget->ignoreContentAdaptWithSize(false);
    widget->setContentSize(size);
    return widget;
  }

 private:
  std::vector<kite::Node*> _enteredRoots;
};

inline void expectVec2(const kite::Vec2& actual, float x, float y) {
  EXPECT_FLOAT_EQ(actual.x, x);
  EXPECT_FLOAT_EQ(actual.y, y);
}

inline void expectSize(const kite::Size& actual, float width, float height) {
  EXPECT_FLOAT_EQ(actual.width, width);
  EXPECT_FLOAT_EQ(actual.height, height);
}

}  // namespace widget_test_support
