#pragma once
// kite::ui::Text: a widget showing one string through a Label. The font is a
// TrueType file when a file of the given name exists, else a system font
// name. The label is fitted to the widget's size lazily, before drawing, and
// can grow while pressed.
#include <cstdint>
#include <string>

#include "base/ObjectFactory.h"
#include "renderer/FontDefinition.h"
#include "ui/Widget.h"

namespace kite {

class Label;

namespace ui {

class Text : public Widget {
 public:
  enum class Type : int32_t { SYSTEM = 0, TTF = 1 };

  // A new autoreleased text with no string, or null when init fails.
  static Text* create();
  static Text* create(const std::string& text, const std::string& fontName, int fontSize);
  static Ref* createInstance();
  ~Text() override;

  virtual Size getAutoRenderSize();
  virtual bool init(const std::string& text, const std::string& fontName, int fontSize);
  bool init() override { return Widget::init(); }
  std::string getDescription() const override { return "Label"; }

  void setString(const std::string& text);
  const std::string& getString() const;
  // A file path selects TrueType; anything else is a system font name.
  void setFontName(const std::string& name);
  const std::string& getFontName() const { return _fontName; }
  void setFontSize(int size);
  int getFontSize() const { return _fontSize; }
  Type getType() const { return _type; }

  // A fixed text box; also the custom size unless the widget ignores it.
  void setTextAreaSize(const Size& size);
  const Size& getTextAreaSize() const;
  void setTextHorizontalAlignment(TextHAlignment alignment);
  TextHAlignment getTextHorizontalAlignment() const;
  void setTextVerticalAlignment(TextVAlignment alignment);
  TextVAlignment getTextVerticalAlignment() const;
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const;

  // Grow the label by a half while pressed.
  void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
  bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }

  void enableShadow(const Color4B& color, const Size& offset, int blurRadius);
  void enableOutline(const Color4B& color, int outlineSize);

  // Setters made between these fit the widget to its label once, at the
  // end, rather than at each: system-font text is measured or rendered once
  // for all of them (readers set a text this way). Pairs may nest.
  void beginLabelChanges() { ++_labelChanges; }
  void endLabelChanges();

  // Fits the label to the widget and renders it, inside the load, at the
  // size the first frame would.
  void prepareInLoad() override;

  Node* getVirtualRenderer() override;
  Size getVirtualRendererSize() const override;

 protected:
  Text() = default;

  void initRenderer() override;
  void onSizeChanged() override;
  void onPressStateChangedToNormal() override;
  void onPressStateChangedToPressed() override;
  void onPressStateChangedToDisabled() override {}
  void adaptRenderers() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

 private:
  // Fits the label to the content size (or its own size when ignored).
  void labelScaleChangedWithSize();
  // After anything that can change the label's size; later when changes
  // are open.
  void refitToLabel();

  static ObjectFactory::TInfo typeInfo;

  bool _touchScaleChangeEnabled = false;
  // The label's scales when not pressed, set by the fitting.
  float _normalScaleValueX = 1.0f;
  float _normalScaleValueY = 1.0f;
  std::string _fontName = "Thonburi";
  int _fontSize = 10;
  // Added to both normal scales while pressed.
  float _onSelectedScaleOffset = 0.5f;
  Label* _labelRenderer = nullptr;  // a protected child
  bool _labelRendererAdaptDirty = true;
  Type _type = Type::SYSTEM;
  int _labelChanges = 0;  // open beginLabelChanges
  bool _refitPending = false;
};

}  // namespace ui
}  // namespace kite
