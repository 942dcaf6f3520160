// Label creation, font sources and the setters of text, box and alignment.
#include "2d/Label.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "base/StringUtils.h"
#include "renderer/TextureAtlas.h"

namespace kite {
namespace label_detail {

// Capacity of the label's own atlas when it first gets a font.
constexpr ssize_t kFirstPageCapacity = 30;
// A line names this many runs of bad bytes, and this many bytes of each.
constexpr size_t kRunsNamed = 4;
// A run longer than kBytesNamed shows its first kBytesNamed bytes and then its full length.
constexpr size_t kBytesNamed = 8;

// "ED A0 80 at byte 1, C0 at byte 9 and 2 runs more".
std::string describeRuns(const std::string& text, const std::vector<StringUtils::ByteRun>& runs) {
  std::string out;
  for (size_t r = 0; r < runs.size() && r < kRunsNamed; ++r) {
    if (r > 0) out += r + 1 == runs.size() ? " and " : ", ";
    for (size_t i = 0; i < runs[r].length && i < kBytesNamed; ++i) {
      // The cast to unsigned char keeps a byte above 0x7F from being sign-extended, so 0xED prints
      // as "ED" rather than as a full negative int.
      out += StringUtils::format(i == 0 ? "%02X" : " %02X", static_cast<unsigned char>(text[runs[r].offset + i]));
    }
    // For example, a run of 10 bytes prints its first 8 bytes and then " ... (10 bytes)".
    if (runs[r].length > kBytesNamed) out += StringUtils::format(" ... (%zu bytes)", runs[r].length);
    // The offset is the run's zero-based byte index into `text`, the same string whose bytes were
    // printed.
    out += StringUtils::format(" at byte %zu", runs[r].offset);
  }
  if (runs.size() > kRunsNamed) out += StringUtils::format(" and %zu runs more", runs.size() - kRunsNamed);
  return out;
}

}  // namespace label_detail

// Returns null if allocation fails. Otherwise the label is autoreleased, so the caller must retain
// it to keep it.
Label* Label::create() {
  auto* label = new (std::nothrow) Label();
  if (label == nullptr) return nullptr;
  label->autorelease();
  return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  // The label starts with no atlas, so it is a system-font label. Each setter below only marks it
  // dirty, and autorelease comes only once the label is fully set up.
  auto* label = new (std::nothrow) Label(nullptr, hAlignment, vAlignment);
  if (label == nullptr) return nullptr;
  label->setSystemFontName(font);
  label->setSystemFontSize(fontSize);
  label->setDimensions(dimensions.width, dimensions.height);
  label->setString(text);
  label->autorelease();
  return label;
}

Label::Label(FontAtlas* atlas, TextHAlignment hAlignment, TextVAlignment vAlignment, bool useDistanceField,
             bool useA8Shader)
    : _fontAtlas(atlas),
      _hAlignment(hAlignment),
      _vAlignment(vAlignment),
      _useDistanceField(useDistanceField),
      _useA8Shader(useA8Shader) {
  // reset() fills in the system-font defaults: Helvetica at 12, white text, no effects and page 0
  // as the only batch node.
  setAnchorPoint(Vec2(0.5f, 0.5f));
  reset();
  // The queued command draws with the transform and flag that were stored at draw time, not with
  // the values current when the command runs.
  _customCommand.func = [this] { onDraw(_drawTransform, _drawTransformUpdated); };

  // Acts only for a TrueType label whose own atlas is named by the event's user data. Removing the
  // children drops the page batch nodes and letter sprites that show the purged textures.
  _purgeTextureListener = EventListenerCustom::create(FontAtlas::CMD_PURGE_FONTATLAS, [this](EventCustom* event) {
    if (_fontAtlas == nullptr || _currentLabelType != LabelType::TTF || event->getUserData() != _fontAtlas) return;
    removeAllChildrenWithCleanup(true);
    resetBatchNodes();
    // The pointer stays: the reset event that follows names the same atlas.
    FontAtlasCache::releaseFontAtlas(_fontAtlas);
  });
  _eventDispatcher->addEventListenerWithSceneGraphPriority(_purgeTextureListener, this);

  _resetTextureListener = EventListenerCustom::create(FontAtlas::CMD_RESET_FONTATLAS, [this](EventCustom* event) {
    if (_fontAtlas == nullptr || _currentLabelType != LabelType::TTF || event->getUserData() != _fontAtlas) return;
    // The purge already released this reference. Clearing the pointer keeps setFontAtlas from
    // releasing it a second time.
    _fontAtlas = nullptr;
    // A copy, so the config that is passed in stays fixed while setTTFConfig writes _fontConfig or
    // resets it.
    const TTFConfig config = _fontConfig;
    setTTFConfig(config);
  });
  _eventDispatcher->addEventListenerWithSceneGraphPriority(_resetTextureListener, this);
}

Label::~Label() {
  delete[] _horizontalKernings;
  _horizontalKernings = nullptr;
  // The node's destructor removes the listeners of this target.
  releaseFontAtlas();
  // Balances the retain that setFontAtlas took when it created the template letter.
  KT_SAFE_RELEASE_NULL(_reusedLetter);
}

void Label::releaseFontAtlas() {
  // Clearing the pointer makes a second call do nothing. With no atlas, rendersSystemFont() is
  // true.
  if (_fontAtlas != nullptr) FontAtlasCache::releaseFontAtlas(_fontAtlas);
  _fontAtlas = nullptr;
}

void Label::resetBatchNodes() {
  // The entries are not retained, so clearing the list frees nothing. Entry [0] is always the
  // label itself.
  _batchNodes.clear();
  _batchNodes.push_back(this);
}

void Label::reset() {
  _fontConfig = TTFConfig();
  _fontOwed = false;
  _systemFontDirty = false;
  _systemFont = "Helvetica";
  _systemFontSize = 12.0f;
  resetBatchNodes();
  // Releasing the atlas turns the label back into a system-font label; _utf8Text and the decoded
  // text are kept.
  releaseFontAtlas();
  _currentLabelType = LabelType::STRING_TEXTURE;
  _currLabelEffect = LabelEffect::NORMAL;
  _shadowBlurRadius = 0;

  // Removes the page batch nodes, letter sprites and system-font sprites. The text and shadow
  // sprites are not retained, so their pointers are only cleared.
  removeAllChildrenWithCleanup(true);
  _textSprite = nullptr;
  _shadowNode = nullptr;
  KT_SAFE_RELEASE_NULL(_reusedLetter);

  _textColor = Color4B(255, 255, 255, 255);
  _textColorF = Color4F(1.0f, 1.0f, 1.0f, 1.0f);
  setColor(Color3B::WHITE);

  _shadowEnabled = false;
  _clipEnabled = false;
  _blendFuncDirty = false;
  _sizeMeasured = false;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
  if (!LoadAllowance::active()) return applyTTFConfig(ttfConfig);
  // A reader gives the font, then its size, then the outline: an atlas
  // built for each step would be built, drawn from the load and dropped.
  _fontConfig = ttfConfig;
  // The type and effect are set now so that letterPasses() counts the outline pass before any
  // atlas exists. For example, 10 letters drawn in 1 pass plus an outline config draws 10 more
  // letters here.
  _fontOwed = true;
  _systemFontDirty = false;
  _currentLabelType = LabelType::TTF;
  _currLabelEffect = ttfConfig.outlineSize > 0 ? LabelEffect::OUTLINE : LabelEffect::NORMAL;
  markContentDirty();
  drawAddedLetterPasses();
  return true;
}

void Label::takeOwedFont() const {
  if (!_fontOwed) return;
  // The method is const because const getters such as getFontAtlas call it. The flag is cleared
  // first, so a font skipped because of a system font is never taken later.
  auto* self = const_cast<Label*>(this);
  self->_fontOwed = false;
  // The system font set since replaces it, as it replaces a taken atlas.
  if (_systemFontDirty) return;
  const TTFConfig config = _fontConfig;
  self->applyTTFConfig(config);
}

bool Label::applyTTFConfig(const TTFConfig& ttfConfig) {
  _fontOwed = false;
  // The cache returns a new reference or null. On null, reset() leaves an empty system-font label.
  FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(ttfConfig);
  if (atlas == nullptr) {
    reset();
    return false;
  }
  _systemFontDirty = false;
  _currentLabelType = LabelType::TTF;
  // The type is TTF before this call, so setFontAtlas skips its own program choice and the
  // branches below choose it.
  setFontAtlas(atlas, ttfConfig.distanceFieldEnabled, true);
  _fontConfig = ttfConfig;

  if (_fontConfig.outlineSize <= 0) {
    _currLabelEffect = LabelEffect::NORMAL;
    updateShaderProgram();
    if (ttfConfig.distanceFieldEnabled) {
      // The distance-field atlas is rendered at 50 pixels. For example, a 25-pixel font at content
      // scale 2 gives (25 / 50) × 2 = 1.0. Node::setScale is called directly so that
      // Label::setScale does not multiply by _fontScale a second time.
      _fontScale =
          (static_cast<float>(_fontConfig.fontSize) / 50.0f) * Director::getInstance()->getContentScaleFactor();
      Node::setScale(_fontScale);
    }
  } else {
    // Outlines come from the glyph stroker, not from a distance field.
    _fontConfig.distanceFieldEnabled = false;
    _useDistanceField = false;
    _useA8Shader = false;
    _currLabelEffect = LabelEffect::OUTLINE;
    updateShaderProgram();
  }
  // Charges the letters of an outline pass that this config added, when inside a load.
  drawAddedLetterPasses();
  return true;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset) {
  // On failure the old _bmFontPath stays, but the label is reset to a system font.
  FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(bmfontFilePath, imageOffset);
  if (atlas == nullptr) {
    reset();
    return false;
  }
  _bmFontPath = bmfontFilePath;
  _currentLabelType = LabelType::BMFONT;
  setFontAtlas(atlas);
  drawAddedLetterPasses();
  return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
  // All three setCharMap forms end in useCharMapAtlas, which resets the label when the cache gives
  // no atlas.
  return useCharMapAtlas(FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap));
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
  return useCharMapAtlas(FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap));
}

