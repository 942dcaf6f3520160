// Label visit and drawing: one custom command draws every atlas page (again
// for the shadow, twice for an outline); system-font labels show sprites of
// text rendered by the platform rasteriser.
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/ktUtils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace kite {

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  // An invisible or empty label skips the whole pass, children included. Layout is refreshed
  // before transforms are taken.
  if (!_visible || _utf8Text.empty()) return;
  if (_systemFontDirty || _contentDirty) updateContent();

  const uint32_t flags = processParentFlags(parentTransform, parentFlags);

  // This runs only when the shadow or the transform changed, and only for an unblurred shadow.
  // Shifting _position and marking both transforms dirty makes getNodeToParentTransform rebuild
  // with the offset. The position is then restored and the transforms marked dirty again, so the
  // next call rebuilds without the offset.
  if (_shadowEnabled && _shadowBlurRadius <= 0 && (_shadowDirty || (flags & FLAGS_DIRTY_MASK) != 0)) {
    // The shadow draws with the label's transform moved by the offset.
    _position.x += _shadowOffset.width;
    _position.y += _shadowOffset.height;
    _transformDirty = _inverseDirty = true;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &_shadowTransform);
    _position.x -= _shadowOffset.width;
    _position.y -= _shadowOffset.height;
    _transformDirty = _inverseDirty = true;
    _shadowDirty = false;
  }

  // A system-font label draws through its sprites and skips the camera check. A quad label that
  // the visiting camera cannot see stops here.
  if (_textSprite == nullptr && !isVisitableByVisitingCamera()) return;
  // While the children or draw run, the modelview stack holds this label's transform. The pop at
  // the end pairs with this push.
  _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
  if (_textSprite != nullptr) {
    // The shadow sprite visits first, so the text sprite draws over it.
    if (_shadowNode != nullptr) _shadowNode->visit(renderer, _modelViewTransform, flags);
    _textSprite->visit(renderer, _modelViewTransform, flags);
  } else {
    draw(renderer, _modelViewTransform, flags);
  }
  _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  // Visibility is rechecked only when the transform changed. Otherwise the last result stands.
  if ((flags & FLAGS_TRANSFORM_DIRTY) != 0) _insideBounds = renderer->checkVisibility(transform, _contentSize);
  if (!_insideBounds) return;
  _customCommand.init(_globalZOrder, transform, flags);
  // The command's function reads these copies when the renderer runs it.
  _drawTransform = transform;
  _drawTransformUpdated = (flags & FLAGS_TRANSFORM_DIRTY) != 0;
  renderer->addCommand(&_customCommand);
}

void Label::drawAllQuads() {
  for (SpriteBatchNode* batch : _batchNodes) batch->getTextureAtlas()->drawQuads();
}

void Label::setUniformColor(GLint location, const Color4F& color) {
  getGLProgram()->setUniformLocationWith4f(location, color.r, color.g, color.b, color.a);
}

void Label::onDraw(const Mat4& transform, bool /*transformUpdated*/) {
  if (_textureAtlas == nullptr) return;
  // A single page with no quads has nothing to draw. With several pages, this check is skipped.
  if (_batchNodes.size() == 1 && _textureAtlas->getTotalQuads() == 0) return;
  GLProgram* program = getGLProgram();
  if (program == nullptr) return;

  program->use();
  GL::blendFunc(_blendFunc.src, _blendFunc.dst);

  if (_shadowEnabled) {
    // TTF letters take their colour from uniforms, so the shadow pass only swaps the uniform
    // colours. The real colours are set again before the main pass.
    if (_currentLabelType == LabelType::TTF) {
      setUniformColor(_uniformTextColor, _shadowColor4F);
      if (_currLabelEffect == LabelEffect::OUTLINE || _currLabelEffect == LabelEffect::GLOW) {
        setUniformColor(_uniformEffectColor, _shadowColor4F);
      }
      program->setUniformsForBuiltins(_shadowTransform);
      for (Node* child : _children) child->updateTransform();
      drawAllQuads();
    } else {
      // Bitmap and char-map letters take their colour from the quads.
      const Color3B keptColor = _realColor;
      const GLubyte keptOpacity = _displayedOpacity;
      _displayedOpacity = _shadowOpacity;
      setColor(_shadowColor3B);
      program->setUniformsForBuiltins(_shadowTransform);
      for (Node* child : _children) child->updateTransform();
      drawAllQuads();
      _displayedOpacity = keptOpacity;
      setColor(keptColor);
    }
  }

  program->setUniformsForBuiltins(transform);
  for (Node* child : _children) child->updateTransform();

  // Bitmap and char-map letters need no colour uniforms, so they take one pass.
  if (_currentLabelType != LabelType::TTF) {
    drawAllQuads();
    return;
  }
  switch (_currLabelEffect) {
    case LabelEffect::NORMAL:
      setUniformColor(_uniformTextColor, _textColorF);
      drawAllQuads();
      break;
    case LabelEffect::GLOW:
      setUniformColor(_uniformEffectColor, _effectColorF);
      setUniformColor(_uniformTextColor, _textColorF);
      drawAllQuads();
      break;
    case LabelEffect::OUTLINE:
      // The outline pass, then the letters over it: the same quads with the
      // outline's alpha at 0.
      setUniformColor(_uniformTextColor, _textColorF);
      setUniformColor(_uniformEffectColor, _effectColorF);
      drawAllQuads();
      setUniformColor(_uniformEffectColor, Color4F(_effectColorF.r, _effectColorF.g, _effectColorF.b, 0.0f));
      drawAllQuads();
      break;
    default:
      drawAllQuads();
      break;
  }
}

