/*
 * Builds a char-map label in which each byte of the text becomes one quad of the node's texture
 * atlas. Each quad's texture coordinates come from a grid cell chosen by how far the byte is from
 * the first character. initWithString and setString both ask drawLetters first, so a text refused
 * inside a load changes nothing. applyString then grows the atlas if needed, stores the text,
 * rebuilds the quads through updateAtlasValues and sets the content size to one item width per
 * byte. updateColor rewrites only the colours of quads that are already laid out.
 */
#include "2d/LabelAtlas.h"

#include <algorithm>
#include <new>

#include "2d/QuadColor.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/StringUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace kite {
namespace label_atlas_detail {

// One quad a byte.
bool drawLetters(const std::string& text) {
  // Outside a load, every text is allowed. Inside one, the text's byte count is charged to the
  // LETTERS allowance.
  return !LoadAllowance::active() || LoadAllowance::drawRendered(LoadAllowance::Kind::LETTERS, text.size());
}

}  // namespace label_atlas_detail

LabelAtlas* LabelAtlas::create() {
  auto* label = new (std::nothrow) LabelAtlas();
  // nothrow new gives null when allocation fails, so autorelease runs only on a real object and
  // the caller gets null otherwise.
  if (label != nullptr) label->autorelease();
  return label;
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
  // Drawn before the quads for the text are allocated.
  if (!label_atlas_detail::drawLetters(text)) return false;
  // The text's byte count is passed as the atlas capacity.
  if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(text.size()))) return false;
  _mapStartChar = static_cast<char>(startCharMap);
  applyString(text);
  return true;
}

std::string LabelAtlas::getDescription() const {
  return StringUtils::format("<LabelAtlas | Tag = %d, Label = '%s'>", _tag, _string.c_str());
}

void LabelAtlas::setString(const std::string& text) {
  if (label_atlas_detail::drawLetters(text)) applyString(text);
}

void LabelAtlas::applyString(const std::string& text) {
  const ssize_t length = static_cast<ssize_t>(text.size());
  // The atlas only grows here. A shorter text keeps the larger atlas, and _quadsToDraw limits
  // drawing to the new length.
  if (_textureAtlas != nullptr && length > _textureAtlas->getTotalQuads()) _textureAtlas->resizeCapacity(length);
  _string = text;
  updateAtlasValues();
  // For example, 5 bytes with _itemWidth 16 and _itemHeight 24 give a content size of 80 by 24.
  setContentSize(Size(static_cast<float>(length * _itemWidth), static_cast<float>(_itemHeight)));
  _quadsToDraw = length;
}

void LabelAtlas::updateAtlasValues() {
  // With _itemsPerRow at 0, the row division below would divide by zero. With no atlas, there is
  // nothing to fill.
  if (_itemsPerRow == 0 || _textureAtlas == nullptr) return;
  const Texture2D* texture = _textureAtlas->getTexture();
  const float textureWide = static_cast<float>(texture->getPixelsWide());
  const float textureHigh = static_cast<float>(texture->getPixelsHigh());
  // Item sizes are scaled to the texture's pixels by the content scale factor unless that factor
  // is ignored.
  const float scale = _ignoreContentScaleFactor ? 1.0f : Director::getInstance()->getContentScaleFactor();
  const float itemWidthInPixels = _itemWidth * scale;
  const float itemHeightInPixels = _itemHeight * scale;

  // A failed resize leaves less room than the text: draw what fits.
  const ssize_t length = std::min<ssize_t>(static_cast<ssize_t>(_string.size()), _textureAtlas->getCapacity());
  V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
  const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
  const float width = static_cast<float>(_itemWidth);
  const float height = static_cast<float>(_itemHeight);

  for (ssize_t i = 0; i < length; ++i) {
    // Bytes below the first character wrap round to cells far down the grid.
    const unsigned char a = static_cast<unsigned char>(_string[i] - _mapStartChar);
    // For example, with 10 items per row, a byte 25 past the first character gives row 2, column
    // 5.
    const int row = a / _itemsPerRow;
    const int col = a - row * _itemsPerRow;

    // Coordinates are fractions of the texture. A 16-pixel cell in column 5 of a 256-pixel-wide
    // texture gives left 80/256 = 0.3125 and right 96/256 = 0.375.
    const float left = itemWidthInPixels * col / textureWide;
    const float top = itemHeightInPixels * row / textureHigh;
    const float right = left + itemWidthInPixels / textureWide;
    const float bottom = top + itemHeightInPixels / textureHigh;

    V3F_C4B_T2F_Quad& quad = quads[i];
    // Quad i spans x from i*width to (i+1)*width and y from 0 to height. The top vertices take the
    // lower v value.
    quad.tl.vertices = Vec3(width * i, height, 0.0f);
    quad.tl.texCoords = {left, top};
    quad.bl.vertices = Vec3(width * i, 0.0f, 0.0f);
    quad.bl.texCoords = {left, bottom};
    quad.tr.vertices = Vec3(width * (i + 1), height, 0.0f);
    quad.tr.texCoords = {right, top};
    quad.br.vertices = Vec3(width * (i + 1), 0.0f, 0.0f);
    quad.br.texCoords = {right, bottom};
    // The raw displayed colour and opacity are written here, whereas updateColor writes
    // quadColor's result, which also depends on _isOpacityModifyRGB.
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
  }
  // The total counts the quads in use, which is separate from capacity. It is raised to cover the
  // quads just filled and never lowered here.
  if (length > _textureAtlas->getTotalQuads()) {
    _textureAtlas->increaseTotalQuadsWith(length - _textureAtlas->getTotalQuads());
  }
}

void LabelAtlas::updateColor() {
  if (_textureAtlas == nullptr) return;
  const Color4B color = quadColor(_displayedColor, _displayedOpacity, _isOpacityModifyRGB);
  const ssize_t length = std::min<ssize_t>(static_cast<ssize_t>(_string.size()), _textureAtlas->getCapacity());
  V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
  for (ssize_t i = 0; i < length; ++i) {
    // A copy is edited and handed to updateQuad for index i.
    V3F_C4B_T2F_Quad quad = quads[i];
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = color;
    _textureAtlas->updateQuad(&quad, i);
  }
}

}  // namespace kite
