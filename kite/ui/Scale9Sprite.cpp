/*
 * Draws one image either as a single whole sprite or, with slicing enabled, as sliced sprites held
 * as protected children, so the image can stretch around its cap insets. updateWithSprite is the
 * path every initialiser and image setter goes through: it drops the old slices, adopts or
 * refreshes the retained whole sprite, works out rect, original size and insets, rebuilds slices
 * when enabled and reapplies blending, shader state, content size, colour and opacity. Size,
 * anchor and slicing changes only mark positions dirty; sortAllProtectedChildren lays them out
 * when visit runs, and visit then draws the whole sprite or the slices, never both.
 */
#include "ui/Scale9Sprite.h"

#include <algorithm>
#include <new>

#include "2d/ProtectedNode.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Create.h"
#include "base/Director.h"
#include "base/ScriptSupport.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"

namespace kite {
namespace ui {

namespace scale9_detail {

// Program names looked up by setState: the gray one for State::GRAY, the normal one for any other
// state.
constexpr const char* kNormalProgram = "ShaderPositionTextureColor_noMVP";
constexpr const char* kGrayProgram = "ShaderUIGrayScale";

}  // namespace scale9_detail

Scale9Sprite* Scale9Sprite::create() {
  return finishCreate(new (std::nothrow) Scale9Sprite(), [](Scale9Sprite* sprite) { return sprite->init(); });
}

// The anchor is centred from the start; no image exists yet, so only the node itself takes it.
Scale9Sprite::Scale9Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

// The whole sprite was retained when first adopted in updateWithSprite, so it is released here,
// after the slices are cleaned up.
Scale9Sprite::~Scale9Sprite() {
  cleanupSlicedSprites();
  KT_SAFE_RELEASE(_scale9Image);
  _protectedChildren.clear();
}

// ---------------------------------------------------------------------------
// Initialisers

bool Scale9Sprite::init() { return init(nullptr, Rect::ZERO, Rect::ZERO); }

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
  return init(sprite, rect, false, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
  return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                        const Size& originalSize, const Rect& capInsets) {
  // A null sprite leaves an empty sprite and init still succeeds; the image must then come from a
  // later updateWithSprite or setSpriteFrame.
  if (sprite == nullptr) return true;
  Texture2D* texture = sprite->getTexture();
  // Insets recorded in a 9-patch texture for this frame mark the sprite as a patch, and fill both
  // inset fields only when the caller passed none, so explicit insets win.
  if (texture != nullptr && texture->isContain9PatchInfo()) {
    const Rect& recorded = texture->getSpriteFrameCapInset(sprite->getSpriteFrame());
    if (!recorded.equals(Rect::ZERO)) {
      _isPatch9 = true;
      if (capInsets.equals(Rect::ZERO)) {
        _capInsets = recorded;
        _capInsetsInternal = recorded;
      }
    }
  }
  // The result stands whatever the update answers: an empty sprite is valid.
  updateWithSprite(sprite, rect, rotated, offset, originalSize, capInsets);
  return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
  return init(Sprite::create(file), rect, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect) {
  return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
  return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file) { return initWithFile(file, Rect::ZERO, Rect::ZERO); }

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
  Sprite* sprite = Sprite::createWithSpriteFrame(spriteFrame);
  // When no sprite can be made from the frame the result is an empty sprite and init reports
  // success; the frame is read only on the other path.
  if (sprite == nullptr) return init(nullptr, Rect::ZERO, capInsets);
  return init(sprite, spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOffset(),
              spriteFrame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) { return initWithSpriteFrame(spriteFrame, Rect::ZERO); }

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
  // Unlike the other initialisers, a name missing from the frame cache makes init fail.
  if (frame == nullptr) return false;
  return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName) {
  return initWithSpriteFrameName(spriteFrameName, Rect::ZERO);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                     const Rect& capInsets) {
  // The sprite covers the batch node's whole texture and rect picks its part; a null batch node
  // gives an empty sprite that still initialises.
  Sprite* sprite = batchNode != nullptr ? Sprite::createWithTexture(batchNode->getTexture()) : nullptr;
  return init(sprite, rect, rotated, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets) {
  return initWithBatchNode(batchNode, rect, false, capInsets);
}

// ---------------------------------------------------------------------------
// Changing the image

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
  return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& textureRect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets) {
  // Opacity and colour are read before the rebuild so they can be set again once the new slices
  // exist.
  const GLubyte opacity = getOpacity();
  const Color3B color = getColor();

  // The old slices are dropped first, so each false return below leaves the sprite with none.
  cleanupSlicedSprites();
  _protectedChildren.clear();

  // Without a new sprite the current whole sprite, if any, is rebuilt with non-premultiplied
  // blending.
  if (sprite == nullptr) {
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(false);
  } else {
    updateBlendFunc(sprite->getTexture());
    SpriteFrame* frame = sprite->getSpriteFrame();
    if (frame == nullptr) return false;
    // The first sprite is retained and kept; later calls copy only its frame into that same
    // object.
    if (_scale9Image == nullptr) {
      _scale9Image = sprite;
      _scale9Image->retain();
    } else {
      _scale9Image->setSpriteFrame(frame);
    }
  }
  if (_scale9Image == nullptr || _scale9Image->getSpriteFrame() == nullptr) return false;

  Rect rect(textureRect);
  Size size(originalSize);
  // _capInsets takes the argument only while it is still zero, whereas _capInsetsInternal takes
  // any non-zero argument below.
  if (_capInsets.equals(Rect::ZERO)) _capInsets = capInsets;
  // A zero rect means the whole texture, e.g. a 256 x 128 texture gives (0, 0, 256, 128); a zero
  // original size then means the rect's size.
  if (rect.equals(Rect::ZERO)) {
    const Size textureSize = _scale9Image->getTexture()->getContentSize();
    rect = Rect(0.0f, 0.0f, textureSize.width, textureSize.height);
  }
  if (size.equals(Size::ZERO)) size = rect.size;

  _spriteRect = rect;
  _offset = offset;
  _spriteFrameRotated = rotated;
  _originalSize = size;
  // Every update resets the preferred size to the original size, dropping an earlier
  // setPreferredSize.
  _preferredSize = size;
  if (!capInsets.equals(Rect::ZERO)) _capInsetsInternal = capInsets;

  if (_scale9Enabled) createSlicedSprites();
  applyBlendFunc();
  // Reapplying the recorded state gives newly made slices the current shader program.
  setState(_brightState);

  Size contentSize = _originalSize;
  // A patch's content is two points smaller each way: an original 34 x 34 gives 32 x 32.
  if (_isPatch9) {
    contentSize.width -= 2.0f;
    contentSize.height -= 2.0f;
  }
  setContentSize(contentSize);

  // The first update skips this, so only rebuilds after it set the saved opacity and colour again.
  if (_spritesGenerated) {
    setOpacity(opacity);
    setColor(color);
  }
  _spritesGenerated = true;
  return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
  if (spriteFrame == nullptr) return;
  // The whole sprite shows the frame, not the frame's entire texture: with
  // slicing off it must draw only the frame.
  Sprite* sprite = Sprite::createWithSpriteFrame(spriteFrame);
  updateWithSprite(sprite, spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOffset(),
                   spriteFrame->getOriginalSize(), capInsets);
  // Runs after the update because deriveInsets reads _originalSize, which the update has just
  // taken from the frame.
  deriveInsets(capInsets);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
  // updateWithSprite resets the content size to the original size, so the current size is saved
  // here and put back after.
  const Size contentSize = _contentSize;
  updateWithSprite(_scale9Image, _spriteRect, _spriteFrameRotated, _offset, _originalSize, capInsets);
  deriveInsets(capInsets);
  setContentSize(contentSize);
}

// Insets are distances from each edge of the original size: original 100 x 50 with caps (10, 5,
// 80, 30) gives left 10, top 5, right 10, bottom 15.
void Scale9Sprite::deriveInsets(const Rect& capInsets) {
  _insetLeft = capInsets.origin.x;
  _insetTop = capInsets.origin.y;
  _insetRight = _originalSize.width - _insetLeft - capInsets.size.width;
  _insetBottom = _originalSize.height - _insetTop - capInsets.size.height;
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
  if (_scale9Enabled == enabled) return;
  _scale9Enabled = enabled;
  cleanupSlicedSprites();
  _protectedChildren.clear();
  markTransformDirty();
  // Turning slicing on rebuilds from the stored image and _capInsets; turning it off only drops
  // the slices, and visit then draws the whole sprite.
  if (_scale9Enabled && _scale9Image != nullptr) {
    updateWithSprite(_scale9Image, _spriteRect, _spriteFrameRotated, _offset, _originalSize, _capInsets);
  }
  _positionsAreDirty = true;
}

void Scale9Sprite::setPreferredSize(const Size& size) {
  setContentSize(size);
  // Set after setContentSize, and overwritten again by the next updateWithSprite.
  _preferredSize = size;
}

void Scale9Sprite::setContentSize(const Size& size) {
  Node::setContentSize(size);
  _positionsAreDirty = true;
}

void Scale9Sprite::setAnchorPoint(const Vec2& anchorPoint) {
  Node::setAnchorPoint(anchorPoint);
  // With slicing off the whole sprite shares the node's anchor; the dirty flag makes
  // adjustScale9ImagePosition move it to match.
  if (!_scale9Enabled && _scale9Image != nullptr) {
    _scale9Image->setAnchorPoint(anchorPoint);
    _positionsAreDirty = true;
  }
}

void Scale9Sprite::setBlendFunc(const BlendFunc& blendFunc) {
  _blendFunc = blendFunc;
  applyBlendFunc();
}

void Scale9Sprite::applyBlendFunc() {
  if (_scale9Image != nullptr) _scale9Image->setBlendFunc(_blendFunc);
  for (Sprite* slice : _slices) {
    if (slice != nullptr) slice->setBlendFunc(_blendFunc);
  }
}

void Scale9Sprite::updateBlendFunc(Texture2D* texture) {
  // A null texture counts as not premultiplied.
  const bool premultiplied = texture != nullptr && texture->hasPremultipliedAlpha();
  _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
  setOpacityModifyRGB(premultiplied);
}

void Scale9Sprite::setState(State state) {
  GLProgramState* programState = GLProgramState::getOrCreateWithGLProgramName(
      state == State::GRAY ? scale9_detail::kGrayProgram : scale9_detail::kNormalProgram);
  // Slices get the program only while slicing is on; the state is recorded so updateWithSprite can
  // reapply it to rebuilt slices.
  if (_scale9Image != nullptr) _scale9Image->setGLProgramState(programState);
  if (_scale9Enabled) {
    for (Node* child : _protectedChildren) child->setGLProgramState(programState);
  }
  _brightState = state;
}

// ---------------------------------------------------------------------------
// Flipping and scale

void Scale9Sprite::setFlippedX(bool flippedX) {
  // The flip lives in the sign of the stored scale: with scale 2 unflipped, setFlippedX(true)
  // reads 2, then stores -2, and getScaleX still answers 2.
  const float scaleX = getScaleX();
  _flippedX = flippedX;
  setScaleX(scaleX);
}

void Scale9Sprite::setFlippedY(bool flippedY) {
  const float scaleY = getScaleY();
  _flippedY = flippedY;
  setScaleY(scaleY);
}

// Setters store the scale negated while flipped and the getters negate it back, so callers see the
// scale without the flip.
void Scale9Sprite::setScaleX(float scaleX) { Node::setScaleX(_flippedX ? -scaleX : scaleX); }

void Scale9Sprite::setScaleY(float scaleY) { Node::setScaleY(_flippedY ? -scaleY : scaleY); }

float Scale9Sprite::getScaleX() const { return _flippedX ? -_scaleX : _scaleX; }

float Scale9Sprite::getScaleY() const { return _flippedY ? -_scaleY : _scaleY; }

void Scale9Sprite::setScale(float scale) {
  setScaleX(scale);
  setScaleY(scale);
  // Unlike the two-argument form, this also sets the z scale.
  setScaleZ(scale);
}

void Scale9Sprite::setScale(float scaleX, float scaleY) {
  setScaleX(scaleX);
  setScaleY(scaleY);
}

// ---------------------------------------------------------------------------
// Colour, opacity, camera

// The node's own cascade (itself, then cascading children), then the whole
// sprite and the slices, which always follow.
void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor) {
  Node::updateDisplayedColor(parentColor);
  if (_scale9Image != nullptr) _scale9Image->updateDisplayedColor(_displayedColor);
  for (Node* child : _protectedChildren) child->updateDisplayedColor(_displayedColor);
}

void Scale9Sprite::updateDisplayedOpacity(GLubyte parentOpacity) {
  Node::updateDisplayedOpacity(parentOpacity);
  if (_scale9Image != nullptr) _scale9Image->updateDisplayedOpacity(_displayedOpacity);
  for (Node* child : _protectedChildren) child->updateDisplayedOpacity(_displayedOpacity);
}

void Scale9Sprite::disableCascadeColor() {
  Node::disableCascadeColor();
  // Slices and whole sprite are reset to white rather than kept at the parent's colour.
  for (Node* child : _protectedChildren) child->updateDisplayedColor(Color3B::WHITE);
  if (_scale9Image != nullptr) _scale9Image->updateDisplayedColor(Color3B::WHITE);
}

// The whole sprite keeps its opacity here.
void Scale9Sprite::disableCascadeOpacity() {
  Node::disableCascadeOpacity();
  for (Node* child : _protectedChildren) child->updateDisplayedOpacity(255);
}

void Scale9Sprite::setCameraMask(unsigned short mask, bool applyChildren) {
  Node::setCameraMask(mask, applyChildren);
  if (_scale9Image != nullptr) _scale9Image->setCameraMask(mask, applyChildren);
  // Slices always pass the mask to their own children, whatever applyChildren says.
  for (Node* child : _protectedChildren) child->setCameraMask(mask, true);
}

// ---------------------------------------------------------------------------
// Life cycle: the slices follow the node; the whole sprite never runs.

void Scale9Sprite::onEnter() {
  // A script handler that takes the enter event ends it here: neither the node nor its slices
  // enter.
  if (_scriptType == kScriptType2 && ScriptEngineManager::sendNodeEventForScriptType2(this, kScriptNodeEnter)) {
    return;
  }
  Node::onEnter();
  for (Node* child : _protectedChildren) child->onEnter();
}

void Scale9Sprite::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  for (Node* child : _protectedChildren) child->onEnterTransitionDidFinish();
}

