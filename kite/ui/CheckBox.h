#pragma once
// kite::ui::CheckBox: a toggle drawn by five sprites stacked in one place
// (box, box while pressed, cross, disabled box, disabled cross). Every touch
// that began on it toggles it when it ends, wherever it ends, and reports
// the new state.
#include <cstdint>
#include <functional>
#include <string>

#include "base/ObjectFactory.h"
#include "ui/Widget.h"

namespace kite {

class Sprite;
class SpriteFrame;

namespace ui {

class CheckBox : public Widget {
 public:
  enum class EventType : int32_t { SELECTED = 0, UNSELECTED = 1 };
  using Callback = std::function<void(Ref*, EventType)>;
  // The legacy handler: target's member function taking (sender, event code).
  using LegacySelector = void (Ref::*)(Ref*, EventType);

  static CheckBox* create();
  static Ref* createInstance();
  ~CheckBox() override;

  std::string getDescription() const override { return "CheckBox"; }
  bool init() override;
  virtual bool init(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                    const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                    TextureResType texType = TextureResType::LOCAL);

  void loadTextures(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                    const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                    TextureResType texType = TextureResType::LOCAL);
  // Empty names are ignored; the box also sets the natural size.
  void loadTextureBackGround(const std::string& backGround, TextureResType type = TextureResType::LOCAL);
  void loadTextureBackGround(SpriteFrame* spriteFrame);
  void loadTextureBackGroundSelected(const std::string& backGroundSelected,
                                     TextureResType type = TextureResType::LOCAL);
  void loadTextureFrontCross(const std::string& cross, TextureResType type = TextureResType::LOCAL);
  void loadTextureBackGroundDisabled(const std::string& backGroundDisabled,
                                     TextureResType type = TextureResType::LOCAL);
  void loadTextureFrontCrossDisabled(const std::string& frontCrossDisabled,
                                     TextureResType type = TextureResType::LOCAL);

  // Fires no event.
  void setSelected(bool selected);
  bool isSelected() const { return _isSelected; }

  void onTouchEnded(Touch* touch, Event* event) override;
  Node* getVirtualRenderer() override;
  Size getVirtualRendererSize() const override;

 protected:
  CheckBox();

  void onSizeChanged() override;
  void initRenderer() override;
  void onPressStateChangedToNormal() override;
  void onPressStateChangedToPressed() override;
  void onPressStateChangedToDisabled() override;
  void adaptRenderers() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

  // Check-box callback, widget event callback, then the legacy selector;
  // the caller keeps the box alive.
  void dispatchSelectChangedEvent(bool selected);
  // Scales the sprite to the content size (or 1 with ignore size) and
  // centres it; a sprite without size keeps scale 1 and its place.
  void fitRenderer(Sprite* renderer, bool isBox);

  Sprite* _backGroundBoxRenderer = nullptr;
  Sprite* _backGroundSelectedBoxRenderer = nullptr;
  Sprite* _frontCrossRenderer = nullptr;
  Sprite* _backGroundBoxDisabledRenderer = nullptr;
  Sprite* _frontCrossDisabledRenderer = nullptr;
  // Cleared by init: a new check box starts unselected.
  bool _isSelected = true;

  Ref* _checkBoxEventListener = nullptr;
  LegacySelector _checkBoxEventSelector = nullptr;
  Callback _checkBoxEventCallback;

  bool _isBackgroundSelectedTextureLoaded = false;
  bool _isBackgroundDisabledTextureLoaded = false;
  bool _isFrontCrossDisabledTextureLoaded = false;
  TextureResType _backGroundTexType = TextureResType::LOCAL;
  TextureResType _backGroundSelectedTexType = TextureResType::LOCAL;
  TextureResType _frontCrossTexType = TextureResType::LOCAL;
  TextureResType _backGroundDisabledTexType = TextureResType::LOCAL;
  TextureResType _frontCrossDisabledTexType = TextureResType::LOCAL;

  // Added to the box and cross scales while pressed without a pressed image.
  float _zoomScale = 0.1f;
  float _backgroundTextureScaleX = 1.0f;
  float _backgroundTextureScaleY = 1.0f;

  bool _backGroundBoxRendererAdaptDirty = true;
  bool _backGroundSelectedBoxRendererAdaptDirty = true;
  bool _frontCrossRendererAdaptDirty = true;
  bool _backGroundBoxDisabledRendererAdaptDirty = true;
  bool _frontCrossDisabledRendererAdaptDirty = true;

 private:
  static ObjectFactory::TInfo typeInfo;
};

}  // namespace ui
}  // namespace kite
