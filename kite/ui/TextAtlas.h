#pragma once
// A widget that shows a string from a char-map image, in which every glyph
// fills a cell of one size in character-code order from a start character.
// Given a custom size, it stretches the glyphs to fill it.
#include <string>

#include "base/ObjectFactory.h"
#include "ui/Widget.h"

namespace kite {
class Label;
namespace ui {

class TextAtlas : public Widget {
 public:
  static TextAtlas* create();
  static Ref* createInstance();

  ~TextAtlas() override = default;

  std::string getDescription() const override { return "TextAtlas"; }
  Node* getVirtualRenderer() override;
  Size getVirtualRendererSize() const override;

  // Rebuilds the label on every call. The first byte of startCharMap is the
  // character of the first cell (0 when empty).
  void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth, int itemHeight,
                   const std::string& startCharMap);

  static ObjectFactory::TInfo typeInfo;

 protected:
  TextAtlas() = default;

  void onSizeChanged() override;
  void initRenderer() override;
  void adaptRenderers() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

  void labelAtlasScaleChangedWithSize();

  Label* _labelAtlasRenderer = nullptr;
  std::string _stringValue;
  std::string _charMapFileName;
  int32_t _itemWidth = 0;
  int32_t _itemHeight = 0;
  std::string _startCharMap;
  bool _labelAtlasRendererAdaptDirty = true;
};

}  // namespace ui
}  // namespace kite
