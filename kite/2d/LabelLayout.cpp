// The label's rebuild: letter records, line and kerning counts, the layout
// run and the quads of every atlas page.
#include <algorithm>
#include <utility>
#include <vector>

#include "2d/Label.h"
#include "2d/LabelTextLayout.h"
#include "2d/MissingLetters.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace kite {
namespace label_layout_detail {

// Capacity of the batch node of each atlas page after the first.
constexpr ssize_t kPageCapacity = 29;

// Where a letter sprite stands: its anchor is the centre of the record.
Vec2 letterSpritePosition(const Label::LetterRecord& record) {
  return Vec2(record.position.x + record.size.width / 2.0f, record.position.y - record.size.height / 2.0f);
}

Rect letterRect(const FontLetterDefinition& definition) {
  return Rect(definition.U, definition.V, definition.width, definition.height);
}

}  // namespace label_layout_detail

void Label::updateContentIfDirty() const {
  if (!_contentDirty && !_systemFontDirty) return;
  auto* self = const_cast<Label*>(this);
  if (!LoadAllowance::refused()) takeOwedFont();
  // Inside a load, system-font text is rendered when the load prepares the
  // label, once every setter has run.
  if (LoadAllowance::active() && rendersSystemFont()) {
    self->measureSystemFontInLoad();
  } else {
    self->updateContent();
  }
}

void Label::prepareInLoad() {
  SpriteBatchNode::prepareInLoad();
  if (_contentDirty || _systemFontDirty) updateContent();
  // Rendered: a later load draws what it renders again.
  _loadPixels = 0;
}

void Label::measureSystemFontInLoad() {
  if (_sizeMeasured || _textRefused || LoadAllowance::refused()) return;
  refreshFontDefinition();
  int pixelsWide = 0;
  int pixelsHigh = 0;
  Size size = Size::ZERO;
  if (Texture2D::measureString(_utf8Text.c_str(), _fontDefinition, &pixelsWide, &pixelsHigh)) {
    if (!drawTextPixels(pixelsWide, pixelsHigh)) return;
    const float scale = Director::getInstance()->getContentScaleFactor();
    size = Size(static_cast<float>(pixelsWide) / scale, static_cast<float>(pixelsHigh) / scale);
  }
  setContentSize(size);
  _sizeMeasured = true;
}

bool Label::drawTextPixels(int pixelsWide, int pixelsHigh) {
  if (!LoadAllowance::active()) return true;
  uint64_t pixels = static_cast<uint64_t>(pixelsWide) * static_cast<uint64_t>(pixelsHigh);
  if (_shadowEnabled && !shadowSharesTextTexture()) pixels *= 2;
  if (pixels <= _loadPixels) return true;
  if (!LoadAllowance::draw(LoadAllowance::Kind::PIXELS, pixels - _loadPixels)) {
    _textRefused = true;
    return false;
  }
  _loadPixels = pixels;
  return true;
}

const Size& Label::getContentSize() const {
  updateContentIfDirty();
  return Node::getContentSize();
}

Rect Label::getBoundingBox() const {
  updateContentIfDirty();
  return Node::getBoundingBox();
}

void Label::updateContent() {
  // Nothing more of a refused load is built: its labels stay dirty, and
  // lay out when they are next asked, if ever. A label whose own pixels were
  // refused renders nothing, then or later.
  if (LoadAllowance::refused() || _textRefused) return;
  takeOwedFont();
  ++_contentUpdateCount;
  if (!LoadAllowance::active()) _loadPixels = 0;
  if (_systemFontDirty) {
    if (_fontAtlas != nullptr) {
      resetBatchNodes();
      releaseFontAtlas();
    }
    _systemFontDirty = false;
  }

  // The node's removal: these sprites hold no quad of the atlas.
  if (_textSprite != nullptr) {
    Node::removeChild(_textSprite, true);
    _textSprite = nullptr;
  }
  if (_shadowNode != nullptr) {
    Node::removeChild(_shadowNode, true);
    _shadowNode = nullptr;
  }

  if (_fontAtlas == nullptr) {
    createSpriteForSystemFont();
    if (_shadowEnabled) createShadowSpriteForSystemFont();
  } else {
    // Drops the line feeds an earlier layout inserted.
    if (_utf16TextWrapped) {
      // Its bad bytes and its length were named when it was set.
      std::u16string unwrapped;
      decodeLetters(_utf8Text, unwrapped);
      storeUTF16Text(std::move(unwrapped));
      _utf16TextWrapped = false;
    }
    computeLineCount();
    computeKernings(_utf16Text);
    alignText();
  }
  _contentDirty = false;
}