bool Label::setCharMap(const std::string& plistFile) {
  return useCharMapAtlas(FontAtlasCache::getFontAtlasCharMap(plistFile));
}

bool Label::useCharMapAtlas(FontAtlas* atlas) {
  if (atlas == nullptr) {
    reset();
    return false;
  }
  _currentLabelType = LabelType::CHARMAP;
  setFontAtlas(atlas);
  drawAddedLetterPasses();
  return true;
}

void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader) {
  // Installing an atlas directly replaces any TrueType font still owed from a load.
  _fontOwed = false;
  if (atlas == _fontAtlas) {
    // The caller's new reference is one too many.
    FontAtlasCache::releaseFontAtlas(atlas);
    return;
  }
  releaseFontAtlas();
  _fontAtlas = atlas;

  // The label is the batch node of page 0. The first atlas initialises it with room for 30 quads,
  // and later atlases only swap the texture.
  Texture2D* page0 = _fontAtlas->getTexture(0);
  if (_textureAtlas != nullptr) {
    _textureAtlas->setTexture(page0);
  } else {
    SpriteBatchNode::initWithTexture(page0, label_detail::kFirstPageCapacity);
  }

  // The template letter is made and retained once. Its top-left anchor matches
  // LetterRecord::position, and it is rebound to this batch node on every call.
  if (_reusedLetter == nullptr) {
    _reusedLetter = Sprite::create();
    _reusedLetter->setOpacityModifyRGB(_isOpacityModifyRGB);
    _reusedLetter->retain();
    _reusedLetter->setAnchorPoint(Vec2(0.0f, 1.0f));
  }
  _reusedLetter->setBatchNode(this);

  _commonLineHeight = _fontAtlas->getLineHeight();
  markContentDirty();
  // Another font may lack other letters.
  _missingLettersNamed = false;

  // These flags are set before prepareGlyphsInsideLoad and updateShaderProgram, which read them.
  _useDistanceField = distanceFieldEnabled;
  _useA8Shader = useA8Shader;
  prepareGlyphsInsideLoad();
  // TrueType labels pick their program in setTTFConfig.
  if (_currentLabelType != LabelType::TTF) {
    _currLabelEffect = LabelEffect::NORMAL;
    updateShaderProgram();
  }
}

