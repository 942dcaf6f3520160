#pragma once
// A widget that shows a string in a bitmap font (a ".fnt" file) through one
// label. Given a custom size, it stretches the glyphs to fill it.
#include <string>

#include "base/ObjectFactory.h"
#include "ui/Widget.h"

namespace kite {
class Label;
namespace ui {

class TextBMFont : public Widget {
 public:
  static TextBMFont* create();
  static Ref* createInstance();

  ~TextBMFont() override = default;

  std::string getDescription() const override { return "TextBMFont"; }
  Node* getVirtualRenderer() override;
  Size getVirtualRendererSize() const override;

  // An empty name is ignored.
  void setFntFile(const std::string& file);
  // Nothing when the label already shows the text.
  void setString(const std::string& text);
  // The text last set, even when the font failed to load.
  const std::string& getString() const { return _stringValue; }

  static ObjectFactory::TInfo typeInfo;

 protected:
  TextBMFont() = default;

  void onSizeChanged() override;
  void initRenderer() override;
  void adaptRenderers() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

  void labelBMFontScaleChangedWithSize();

  Label* _labelBMFontRenderer = nullptr;
  bool _fntFileHasInit = false;
  std::string _fntFileName;
  std::string _stringValue;
  bool _labelBMFontRendererAdaptDirty = true;
};

}  // namespace ui
}  // namespace kite
