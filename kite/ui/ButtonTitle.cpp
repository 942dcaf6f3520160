// Button: the title label, made on first use, and its font.
#include <algorithm>
#include <cctype>

#include "2d/Label.h"
#include "base/ktUtils.h"
#include "platform/FileUtils.h"
#include "ui/Button.h"

namespace kite {
namespace ui {

namespace {
constexpr int kButtonTitleZ = -1;
constexpr int kButtonTitleTag = -1;

// Takes the name by copy so lowering its case leaves the caller's string alone; the cast to
// unsigned char keeps std::tolower defined for bytes above 127. The match is anywhere in the name,
// so both "A.FNT" and "a.fnt.png" count as bitmap fonts.
bool namesBitmapFont(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.find(".fnt") != std::string::npos;
}
}  // namespace

// Every title setter calls this first, while the getters treat a missing label as no title, so a
// button that never had a title owns no label.
void Button::createTitleRendererIfNeeded() {
  if (_titleRenderer != nullptr) return;
  _titleRenderer = Label::create();
  _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
  addProtectedChild(_titleRenderer, kButtonTitleZ, kButtonTitleTag);
}

void Button::setTitleText(const std::string& text) {
  // Compared against getTitleText, which is empty with no label: setting "" on a button without a
  // title creates nothing.
  if (text == getTitleText()) return;
  createTitleRendererIfNeeded();
  _titleRenderer->setString(text);
  fitToTitle();
}

// While _titleChanges is above zero the refit is only noted, and endTitleChanges performs it once.
void Button::fitToTitle() {
  if (_titleChanges > 0) {
    _titleFitPending = true;
    return;
  }
  updateContentSize();
}

void Button::endTitleChanges() {
  // An end with the counter already at zero does nothing; with two nested batches the counter goes
  // 2, 1, 0 and only the last end refits, and only if one was asked for.
  if (_titleChanges == 0 || --_titleChanges > 0) return;
  if (_titleFitPending) {
    _titleFitPending = false;
    updateContentSize();
  }
}

std::string Button::getTitleText() const {
  return _titleRenderer != nullptr ? _titleRenderer->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color) {
  createTitleRendererIfNeeded();
  _titleRenderer->setTextColor(Color4B(color));
}

Color3B Button::getTitleColor() const {
  if (_titleRenderer == nullptr) return Color3B::WHITE;
  const Color4B& colour = _titleRenderer->getTextColor();
  return Color3B(colour.r, colour.g, colour.b);
}

void Button::setTitleFontSize(float size) {
  createTitleRendererIfNeeded();
  // Sizes come from files: saturated, where a plain conversion is undefined.
  _fontSize = utils::toIntSaturated(size);
  switch (_fontType) {
    case FontType::TTF: {
      TTFConfig config = _titleRenderer->getTTFConfig();
      config.fontSize = _fontSize;
      _titleRenderer->setTTFConfig(config);
      break;
    }
    case FontType::SYSTEM:
      _titleRenderer->setSystemFontSize(static_cast<float>(_fontSize));
      break;
    // The size is still stored in _fontSize above, so a later switch to a TTF or system font picks
    // it up; no refit happens here.
    case FontType::BMFONT:
      // A bitmap font has one size.
      return;
  }
  fitToTitle();
}

void Button::setTitleFontName(const std::string& fontName) {
  createTitleRendererIfNeeded();
  // An existing file is loaded as a font file; any other name is taken as a system font name.
  if (FileUtils::getInstance()->isFileExist(fontName)) {
    if (namesBitmapFont(fontName)) {
      _titleRenderer->setBMFontFilePath(fontName, Vec2::ZERO);
      _fontType = FontType::BMFONT;
    } else {
      TTFConfig config = _titleRenderer->getTTFConfig();
      config.fontFilePath = fontName;
      config.fontSize = _fontSize;
      _titleRenderer->setTTFConfig(config);
      _fontType = FontType::TTF;
    }
  } else {
    _titleRenderer->setSystemFontName(fontName);
    if (_fontType == FontType::TTF) _titleRenderer->requestSystemFontRefresh();
    _titleRenderer->setSystemFontSize(static_cast<float>(_fontSize));
    _fontType = FontType::SYSTEM;
  }
  fitToTitle();
}

std::string Button::getTitleFontName() const {
  if (_titleRenderer == nullptr) return std::string();
  switch (_fontType) {
    case FontType::TTF:
      return _titleRenderer->getTTFConfig().fontFilePath;
    case FontType::SYSTEM:
      return _titleRenderer->getSystemFontName();
    case FontType::BMFONT:
      break;
  }
  return _titleRenderer->getBMFontFilePath();
}

}  // namespace ui
}  // namespace kite