void Label::setSystemFontName(const std::string& systemFont) {
  if (systemFont == _systemFont) return;
  _systemFont = systemFont;
  markSystemFontDirty();
}

void Label::setSystemFontSize(float fontSize) {
  // An unchanged value returns early. A change marks the system font dirty, which makes
  // rendersSystemFont() true even while an atlas is held, and makes takeOwedFont drop an owed
  // TrueType font.
  if (fontSize == _systemFontSize) return;
  _systemFontSize = fontSize;
  markSystemFontDirty();
}

void Label::setString(const std::string& text) {
  if (text == _utf8Text) return;
  // Bytes that are not UTF-8 (an encoded surrogate, a cut sequence) are
  // left out, named in one line; the letters around them are drawn.
  std::u16string utf16;
  std::vector<StringUtils::ByteRun> dropped;
  const size_t letters = decodeLetters(text, utf16, &dropped);
  // Only the letters that are laid out are charged. With a shadow and a TrueType outline (3
  // passes), 100 letters draw 300 from the load.
  const size_t laidOut = std::min(letters, kMaxLetters);
  // Each letter becomes a letter record and a quad, drawn by every pass:
  // text set inside a load draws them from it, and a refused text leaves the
  // label as it was.
  const uint64_t passes = letterPasses();
  if (LoadAllowance::active() && !LoadAllowance::drawRendered(LoadAllowance::Kind::LETTERS, laidOut * passes)) {
    return;
  }
  if (!dropped.empty()) {
    log("Label: text of %zu bytes holds bytes that are not UTF-8, not drawn: %s", text.size(),
        label_detail::describeRuns(text, dropped).c_str());
  }
  if (letters > kMaxLetters) {
    log("Label: text of %zu letters is over the budget of %zu letters a label lays out; the last %zu are not drawn",
        letters, kMaxLetters, letters - kMaxLetters);
  }
  _utf8Text = text;
  markContentDirty();
  storeUTF16Text(std::move(utf16));
  // New text has no line feeds inserted by the layout yet.
  _utf16TextWrapped = false;
  _missingLettersNamed = false;
  // Records the passes charged here, so drawAddedLetterPasses charges only passes added later.
  _letterPassesDrawn = passes;
  prepareGlyphsInsideLoad();
}