void Label::computeLineCount() {
  const size_t length = _utf16Text.length();
  if (length == 0) {
    _currNumLines = 0;
    return;
  }
  // A trailing line feed starts no line.
  int lines = 1;
  for (size_t i = 0; i + 1 < length; ++i) {
    if (_utf16Text[i] == u'\n') ++lines;
  }
  _currNumLines = lines;
}

bool Label::computeKernings(const std::u16string& text) {
  delete[] _horizontalKernings;
  _horizontalKernings = nullptr;
  if (_fontAtlas == nullptr || _fontAtlas->getFont() == nullptr) return false;
  int letterCount = 0;
  _horizontalKernings = _fontAtlas->getFont()->getHorizontalKerningForTextUTF16(text, letterCount);
  return _horizontalKernings != nullptr;
}

bool Label::recordLetter(const Vec2& position, const FontLetterDefinition& definition, int index) {
  if (static_cast<size_t>(index) >= _letters.size()) _letters.resize(static_cast<size_t>(index) + 1);
  LetterRecord& record = _letters[static_cast<size_t>(index)];
  record.definition = definition;
  record.position = position;
  record.size = Size(definition.width, definition.height);
  ++_letterCount;
  return definition.validDefinition;
}

bool Label::recordPlaceholder(int index) {
  if (static_cast<size_t>(index) >= _letters.size()) _letters.resize(static_cast<size_t>(index) + 1);
  _letters[static_cast<size_t>(index)].definition.validDefinition = false;
  ++_letterCount;
  return false;
}

void Label::nameMissingLetters(const MissingLetters& missing) {
  if (missing.empty() || _missingLettersNamed) return;
  _missingLettersNamed = true;
  log("Label: can't find letter definition in font file for letter: %s; not drawn (font: %s)",
      missing.describe().c_str(), fontDescription().c_str());
}

std::string Label::fontDescription() const {
  switch (_currentLabelType) {
    case LabelType::TTF:
      return _fontConfig.fontFilePath;
    case LabelType::BMFONT:
      return _bmFontPath;
    case LabelType::CHARMAP:
      return "a char map";
    case LabelType::STRING_TEXTURE:
      break;
  }
  return "a system font";
}

void Label::alignText() {
  if (_fontAtlas == nullptr || _utf16Text.empty()) {
    setContentSize(Size::ZERO);
    return;
  }
  _fontAtlas->prepareLetterDefinitions(_utf16Text);

  for (int page = static_cast<int>(_batchNodes.size()); page < _fontAtlas->getPageCount(); ++page) {
    SpriteBatchNode* batch =
        SpriteBatchNode::createWithTexture(_fontAtlas->getTexture(page), label_layout_detail::kPageCapacity);
    if (batch == nullptr) break;
    batch->setAnchorPoint(Vec2(0.0f, 1.0f));
    batch->setPosition(Vec2::ZERO);
    Node::addChild(batch, 0, -1);
    _batchNodes.push_back(batch);
  }

  LabelTextLayout::placeLetters(this);
  if (_maxLineWidth > 0.0f && _contentSize.width > _maxLineWidth && LabelTextLayout::wrapLines(this)) {
    LabelTextLayout::placeLetters(this);
  }
  if (_labelWidth > 0.0f || (_currNumLines > 1 && _hAlignment != TextHAlignment::LEFT)) {
    LabelTextLayout::alignLines(this);
  }

  // Letter sprites handed out by getLetter follow their letters; those past
  // the end of the text go.
  const int length = getStringLength();
  for (ssize_t i = 0; i < _children.size();) {
    Node* child = _children.at(i);
    const int tag = child->getTag();
    if (tag >= length) {
      child->removeFromParentAndCleanup(true);
      continue;
    }
    auto* letter = dynamic_cast<Sprite*>(child);
    if (tag >= 0 && letter != nullptr && static_cast<size_t>(tag) < _letters.size()) {
      const LetterRecord& record = _letters[static_cast<size_t>(tag)];
      const Rect rect = label_layout_detail::letterRect(record.definition);
      letter->setTextureRect(rect, false, rect.size);
      const size_t page = static_cast<size_t>(record.definition.textureID);
      if (page < _batchNodes.size()) letter->setBatchNode(_batchNodes[page]);
      letter->setPosition(label_layout_detail::letterSpritePosition(record));
    }
    ++i;
  }

  for (SpriteBatchNode* batch : _batchNodes) batch->getTextureAtlas()->removeAllQuads();
  reserveQuads();
  updateQuads();

  // A letter sprite draws through its letter's quad, whose index may have
  // moved with the text.
  for (Node* child : _children) {
    const int tag = child->getTag();
    auto* letter = dynamic_cast<Sprite*>(child);
    if (tag < 0 || tag >= _letterCount || letter == nullptr) continue;
    const LetterRecord& record = _letters[static_cast<size_t>(tag)];
    if (record.definition.validDefinition) letter->setAtlasIndex(record.atlasIndex);
  }
  updateColor();
}