void Scale9Sprite::onExit() {
  Node::onExit();
  for (Node* child : _protectedChildren) child->onExit();
}

void Scale9Sprite::onExitTransitionDidStart() {
  Node::onExitTransitionDidStart();
  for (Node* child : _protectedChildren) child->onExitTransitionDidStart();
}

void Scale9Sprite::cleanup() {
  // As in onEnter, a script handler that takes the event skips the cleanup of the node and its
  // slices.
  if (_scriptType == kScriptType2 && ScriptEngineManager::sendNodeEventForScriptType2(this, kScriptNodeCleanup)) {
    return;
  }
  Node::cleanup();
  for (Node* child : _protectedChildren) child->cleanup();
}

// ---------------------------------------------------------------------------
// Drawing

void Scale9Sprite::sortAllProtectedChildren() {
  // Layout waits for drawing, so any number of size, anchor or slicing changes between frames
  // costs one updatePositions pass.
  if (_positionsAreDirty) {
    updatePositions();
    adjustScale9ImagePosition();
    _positionsAreDirty = false;
  }
  if (_reorderProtectedChildDirty) {
    // visit splits this list by index at the first node not below z 0, so it has to be in z order
    // first.
    std::sort(_protectedChildren.begin(), _protectedChildren.end(), nodeComparisonLess);
    _reorderProtectedChildDirty = false;
  }
}