size_t Label::decodeLetters(const std::string& text, std::u16string& out, std::vector<StringUtils::ByteRun>* dropped) {
  StringUtils::UTF8ToUTF16Lenient(text, out, dropped);
  // Past the budget the letters are only counted.
  size_t letters = 0;
  size_t cut = out.size();
  // `letters` counts code points, and nextCodePoint steps over one unit or over a surrogate pair.
  // `cut` is the unit index where letter kMaxLetters + 1 starts. For example, with all letters in
  // the BMP, a text of kMaxLetters + 3 letters is cut to kMaxLetters units and the function
  // returns kMaxLetters + 3.
  for (size_t unit = 0; unit < out.size(); ++letters) {
    if (letters == kMaxLetters) cut = unit;
    StringUtils::nextCodePoint(out, unit);
  }
  if (cut < out.size()) {
    out.resize(cut);
    // Frees the storage of a very long text once it has been cut.
    out.shrink_to_fit();
  }
  return letters;
}

void Label::storeUTF16Text(std::u16string text) {
  // The code points are taken before `text` is moved into _utf16Text.
  StringUtils::UTF16ToCodePoints(text, _textLetters);
  _utf16Text = std::move(text);
}

uint64_t Label::letterPasses() const {
  if (_currentLabelType == LabelType::STRING_TEXTURE) return 1;
  uint64_t passes = 1;
  if (_shadowEnabled) ++passes;
  // For example, a TrueType label with a shadow and an outline gives 3 passes, and a bitmap-font
  // label with a shadow gives 2.
  if (_currentLabelType == LabelType::TTF && _currLabelEffect == LabelEffect::OUTLINE) ++passes;
  return passes;
}

