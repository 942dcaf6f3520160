// Label effects (shadow, outline, glow), the program of each effect, and the
// colours written into the letter quads.
#include "2d/Label.h"
#include "2d/QuadColor.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureAtlas.h"

namespace kite {
namespace label_effects_detail {

Color4F toFloats(const Color4B& color) {
  // For example, 255 maps to 1.0 and 128 to about 0.502.
  return Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

}  // namespace label_effects_detail

// Quad labels read _textColorF as a uniform in onDraw. A system-font label is rebuilt only when
// the new colour differs from the rendered fill or alpha.
void Label::setTextColor(const Color4B& color) {
  _textColor = color;
  _textColorF = label_effects_detail::toFloats(color);
  // System-font text carries its colour in the texture.
  if (_currentLabelType == LabelType::STRING_TEXTURE &&
      (_fontDefinition._fontFillColor != Color3B(color.r, color.g, color.b) || _fontDefinition._fontAlpha != color.a)) {
    markContentDirty();
  }
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int /*blurRadius*/) {
  _shadowEnabled = true;
  _shadowDirty = true;
  const float csf = Director::getInstance()->getContentScaleFactor();
  // For example, an offset of (2, -2) at a content scale factor of 2 is stored as (4, -4).
  _shadowOffset = Size(offset.width * csf, offset.height * csf);
  // Shadows are never blurred.
  _shadowBlurRadius = 0;
  _shadowColor3B = Color3B(shadowColor.r, shadowColor.g, shadowColor.b);
  _shadowOpacity = shadowColor.a;

  // Only an up-to-date system-font label changes its sprites now. A dirty label builds them later
  // in updateContent.
  if (!_systemFontDirty && !_contentDirty && _textSprite != nullptr) {
    // _shadowColor4F still holds the previous colour here. If the colour is unchanged, only the
    // offset moved, so the sprite is kept.
    if (_shadowNode != nullptr && shadowColor == _shadowColor4F) {
      _shadowNode->setPosition(_shadowOffset.width, _shadowOffset.height);
    } else {
      if (_shadowNode != nullptr) {
        Node::removeChild(_shadowNode, true);
        _shadowNode = nullptr;
      }
      createShadowSpriteForSystemFont();
    }
  }
  // This is stored after the comparison above, which needs the old value.
  _shadowColor4F = label_effects_detail::toFloats(shadowColor);
  // Letters drawn as quads are drawn again for the shadow.
  drawAddedLetterPasses();
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
  // A size of zero or less does nothing unless an outline is current. In that case a TTF label
  // changes only its effect colour.
  if (outlineSize <= 0 && _currLabelEffect != LabelEffect::OUTLINE) return;
  if (_currentLabelType == LabelType::TTF) {
    _effectColorF = label_effects_detail::toFloats(outlineColor);
    // A TTF outline comes from the font config, so only a new positive size rebuilds it through
    // setTTFConfig.
    if (outlineSize > 0 && _fontConfig.outlineSize != outlineSize) {
      TTFConfig config = _fontConfig;
      config.outlineSize = outlineSize;
      setTTFConfig(config);
    }
  } else if (_effectColor != outlineColor || _outlineSize != outlineSize) {
    // Only system-font labels draw it, as a stroke of the rendered text.
    _effectColor = outlineColor;
    _outlineSize = outlineSize;
    _currLabelEffect = LabelEffect::OUTLINE;
    markContentDirty();
  }
}

void Label::enableGlow(const Color4B& glowColor) {
  if (_currentLabelType != LabelType::TTF) return;
  if (!_fontConfig.distanceFieldEnabled) {
    TTFConfig config = _fontConfig;
    config.outlineSize = 0;
    config.distanceFieldEnabled = true;
    // Taken now: the glow's program needs the distance-field atlas.
    applyTTFConfig(config);
    markContentDirty();
  }
  _currLabelEffect = LabelEffect::GLOW;
  _effectColor = glowColor;
  _effectColorF = label_effects_detail::toFloats(glowColor);
  // The program is picked only after the effect and its colour are set.
  updateShaderProgram();
}

void Label::disableEffect() {
  disableEffect(LabelEffect::GLOW);
  disableEffect(LabelEffect::OUTLINE);
  disableEffect(LabelEffect::SHADOW);
}

void Label::disableEffect(LabelEffect effect) {
  switch (effect) {
    case LabelEffect::NORMAL:
      break;
    case LabelEffect::OUTLINE:
      // This runs only when the outline is the current effect.
      if (_currLabelEffect != LabelEffect::OUTLINE) break;
      if (_currentLabelType == LabelType::TTF) {
        TTFConfig config = _fontConfig;
        // Size 0 rebuilds the TTF font without its outline.
        config.outlineSize = 0;
        setTTFConfig(config);
      }
      _currLabelEffect = LabelEffect::NORMAL;
      markContentDirty();
      break;
    case LabelEffect::SHADOW:
      if (!_shadowEnabled) break;
      _shadowEnabled = false;
      // Quad labels simply stop drawing the shadow pass. System-font labels also lose their shadow
      // sprite.
      if (_shadowNode != nullptr) {
        Node::removeChild(_shadowNode, true);
        _shadowNode = nullptr;
      }
      break;
    case LabelEffect::GLOW:
      if (_currLabelEffect != LabelEffect::GLOW) break;
      // The distance field stays on.
      _currLabelEffect = LabelEffect::NORMAL;
      updateShaderProgram();
      break;
    case LabelEffect::ALL:
      disableEffect(LabelEffect::SHADOW);
      disableEffect(LabelEffect::GLOW);
      disableEffect(LabelEffect::OUTLINE);
      break;
  }
}

void Label::updateShaderProgram() {
  // Each key names one program in this order: distance-field, A8, then the plain textured program
  // for NORMAL. A glow without a distance field keeps the current program but still refreshes the
  // text colour location. SHADOW and ALL return without any change.
  const char* key = nullptr;
  bool wantsEffectColor = false;
  switch (_currLabelEffect) {
    case LabelEffect::NORMAL:
      if (_useDistanceField) {
        key = "ShaderLabelDFNormal";
      } else if (_useA8Shader) {
        key = "ShaderLabelNormal";
      } else {
        key = "ShaderPositionTextureColor";
      }
      break;
    case LabelEffect::OUTLINE:
      key = "ShaderLabelOutline";
      wantsEffectColor = true;
      break;
    case LabelEffect::GLOW:
      if (_useDistanceField) {
        key = "ShaderLabelDFGlow";
        wantsEffectColor = true;
      }
      break;
    default:
      return;
  }
  if (key != nullptr) setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(key));

