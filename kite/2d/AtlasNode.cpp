/*
 * Draws a grid of same-size items cut from one texture, kept as quads of one texture atlas.
 * initWithTexture builds the atlas, then works out the blend function, opacity mode and how many
 * items fit per row and column; draw hands all quads to the renderer in one quad command. With
 * premultiplied textures, the colour as set is kept apart, and the node's colour is that colour
 * scaled by the displayed opacity.
 */
#include "2d/AtlasNode.h"

#include <new>

#include "base/Macros.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace kite {

AtlasNode* AtlasNode::create(Texture2D* texture, int itemWidth, int itemHeight, int itemsToRender) {
  auto* node = new (std::nothrow) AtlasNode();
  if (node != nullptr && node->initWithTexture(texture, itemWidth, itemHeight, itemsToRender)) {
    node->autorelease();
    return node;
  }
  // Deleted, not released: a node whose initialisation failed was never autoreleased.
  delete node;
  return nullptr;
}

AtlasNode::~AtlasNode() { KT_SAFE_RELEASE(_textureAtlas); }

bool AtlasNode::initWithTexture(Texture2D* texture, int itemWidth, int itemHeight, int itemsToRender) {
  _itemWidth = itemWidth;
  _itemHeight = itemHeight;
  _colorUnmodified = Color3B::WHITE;
  // Starting with the flag on makes the getColor inside setOpacityModifyRGB, reached through
  // updateBlendFunc, return the white just set rather than Node's colour.
  _isOpacityModifyRGB = true;
  _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

  KT_SAFE_RELEASE_NULL(_textureAtlas);
  _textureAtlas = new (std::nothrow) TextureAtlas();
  if (_textureAtlas == nullptr) return false;
  _textureAtlas->initWithTexture(texture, itemsToRender);

  // Runs only after the atlas exists, because getTexture reads the texture through it.
  updateBlendFunc();
  _isOpacityModifyRGB = texture != nullptr && texture->hasPremultipliedAlpha();
  calculateMaxItems();
  _quadsToDraw = itemsToRender;

  setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP"));
  return true;
}

void AtlasNode::updateAtlasValues() {}

Texture2D* AtlasNode::getTexture() const { return _textureAtlas != nullptr ? _textureAtlas->getTexture() : nullptr; }

void AtlasNode::setTexture(Texture2D* texture) {
  if (_textureAtlas != nullptr) _textureAtlas->setTexture(texture);
  updateBlendFunc();
  _isOpacityModifyRGB = texture != nullptr && texture->hasPremultipliedAlpha();
}

void AtlasNode::updateBlendFunc() {
  const Texture2D* texture = getTexture();
  if (texture != nullptr && texture->hasPremultipliedAlpha()) {
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setOpacityModifyRGB(true);
  } else {
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(false);
  }
}

void AtlasNode::calculateMaxItems() {
  const Texture2D* texture = getTexture();
  if (texture == nullptr || _itemWidth <= 0 || _itemHeight <= 0) {
    _itemsPerRow = _itemsPerColumn = 0;
    return;
  }
  const Size size = _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
  // Whole items only: a texture 100 points wide with 32-point items gives 3 per row.
  _itemsPerColumn = static_cast<int>(size.height / static_cast<float>(_itemHeight));
  _itemsPerRow = static_cast<int>(size.width / static_cast<float>(_itemWidth));
}

const Color3B& AtlasNode::getColor() const { return _isOpacityModifyRGB ? _colorUnmodified : Node::getColor(); }

void AtlasNode::setColor(const Color3B& color) {
  _colorUnmodified = color;
  Color3B tinted = color;
  if (_isOpacityModifyRGB) {
    // Unsigned maths keeps 255 * 255 in range; red 200 at opacity 128 becomes 200 * 128 / 255 =
    // 100.
    const unsigned opacity = _displayedOpacity;
    tinted.r = static_cast<GLubyte>(tinted.r * opacity / 255);
    tinted.g = static_cast<GLubyte>(tinted.g * opacity / 255);
    tinted.b = static_cast<GLubyte>(tinted.b * opacity / 255);
  }
  Node::setColor(tinted);
}

void AtlasNode::setOpacity(GLubyte opacity) {
  Node::setOpacity(opacity);
  // The tint follows the opacity.
  if (_isOpacityModifyRGB) setColor(_colorUnmodified);
}

void AtlasNode::setOpacityModifyRGB(bool value) {
  // The colour is read under the old mode and set again under the new one, so the colour as set
  // survives the switch.
  const Color3B color = getColor();
  _isOpacityModifyRGB = value;
  setColor(color);
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (_textureAtlas == nullptr) return;  // never initialised
  const Texture2D* texture = getTexture();
  // The command is a member set up again on every draw; a node without a texture draws with
  // texture name 0.
  _quadCommand.init(_globalZOrder, texture != nullptr ? texture->getName() : 0, getGLProgramState(), _blendFunc,
                    _textureAtlas->getQuads(), _quadsToDraw, transform, flags);
  if (renderer != nullptr) renderer->addCommand(&_quadCommand);
}

}  // namespace kite