void Label::reserveQuads() {
  // One resize of each page's atlas to the letters it shows: growing a
  // third at a time reallocated the quads and the GL buffers some thirty
  // times for a long text.
  std::vector<ssize_t> letters(_batchNodes.size(), 0);
  for (int i = 0; i < _letterCount; ++i) {
    const FontLetterDefinition& definition = _letters[static_cast<size_t>(i)].definition;
    const size_t page = static_cast<size_t>(definition.textureID);
    if (definition.validDefinition && page < letters.size()) ++letters[page];
  }
  for (size_t page = 0; page < letters.size(); ++page) {
    TextureAtlas* atlas = _batchNodes[page]->getTextureAtlas();
    const ssize_t wanted = std::min(letters[page], TextureAtlas::kMaxQuads);
    if (atlas->getCapacity() < wanted) atlas->resizeCapacity(wanted);
  }
}

void Label::updateQuads() {
  for (int i = 0; i < _letterCount; ++i) {
    LetterRecord& record = _letters[static_cast<size_t>(i)];
    if (!record.definition.validDefinition) continue;
    const size_t page = static_cast<size_t>(record.definition.textureID);
    if (page >= _batchNodes.size()) continue;
    SpriteBatchNode* batch = _batchNodes[page];
    // Texture coordinates are taken from the page the letter goes to.
    _reusedLetter->setBatchNode(batch);
    _reusedRect = label_layout_detail::letterRect(record.definition);
    _reusedLetter->setTextureRect(_reusedRect, false, _reusedRect.size);
    _reusedLetter->setPosition(record.position);
    record.atlasIndex = static_cast<int>(batch->getTextureAtlas()->getTotalQuads());
    batch->insertQuadFromSprite(_reusedLetter, record.atlasIndex);
  }
}

Sprite* Label::getLetter(int letterIndex) {
  if (_systemFontDirty || _currentLabelType == LabelType::STRING_TEXTURE) return nullptr;
  if (_contentDirty) updateContent();
  if (_textSprite != nullptr || letterIndex < 0 || letterIndex >= _letterCount) return nullptr;
  const LetterRecord& record = _letters[static_cast<size_t>(letterIndex)];
  if (!record.definition.validDefinition) return nullptr;
  const size_t page = static_cast<size_t>(record.definition.textureID);
  if (page >= _batchNodes.size()) return nullptr;

  // Letters of later pages live in their page's batch node.
  SpriteBatchNode* batch = _batchNodes[page];
  if (auto* existing = dynamic_cast<Sprite*>(batch->getChildByTag(letterIndex))) return existing;

  Sprite* letter = Sprite::createWithTexture(_fontAtlas->getTexture(static_cast<int>(page)),
                                             label_layout_detail::letterRect(record.definition), false);
  if (letter == nullptr) return nullptr;
  letter->setBatchNode(batch);
  letter->setPosition(label_layout_detail::letterSpritePosition(record));
  letter->setOpacity(_realOpacity);
  batch->addSpriteWithoutQuad(letter, record.atlasIndex, letterIndex);
  return letter;
}

}  // namespace kite