void Label::refreshFontDefinition() {
  // In compatibility mode, the definition given to setFontDefinition is kept as it was.
  if (_compatibleMode) return;
  _fontDefinition._fontName = _systemFont;
  // The float size is converted to an int with saturation.
  _fontDefinition._fontSize = utils::toIntSaturated(_systemFontSize);
  _fontDefinition._alignment = _hAlignment;
  _fontDefinition._vertAlignment = _vAlignment;
  _fontDefinition._dimensions = Size(_labelWidth, _labelHeight);
  _fontDefinition._fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
  _fontDefinition._fontAlpha = _textColor.a;
  // The rendered text never carries a shadow, because the label draws the shadow as a second
  // sprite.
  _fontDefinition._shadow._shadowEnabled = false;
  // A stroke is rendered only for an outline with a positive size.
  if (_currLabelEffect == LabelEffect::OUTLINE && _outlineSize > 0) {
    _fontDefinition._stroke._strokeEnabled = true;
    _fontDefinition._stroke._strokeSize = static_cast<float>(_outlineSize);
    _fontDefinition._stroke._strokeColor = Color3B(_effectColor.r, _effectColor.g, _effectColor.b);
    _fontDefinition._stroke._strokeAlpha = _effectColor.a;
  } else {
    _fontDefinition._stroke._strokeEnabled = false;
  }
}

bool Label::shadowSharesTextTexture() const {
  // The shadow can reuse the text texture only when that texture has no stroke and its fill colour
  // and alpha already equal the shadow's. In that case, drawTextPixels counts the pixels once
  // instead of twice.
  return !_fontDefinition._stroke._strokeEnabled && _fontDefinition._fontFillColor == _shadowColor3B &&
         _fontDefinition._fontAlpha == _shadowOpacity;
}

void Label::createSpriteForSystemFont() {
  _currentLabelType = LabelType::STRING_TEXTURE;
  refreshFontDefinition();

  auto* texture = new Texture2D();
  // The callback lets the texture ask drawTextPixels about its pixel size. A refusal makes
  // initWithString fail.
  const auto admit = [this](int pixelsWide, int pixelsHigh) { return drawTextPixels(pixelsWide, pixelsHigh); };
  if (!texture->initWithString(_utf8Text.c_str(), _fontDefinition, admit)) {
    // Nothing to show: no text, no font could render it, or its load
    // refused the pixels.
    texture->release();
    setContentSize(Size::ZERO);
    return;
  }
  _textSprite = Sprite::createWithTexture(texture);
  // The local reference from new is released once the sprite is created or has failed to be.
  texture->release();
  if (_textSprite == nullptr) return;
  _textSprite->setCameraMask(getCameraMask());
  // With a zero anchor, the sprite's origin is the label's origin.
  _textSprite->setAnchorPoint(Vec2::ZERO);
  setContentSize(_textSprite->getContentSize());
  // The blend function is applied only after setBlendFunc has been called.
  if (_blendFuncDirty) _textSprite->setBlendFunc(_blendFunc);
  // Tag -1 is never at or past the text length, so alignText's removal of letter tags leaves this
  // sprite alone.
  Node::addChild(_textSprite, 0, -1);
  // The new sprite gets the label's current displayed colour and opacity.
  _textSprite->updateDisplayedColor(_displayedColor);
  _textSprite->updateDisplayedOpacity(_displayedOpacity);
}

void Label::createShadowSpriteForSystemFont() {
  if (_textSprite == nullptr) return;
  if (shadowSharesTextTexture()) {
    _shadowNode = Sprite::createWithTexture(_textSprite->getTexture());
  } else {
    // Only the fill colour and alpha differ from the text's definition, so stroke, size and
    // alignment match the text sprite.
    FontDefinition shadowDefinition = _fontDefinition;
    shadowDefinition._fontFillColor = _shadowColor3B;
    shadowDefinition._fontAlpha = _shadowOpacity;
    auto* texture = new Texture2D();
    const auto admit = [this](int pixelsWide, int pixelsHigh) { return drawTextPixels(pixelsWide, pixelsHigh); };
    if (texture->initWithString(_utf8Text.c_str(), shadowDefinition, admit)) {
      _shadowNode = Sprite::createWithTexture(texture);
    }
    texture->release();
  }
  if (_shadowNode == nullptr) return;

  if (_blendFuncDirty) _shadowNode->setBlendFunc(_blendFunc);
  _shadowNode->setCameraMask(getCameraMask());
  _shadowNode->setAnchorPoint(Vec2::ZERO);
  // The offset is the value enableShadow stored, already multiplied by the content scale factor.
  _shadowNode->setPosition(_shadowOffset.width, _shadowOffset.height);
  Node::addChild(_shadowNode, 0, -1);
  _shadowNode->updateDisplayedColor(_displayedColor);
  _shadowNode->updateDisplayedOpacity(_displayedOpacity);
}

}  // namespace kite