void Scale9Sprite::adjustScale9ImagePosition() {
  if (_scale9Image == nullptr) return;
  // Puts the whole sprite's anchor at the same fraction of the content size: content 200 x 100
  // with anchor (0.5, 0.5) gives (100, 50).
  _scale9Image->setPosition(_contentSize.width * _scale9Image->getAnchorPoint().x,
                            _contentSize.height * _scale9Image->getAnchorPoint().y);
}

void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  // An invisible node skips its children and slices too.
  if (!_visible) return;

  const uint32_t flags = processParentFlags(parentTransform, parentFlags);
  _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

  sortAllChildren();
  sortAllProtectedChildren();

  // Children and slices below z 0 draw first; the whole sprite only with
  // slicing off, the slices only with it on.
  const ssize_t i = visitNodesBelowZero(_children, renderer, _modelViewTransform, flags);
  ssize_t j = 0;
  if (!_scale9Enabled) {
    if (_scale9Image != nullptr && _scale9Image->getLocalZOrder() < 0) {
      _scale9Image->visit(renderer, _modelViewTransform, flags);
    }
  } else {
    j = visitNodesBelowZero(_protectedChildren, renderer, _modelViewTransform, flags);
  }

  // The node draws itself between the two halves; i and j mark where each list's non-negative z
  // orders begin, so the later calls resume there.
  if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);

  if (!_scale9Enabled) {
    if (_scale9Image != nullptr && _scale9Image->getLocalZOrder() >= 0) {
      _scale9Image->visit(renderer, _modelViewTransform, flags);
    }
  } else {
    visitNodesFrom(_protectedChildren, j, renderer, _modelViewTransform, flags);
  }
  visitNodesFrom(_children, i, renderer, _modelViewTransform, flags);

  // Balances the push above, leaving the model-view stack as the parent had it.
  _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

}  // namespace ui
}  // namespace kite