  GLProgram* program = getGLProgram();
  if (program == nullptr) return;
  // The effect colour location is refreshed only for programs that use it. Otherwise the old value
  // is kept.
  if (wantsEffectColor) _uniformEffectColor = gl.GetUniformLocation(program->getProgram(), "u_effectColor");
  _uniformTextColor = gl.GetUniformLocation(program->getProgram(), "u_textColor");
}

void Label::setFontDefinition(const FontDefinition& textDefinition) {
  _fontDefinition = textDefinition;
  if (_fontDefinition._shadow._shadowEnabled) {
    // The label draws the shadow itself, as a second sprite.
    _fontDefinition._shadow._shadowEnabled = false;
    // The shadow is black, and its opacity is a fraction times 255 and truncated, so 0.5 gives
    // 127.
    enableShadow(Color4B(0, 0, 0, static_cast<GLubyte>(_fontDefinition._shadow._shadowOpacity * 255)),
                 _fontDefinition._shadow._shadowOffset, static_cast<int>(_fontDefinition._shadow._shadowBlur));
  }
  // Compatibility mode stops refreshFontDefinition from overwriting this definition. Clearing
  // _sizeMeasured makes a load measure the text again.
  _compatibleMode = true;
  _sizeMeasured = false;
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
  _blendFunc = blendFunc;
  _blendFuncDirty = true;
  // Only system-font labels have sprites. Quad labels use _blendFunc in onDraw.
  if (_textSprite != nullptr) {
    _textSprite->setBlendFunc(blendFunc);
    if (_shadowNode != nullptr) _shadowNode->setBlendFunc(blendFunc);
  }
}

void Label::setCameraMask(unsigned short mask, bool applyChildren) {
  SpriteBatchNode::setCameraMask(mask, applyChildren);
  if (_textSprite != nullptr) _textSprite->setCameraMask(mask, applyChildren);
  if (_shadowNode != nullptr) _shadowNode->setCameraMask(mask, applyChildren);
}

void Label::setOpacityModifyRGB(bool isOpacityModifyRGB) {
  // An unchanged flag returns early, which skips rewriting every quad.
  if (isOpacityModifyRGB == _isOpacityModifyRGB) return;
  _isOpacityModifyRGB = isOpacityModifyRGB;
  updateColor();
}

void Label::updateDisplayedColor(const Color3B& parentColor) {
  // The value is truncated. A real red of 200 under a parent red of 128 gives 200*128/255 ≈
  // 100.39, stored as 100.
  _displayedColor.r = static_cast<GLubyte>(_realColor.r * parentColor.r / 255.0);
  _displayedColor.g = static_cast<GLubyte>(_realColor.g * parentColor.g / 255.0);
  _displayedColor.b = static_cast<GLubyte>(_realColor.b * parentColor.b / 255.0);
  updateColor();
  if (_textSprite != nullptr) {
    _textSprite->updateDisplayedColor(_displayedColor);
    if (_shadowNode != nullptr) _shadowNode->updateDisplayedColor(_displayedColor);
  }
}

void Label::updateDisplayedOpacity(GLubyte parentOpacity) {
  // An opacity of 255 under a parent of 128 gives 128.
  _displayedOpacity = static_cast<GLubyte>(_realOpacity * parentOpacity / 255.0);
  updateColor();
  if (_textSprite != nullptr) {
    _textSprite->updateDisplayedOpacity(_displayedOpacity);
    if (_shadowNode != nullptr) _shadowNode->updateDisplayedOpacity(_displayedOpacity);
  }
}

void Label::updateColor() {
  if (_textureAtlas == nullptr) return;
  const Color4B color = quadColor(_displayedColor, _displayedOpacity, _isOpacityModifyRGB);
  // Every quad of every page gets the same colour. Pages without an atlas are skipped.
  for (SpriteBatchNode* batch : _batchNodes) {
    TextureAtlas* atlas = batch->getTextureAtlas();
    if (atlas == nullptr) continue;
    V3F_C4B_T2F_Quad* quads = atlas->getQuads();
    const ssize_t count = atlas->getTotalQuads();
    for (ssize_t i = 0; i < count; ++i) {
      quads[i].bl.colors = color;
      quads[i].br.colors = color;
      quads[i].tl.colors = color;
      quads[i].tr.colors = color;
      atlas->updateQuad(&quads[i], i);
    }
  }
}

}  // namespace kite
