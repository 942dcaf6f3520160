#pragma once
// kite::ui::Button: the push button. Three nine-slice images (normal,
// pressed, disabled), an optional title label made on first use, and a small
// zoom while pressed. The widget base runs the touch model and calls the
// press-state hooks; the button picks the image shown and fits each image to
// the content size lazily, before drawing.
#include <cstdint>
#include <string>

#include "base/ObjectFactory.h"
#include "ui/Widget.h"

namespace kite {

class Label;
class SpriteFrame;

namespace ui {

class Scale9Sprite;

class Button : public Widget {
 public:
  enum class FontType : int32_t { SYSTEM = 0, TTF = 1, BMFONT = 2 };

  // A new autoreleased button without images, or null when init fails.
  static Button* create();
  static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                        const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);
  static Ref* createInstance();
  ~Button() override;

  virtual void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return _scale9Enabled; }
  virtual bool init(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                    TextureResType texType);
  bool init() override { return Widget::init(); }
  // The normal image's natural size.
  virtual Size getNormalTextureSize() const { return _normalTextureSize; }
  // The larger, per dimension, of the title and the normal image.
  virtual Size getNormalSize() const;
  std::string getDescription() const override { return "Button"; }

  // --- Images (empty names are ignored) ------------------------------------
  void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                    TextureResType texType = TextureResType::LOCAL);
  void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
  void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
  void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);
  void loadTexturePressed(SpriteFrame* frame);
  void loadTextureDisabled(SpriteFrame* frame);

  // --- Cap insets: clamped to the texture, used with scale-9 on ------------
  void setCapInsets(const Rect& capInsets);
  void setCapInsetsNormalRenderer(const Rect& capInsets);
  const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }
  void setCapInsetsPressedRenderer(const Rect& capInsets);
  const Rect& getCapInsetsPressedRenderer() const { return _capInsetsPressed; }
  void setCapInsetsDisabledRenderer(const Rect& capInsets);
  const Rect& getCapInsetsDisabledRenderer() const { return _capInsetsDisabled; }

  // --- Press feedback ------------------------------------------------------
  // Zoom with actions when a pressed image exists.
  void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
  bool isPressedActionEnabled() const { return _pressedActionEnabled; }
  void setZoomScale(float scale) { _zoomScale = scale; }
  float getZoomScale() const { return _zoomScale; }

  // --- Title ---------------------------------------------------------------
  void setTitleText(const std::string& text);
  std::string getTitleText() const;
  void setTitleColor(const Color3B& color);
  Color3B getTitleColor() const;
  void setTitleFontSize(float size);
  float getTitleFontSize() const { return static_cast<float>(_fontSize); }
  // An existing ".fnt" file is a bitmap font, another existing file
  // TrueType, anything else a system font name.
  void setTitleFontName(const std::string& fontName);
  std::string getTitleFontName() const;
  FontType getTitleFontType() const { return _fontType; }
  // Title setters made between these fit the button to its title once, at
  // the end, rather than at each: a system-font title is measured or
  // rendered once for all of them (readers set a title this way). Inside a
  // load the title is rendered when the load prepares it. Pairs may nest.
  void beginTitleChanges() { ++_titleChanges; }
  void endTitleChanges();
  // Null until a title setter ran.
  Label* getTitleRenderer() const { return _titleRenderer; }

  Scale9Sprite* getRendererNormal() const { return _buttonNormalRenderer; }
  Scale9Sprite* getRendererClicked() const { return _buttonClickedRenderer; }
  Scale9Sprite* getRendererDisabled() const { return _buttonDisabledRenderer; }

  void ignoreContentAdaptWithSize(bool ignore) override;
  Node* getVirtualRenderer() override;
  Size getVirtualRendererSize() const override;

 protected:
  Button();

  void initRenderer() override;
  void onSizeChanged() override;
  void onPressStateChangedToNormal() override;
  void onPressStateChangedToPressed() override;
  void onPressStateChangedToDisabled() override;
  void adaptRenderers() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

 private:
  void setupNormalTexture();
  void setupPressedTexture();
  void setupDisabledTexture();
  // The bookkeeping after an image was loaded into the renderer.
  void setupImage(Scale9Sprite* renderer, Size* textureSize, bool* loaded, bool* adaptDirty);
  // Fits one renderer to the content size; the scales are null for the
  // disabled image, which keeps none.
  void fitRenderer(Scale9Sprite* renderer, const Size& textureSize, float* scaleX, float* scaleY);
  void updateContentSize();
  // After a title setter: updateContentSize, or later when changes are open.
  void fitToTitle();
  void createTitleRendererIfNeeded();
  // Hides or shows the three images.
  void showRenderers(bool normal, bool pressed, bool disabled);

  static ObjectFactory::TInfo typeInfo;

  Scale9Sprite* _buttonNormalRenderer = nullptr;    // protected children
  Scale9Sprite* _buttonClickedRenderer = nullptr;
  Scale9Sprite* _buttonDisabledRenderer = nullptr;
  Label* _titleRenderer = nullptr;
  // Added to the fitted scales while pressed.
  float _zoomScale = 0.1f;
  // The ignore-size setting to restore when scale-9 goes off.
  bool _prevIgnoreSize = true;
  bool _scale9Enabled = false;
  bool _pressedActionEnabled = false;
  Rect _capInsetsNormal;
  Rect _capInsetsPressed;
  Rect _capInsetsDisabled;
  Size _normalTextureSize;
  Size _pressedTextureSize;
  Size _disabledTextureSize;
  float _normalTextureScaleXInSize = 1.0f;
  float _normalTextureScaleYInSize = 1.0f;
  float _pressedTextureScaleXInSize = 1.0f;
  float _pressedTextureScaleYInSize = 1.0f;
  bool _normalTextureLoaded = false;
  bool _pressedTextureLoaded = false;
  bool _disabledTextureLoaded = false;
  bool _normalTextureAdaptDirty = true;
  bool _pressedTextureAdaptDirty = true;
  bool _disabledTextureAdaptDirty = true;
  int _fontSize = 10;
  FontType _fontType = FontType::SYSTEM;
  int _titleChanges = 0;  // open beginTitleChanges
  bool _titleFitPending = false;
};

}  // namespace ui
}  // namespace kite