void Label::drawAddedLetterPasses() {
  const uint64_t passes = letterPasses();
  // Only a rise above the passes already charged is drawn, and _letterPassesDrawn never falls.
  // Going from 1 to 3 passes with 20 letters draws 40 letters, and dropping an effect and enabling
  // it again draws nothing.
  if (passes <= _letterPassesDrawn) return;
  if (LoadAllowance::active() && !_utf16Text.empty()) {
    LoadAllowance::drawRendered(LoadAllowance::Kind::LETTERS, _textLetters.size() * (passes - _letterPassesDrawn));
  }
  _letterPassesDrawn = passes;
}

void Label::prepareGlyphsInsideLoad() {
  // Nothing is rendered for an owed font, so checking here never builds an atlas that a later size
  // or outline would replace.
  if (!LoadAllowance::active() || LoadAllowance::refused() || _fontOwed || _fontAtlas == nullptr ||
      _utf16Text.empty()) {
    return;
  }
  _fontAtlas->prepareLetterDefinitions(_utf16Text);
}

void Label::setDimensions(float width, float height) {
  if (width == _labelWidth && height == _labelHeight) return;
  _labelWidth = width;
  _labelHeight = height;
  _labelDimensions = Size(width, height);
  // The box width also serves as the wrap width; a width of 0 leaves _maxLineWidth at 0.
  _maxLineWidth = width;
  markContentDirty();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
  if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
  _hAlignment = hAlignment;
  _vAlignment = vAlignment;
  markContentDirty();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
  if (breakWithoutSpace == _lineBreakWithoutSpaces) return;
  _lineBreakWithoutSpaces = breakWithoutSpace;
  markContentDirty();
}

std::string Label::getDescription() const {
  std::string utf8;
  // The description is built from the laid-out UTF-16 text, so it leaves out dropped bytes and
  // letters past kMaxLetters.
  StringUtils::UTF16ToUTF8(_utf16Text, utf8);
  return StringUtils::format("<Label | Tag = %d, Label = '%s'>", _tag, utf8.c_str());
}

// Distance-field labels draw a 50-pixel atlas scaled by the font scale; the
// scale callers see leaves it out.
void Label::setScale(float scale) { Node::setScale(_useDistanceField ? scale * _fontScale : scale); }

void Label::setScaleX(float scaleX) { Node::setScaleX(_useDistanceField ? scaleX * _fontScale : scaleX); }

void Label::setScaleY(float scaleY) { Node::setScaleY(_useDistanceField ? scaleY * _fontScale : scaleY); }

// This divides out the font scale that setScaleX multiplied in. With a font scale of 0.5,
// setScaleX(2) stores 1.0 and getScaleX returns 2.
float Label::getScaleX() const { return _useDistanceField ? _scaleX / _fontScale : _scaleX; }

float Label::getScaleY() const { return _useDistanceField ? _scaleY / _fontScale : _scaleY; }

void Label::addChild(Node*, int, int) {}

void Label::sortAllChildren() {}

}  // namespace kite
