#pragma once
// kite::ui::Slider: a horizontal bar with a draggable ball setting a whole
// percent from 0 to 100. Bar and progress bar are nine-slice sprites; the
// ball is three sprites (normal, pressed, disabled) under one ball node.
// Only a touch on the ball starts a drag, and every move reports.
#include <cstdint>
#include <functional>
#include <string>

#include "base/ObjectFactory.h"
#include "ui/Widget.h"

namespace kite {

class Sprite;

namespace ui {

class Scale9Sprite;

class Slider : public Widget {
 public:
  enum class EventType : int32_t { ON_PERCENTAGE_CHANGED = 0 };
  using Callback = std::function<void(Ref*, EventType)>;
  // The legacy handler: target's member function taking (sender, event code).
  using LegacySelector = void (Ref::*)(Ref*, EventType);

  static Slider* create();
  static Ref* createInstance();
  ~Slider() override;

  std::string getDescription() const override { return "Slider"; }

  // Empty names are ignored.
  void loadBarTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
  void loadProgressBarTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
  void loadSlidBallTextureNormal(const std::string& normal, TextureResType type = TextureResType::LOCAL);
  void loadSlidBallTexturePressed(const std::string& pressed, TextureResType type = TextureResType::LOCAL);
  void loadSlidBallTextureDisabled(const std::string& disabled, TextureResType type = TextureResType::LOCAL);

  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return _scale9Enabled; }
  // Clamped against the renderer's current size.
  void setCapInsetsBarRenderer(const Rect& capInsets);
  const Rect& getCapInsetsBarRenderer() const { return _capInsetsBarRenderer; }
  void setCapInsetsProgressBarRenderer(const Rect& capInsets);
  const Rect& getCapInsetsProgressBarRenderer() const { return _capInsetsProgressBarRenderer; }

  // Clamped to 0..100; fires no event.
  void setPercent(int percent);
  int getPercent() const { return _percent; }
  // Replaces the previous listener.
  void addEventListener(const Callback& callback) { _eventCallback = callback; }

  bool hitTest(const Vec2& worldPoint) const override;
  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void ignoreContentAdaptWithSize(bool ignore) override;
  Node* getVirtualRenderer() override;
  Size getVirtualRendererSize() const override;

 protected:
  Slider();

  void onSizeChanged() override;
  void initRenderer() override;
  void onPressStateChangedToNormal() override;
  void onPressStateChangedToPressed() override;
  void onPressStateChangedToDisabled() override;
  void adaptRenderers() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

  void setupBarTexture();
  void setupProgressBarTexture();
  // The percent at a point in node space.
  int percentAt(const Vec2& nodePoint) const;
  // Legacy selector, slider callback, then the widget event callback.
  void percentChangedEvent();
  void barRendererScaleChangedWithSize();
  void progressBarRendererScaleChangedWithSize();

  Scale9Sprite* _barRenderer = nullptr;
  // Anchored at its left middle.
  Scale9Sprite* _progressBarRenderer = nullptr;
  Size _barTextureSize;
  Size _progressBarTextureSize;
  Sprite* _slidBallNormalRenderer = nullptr;
  Sprite* _slidBallPressedRenderer = nullptr;
  Sprite* _slidBallDisabledRenderer = nullptr;
  // Its x is the ball position.
  Node* _slidBallRenderer = nullptr;
  // 0 until the bar is first fitted.
  float _barLength = 0.0f;
  int _percent = 0;
  bool _scale9Enabled = false;
  // The ignore-size flag to restore when scale-9 goes off.
  bool _prevIgnoreSize = true;
  // Added to the ball scales while pressed without a pressed image.
  float _zoomScale = 0.1f;
  float _sliderBallNormalTextureScaleX = 1.0f;
  float _sliderBallNormalTextureScaleY = 1.0f;
  bool _isSliderBallPressedTextureLoaded = false;
  bool _isSliderBallDisabledTexturedLoaded = false;
  Rect _capInsetsBarRenderer;
  Rect _capInsetsProgressBarRenderer;

  Ref* _sliderEventListener = nullptr;
  LegacySelector _sliderEventSelector = nullptr;
  Callback _eventCallback;

  TextureResType _barTexType = TextureResType::LOCAL;
  TextureResType _progressBarTexType = TextureResType::LOCAL;
  TextureResType _ballNTexType = TextureResType::LOCAL;
  TextureResType _ballPTexType = TextureResType::LOCAL;
  TextureResType _ballDTexType = TextureResType::LOCAL;
  bool _barRendererAdaptDirty = true;
  bool _progressBarRendererDirty = true;

 private:
  static ObjectFactory::TInfo typeInfo;
};

}  // namespace ui
}  // namespace kite
