/*
 * Shows a string through one Label cut from a char-map image whose glyph cells share one size.
 * setProperty stores all its arguments, rebuilds the label and sizes the widget to it; both it and
 * onSizeChanged only mark the label dirty, and adaptRenderers then fits it to the content size
 * once per change. Clones rebuild from the stored arguments, not from the label.
 */
#include "ui/TextAtlas.h"

#include <new>

#include "2d/Label.h"
#include "base/Create.h"
#include "ui/TextLabelFit.h"

namespace kite {
namespace ui {

ObjectFactory::TInfo TextAtlas::typeInfo("TextAtlas", &TextAtlas::createInstance);

TextAtlas* TextAtlas::create() {
  return finishCreate(new (std::nothrow) TextAtlas(), [](TextAtlas* widget) { return widget->init(); });
}

Ref* TextAtlas::createInstance() { return create(); }

void TextAtlas::initRenderer() {
  _labelAtlasRenderer = Label::create();
  _labelAtlasRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
  addProtectedChild(_labelAtlasRenderer, -1, -1);
}

Node* TextAtlas::getVirtualRenderer() { return _labelAtlasRenderer; }

Size TextAtlas::getVirtualRendererSize() const { return _labelAtlasRenderer->getContentSize(); }

void TextAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap) {
  _stringValue = stringValue;
  _charMapFileName = charMapFile;
  _itemWidth = itemWidth;
  _itemHeight = itemHeight;
  _startCharMap = startCharMap;
  // The first byte as a signed char, as the char-map files were made.
  const int startChar = startCharMap.empty() ? 0 : static_cast<int>(static_cast<signed char>(startCharMap[0]));
  // The start code is signed, so a first byte of 0xC3 becomes -61 rather than 195.
  _labelAtlasRenderer->setCharMap(charMapFile, itemWidth, itemHeight, startChar);
  _labelAtlasRenderer->setString(stringValue);
  // The widget is sized to the rebuilt label before the label is marked for refitting.
  updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
  _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::onSizeChanged() {
  Widget::onSizeChanged();
  _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::adaptRenderers() {
  if (!_labelAtlasRendererAdaptDirty) return;
  labelAtlasScaleChangedWithSize();
  _labelAtlasRendererAdaptDirty = false;
}

void TextAtlas::labelAtlasScaleChangedWithSize() {
  fitTextLabelToWidget(_labelAtlasRenderer, _contentSize, _ignoreSize);
}

Widget* TextAtlas::createCloneInstance() { return create(); }

void TextAtlas::copySpecialProperties(Widget* model) {
  auto* atlas = dynamic_cast<TextAtlas*>(model);
  // A model of another type copies nothing; otherwise the clone loads the same char map anew.
  if (atlas == nullptr) return;
  setProperty(atlas->_stringValue, atlas->_charMapFileName, atlas->_itemWidth, atlas->_itemHeight,
              atlas->_startCharMap);
}

}  // namespace ui
}  // namespace kite
