/*
 * Shows a string in a bitmap font through one Label. Font and text may come in either order:
 * setString always stores the text and hands it to the label but resizes the widget only once
 * setFntFile has run, and setFntFile resizes from whatever text the label already holds. Every
 * resize, and onSizeChanged, only marks the label dirty; adaptRenderers refits it once.
 */
#include "ui/TextBMFont.h"

#include <new>

#include "2d/Label.h"
#include "base/Create.h"
#include "ui/TextLabelFit.h"

namespace kite {
namespace ui {

ObjectFactory::TInfo TextBMFont::typeInfo("TextBMFont", &TextBMFont::createInstance);

TextBMFont* TextBMFont::create() {
  return finishCreate(new (std::nothrow) TextBMFont(), [](TextBMFont* widget) { return widget->init(); });
}

Ref* TextBMFont::createInstance() { return create(); }

void TextBMFont::initRenderer() {
  _labelBMFontRenderer = Label::create();
  addProtectedChild(_labelBMFontRenderer, -1, -1);
}

Node* TextBMFont::getVirtualRenderer() { return _labelBMFontRenderer; }

Size TextBMFont::getVirtualRendererSize() const { return _labelBMFontRenderer->getContentSize(); }

void TextBMFont::setFntFile(const std::string& file) {
  if (file.empty()) return;
  _fntFileName = file;
  // A font that fails to load leaves an empty label; the text is still kept.
  _labelBMFontRenderer->setBMFontFilePath(file, Vec2::ZERO);
  // Set even when loading fails, so later strings still resize the widget.
  _fntFileHasInit = true;
  updateContentSizeWithTextureSize(_labelBMFontRenderer->getContentSize());
  _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::setString(const std::string& text) {
  if (text == _labelBMFontRenderer->getString()) return;
  _stringValue = text;
  _labelBMFontRenderer->setString(text);
  // Without a font yet, the widget keeps its size.
  if (!_fntFileHasInit) return;
  updateContentSizeWithTextureSize(_labelBMFontRenderer->getContentSize());
  _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::onSizeChanged() {
  Widget::onSizeChanged();
  _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::adaptRenderers() {
  if (!_labelBMFontRendererAdaptDirty) return;
  labelBMFontScaleChangedWithSize();
  _labelBMFontRendererAdaptDirty = false;
}

void TextBMFont::labelBMFontScaleChangedWithSize() {
  fitTextLabelToWidget(_labelBMFontRenderer, _contentSize, _ignoreSize);
}

Widget* TextBMFont::createCloneInstance() { return create(); }

void TextBMFont::copySpecialProperties(Widget* model) {
  auto* text = dynamic_cast<TextBMFont*>(model);
  if (text == nullptr) return;
  // Font before text, so setString finds the font flag set and resizes the clone.
  setFntFile(text->_fntFileName);
  setString(text->_stringValue);
}

}  // namespace ui
}  // namespace kite
