/*
 * Shows a rectangle of a texture as a node, either by drawing itself or as one quad in a
 * SpriteBatchNode's atlas. Every create function goes through an initialiser, and each initialiser
 * ends in initWithTexture(texture, rect, rotated). That initialiser's setTextureRect derives the
 * content size, the vertex rectangle, the texture coordinates and the offset. Alone, the sprite
 * keeps local positions in _quad, which _polyInfo points at, and draw submits them as one
 * triangles command. Batched, each transform setter marks the sprite dirty, and the batch's draw
 * calls updateTransform, which writes batch-space vertices into the atlas quad at _atlasIndex. The
 * child overrides keep that atlas in step with the node tree.
 */
#include "2d/Sprite.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Create.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "renderer/GLProgramState.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

namespace kite {

// Also the key whiteTexture looks up before building the texture, so it is built once per cache.
const char* const Sprite::WHITE_TEXTURE_KEY = "/kt_2x2_white_image";

namespace sprite_detail {

// Multiplies origin and size by the content scale factor; at factor 2 a rectangle (10, 10, 32, 16)
// becomes (20, 20, 64, 32).
Rect rectInPixels(const Rect& rect) {
  const float scale = Director::getInstance()->getContentScaleFactor();
  return Rect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale, rect.size.height * scale);
}

}  // namespace sprite_detail

// ---------------------------------------------------------------------------
// Creation

Sprite* Sprite::create() {
  // Each create passes a fresh sprite and its initialiser to finishCreate; the lambdas capture by
  // reference only values that outlive the call.
  return finishCreate(new (std::nothrow) Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
  return finishCreate(new (std::nothrow) Sprite(),
                      [&filename](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  return finishCreate(new (std::nothrow) Sprite(),
                      [texture](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  return finishCreate(new (std::nothrow) Sprite(), [texture, &rect, rotated](Sprite* s) {
    return s->initWithTexture(texture, rect, rotated);
  });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
  // Checked before allocating, so a null frame allocates nothing.
  if (spriteFrame == nullptr) return nullptr;
  return finishCreate(new (std::nothrow) Sprite(),
                      [spriteFrame](Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

Sprite::Sprite() = default;

// Drops the single references that setSpriteFrame and setTexture took.
Sprite::~Sprite() {
  KT_SAFE_RELEASE(_spriteFrame);
  KT_SAFE_RELEASE(_texture);
}

// ---------------------------------------------------------------------------
// Initialisers

bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO); }

// The rectangle covers the whole texture from the origin; with a null texture it stays empty.
bool Sprite::initWithTexture(Texture2D* texture) {
  Rect rect;
  // No texture means the white one, shown with an empty rectangle.
  if (texture != nullptr) rect.size = texture->getContentSize();
  return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

// The order matters: the batch pointer is cleared before setTexture, which returns early for a
// batched sprite; the texture is set before setTextureRect, whose coordinates read _texture; and
// _polyInfo takes the quad only after the quad is filled.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  const bool result = Node::init();
  if (result) {
    _batchNode = nullptr;
    _recursiveDirty = false;
    setDirty(false);
    _opacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _flippedX = _flippedY = false;
    // Goes through Sprite's override, so it also calls markTransformChanged on the half-built
    // sprite.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _offsetPosition = Vec2::ZERO;

    _quad = V3F_C4B_T2F_Quad();
    // White vertex colours leave the texture's colours unchanged until updateColor runs.
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = Color4B::WHITE;

    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP"));
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    _polyInfo.setQuad(&_quad);
    // Resets the atlas index, clears the dirty flags and writes the local quad positions.
    setBatchNode(nullptr);
  }
  // Runs even when Node::init fails, so the first updateTransform always rewrites the quad.
  _recursiveDirty = true;
  setDirty(true);
  return result;
}

bool Sprite::initWithFile(const std::string& filename) {
  // The texture cache loads the file or returns its cached texture; null means the image could not
  // be had.
  Texture2D* texture = _director->getTextureCache()->addImage(filename);
  if (texture == nullptr) return false;
  return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
  Texture2D* texture = _director->getTextureCache()->addImage(filename);
  if (texture == nullptr) return false;
  return initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
  if (frame == nullptr) {
    log("Sprite: no sprite frame named '%s'", spriteFrameName.c_str());
    return false;
  }
  return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
  if (spriteFrame == nullptr) {
    log("Sprite: cannot initialise with a null sprite frame");
    return false;
  }
  // setSpriteFrame runs whatever initWithTexture returned. It stores the frame and reapplies its
  // offset, rotation and original size, none of which the plain initialiser sees.
  const bool result = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect());
  setSpriteFrame(spriteFrame);
  return result;
}

bool Sprite::initWithPolygon(const PolygonInfo& info) {
  // Like initWithFile: a mesh whose image is missing makes no sprite.
  Texture2D* texture = _director->getTextureCache()->addImage(info.filename);
  if (texture == nullptr || !initWithTexture(texture)) return false;
  setPolygonInfo(info);
  const float scale = _director->getContentScaleFactor();
  // The mesh rectangle is in pixels; dividing by the content scale factor gives points, so 200x100
  // at factor 2 becomes 100x50.
  setContentSize(Size(info.rect.size.width / scale, info.rect.size.height / scale));
  return true;
}

void Sprite::setPolygonInfo(const PolygonInfo& info) { _polyInfo = info; }

// ---------------------------------------------------------------------------
// Texture and rectangle

Texture2D* Sprite::whiteTexture() {
  TextureCache* cache = Director::getInstance()->getTextureCache();
  Texture2D* texture = cache->getTextureForKey(WHITE_TEXTURE_KEY);
  if (texture != nullptr) return texture;

  // Sixteen bytes of 0xFF fill a 2x2 image at four bytes a pixel.
  unsigned char pixels[16];
  std::fill(pixels, pixels + 16, static_cast<unsigned char>(0xFF));
  auto* image = new (std::nothrow) Image();
  if (image == nullptr) return nullptr;
  if (image->initWithRawData(pixels, 16, 2, 2, 8, false)) texture = cache->addImage(image, WHITE_TEXTURE_KEY);
  // Only the local reference to the image is dropped here; the returned texture comes from the
  // cache.
  image->release();
  return texture;
}

void Sprite::setTexture(Texture2D* texture) {
  if (texture == nullptr) texture = whiteTexture();
  // The batch's texture is the one drawn.
  if (_batchNode != nullptr) return;
  // Retain before release, so that a texture whose only holder is this sprite is never freed
  // before it is kept.
  if (_texture == texture) return;
  KT_SAFE_RETAIN(texture);
  KT_SAFE_RELEASE(_texture);
  _texture = texture;
  // The blend mode and opacityModifyRGB follow whether the new texture has premultiplied alpha.
  updateBlendFunc();
}

void Sprite::setTexture(const std::string& filename) {
  Texture2D* texture = _director->getTextureCache()->addImage(filename);
  setTexture(texture);
  Rect rect;
  if (texture != nullptr) rect.size = texture->getContentSize();
  setTextureRect(rect);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The content size is the untrimmed size, and the rectangle is the trimmed part actually drawn.
// setVertexRect must run before the offset is computed from _rect.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  _rectRotated = rotated;
  setContentSize(untrimmedSize);
  setVertexRect(rect);
  setTextureCoords(rect);

  // A flip mirrors the frame's offset from the centre.
  Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
  if (_flippedX) relativeOffset.x = -relativeOffset.x;
  if (_flippedY) relativeOffset.y = -relativeOffset.y;
  // The trimmed rectangle is centred in the content and then shifted by the offset. For content
  // 100x80, rect 60x40 and offset (5, -3), _offsetPosition is (5 + 20, -3 + 20) = (25, 17).
  _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2;
  _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2;

  if (_batchNode != nullptr) {
    // The batch rewrites the quad at its next draw.
    setDirty(true);
  } else {
    // A sprite that draws itself gets its local positions now; a batched one is placed by
    // updateTransform.
    setQuadPositionsFromRect();
  }
}

// Makes an axis-aligned box from the offset, its size the rectangle's; at offset (25, 17) with a
// 60x40 rect, bl is (25, 17) and tr is (85, 57).
void Sprite::setQuadPositionsFromRect() {
  const float x1 = _offsetPosition.x;
  const float y1 = _offsetPosition.y;
  const float x2 = x1 + _rect.size.width;
  const float y2 = y1 + _rect.size.height;
  _quad.bl.vertices = Vec3(x1, y1, 0.0f);
  _quad.br.vertices = Vec3(x2, y1, 0.0f);
  _quad.tl.vertices = Vec3(x1, y2, 0.0f);
  _quad.tr.vertices = Vec3(x2, y2, 0.0f);
}

void Sprite::setTextureCoords(const Rect& rect) {
  const Rect pixels = sprite_detail::rectInPixels(rect);
  // A batched sprite samples the batch atlas's texture, so the coordinates are relative to that
  // texture's pixel size.
  const Texture2D* texture = _batchNode != nullptr ? _textureAtlas->getTexture() : _texture;
  if (texture == nullptr) return;

  const float atlasWidth = static_cast<float>(texture->getPixelsWide());
  const float atlasHeight = static_cast<float>(texture->getPixelsHigh());
  // A texture with no pixels would divide by zero, so the coordinates stay as they were.
  if (atlasWidth <= 0.0f || atlasHeight <= 0.0f) return;

  float left, right, top, bottom;
  // A rotated rectangle lies sideways in the texture: its width runs along the texture's y axis
  // and its height along x. The corners are mapped turned a quarter, and the flips swap the
  // opposite pair.
  if (_rectRotated) {
    left = pixels.origin.x / atlasWidth;
    right = (pixels.origin.x + pixels.size.height) / atlasWidth;
    top = pixels.origin.y / atlasHeight;
    bottom = (pixels.origin.y + pixels.size.width) / atlasHeight;
    if (_flippedX) std::swap(top, bottom);
    if (_flippedY) std::swap(left, right);
    _quad.bl.texCoords = {left, top};
    _quad.br.texCoords = {left, bottom};
    _quad.tl.texCoords = {right, top};
    _quad.tr.texCoords = {right, bottom};
  } else {
    // Coordinates are fractions of the texture's pixel size: a rect at (32, 0) sized 64x32 in a
    // 256x128 texture at scale 1 gives left 0.125, right 0.375, top 0 and bottom 0.25. Bottom
    // corners take the larger v.
    left = pixels.origin.x / atlasWidth;
    right = (pixels.origin.x + pixels.size.width) / atlasWidth;
    top = pixels.origin.y / atlasHeight;
    bottom = (pixels.origin.y + pixels.size.height) / atlasHeight;
    if (_flippedX) std::swap(left, right);
    if (_flippedY) std::swap(top, bottom);
    _quad.bl.texCoords = {left, bottom};
    _quad.br.texCoords = {right, bottom};
    _quad.tl.texCoords = {left, top};
    _quad.tr.texCoords = {right, top};
  }
}

// Premultiplied textures need ALPHA_PREMULTIPLIED and colours scaled by opacity; any other
// texture, or none, gets ALPHA_NON_PREMULTIPLIED with colours left unscaled.
void Sprite::updateBlendFunc() {
  if (_texture != nullptr && _texture->hasPremultipliedAlpha()) {
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setOpacityModifyRGB(true);
  } else {
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(false);
  }
}

// ---------------------------------------------------------------------------
// Frames

void Sprite::setSpriteFrame(const std::string& spriteFrameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
  if (frame == nullptr) {
    log("Sprite: no sprite frame named '%s'; the current frame stays", spriteFrameName.c_str());
    return;
  }
  setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* newFrame) {
  if (newFrame == nullptr) {
    log("Sprite: a null sprite frame was refused; the current frame stays");
    return;
  }
  // Setting the same frame again keeps the one existing reference and still reapplies everything
  // below.
  if (_spriteFrame != newFrame) {
    newFrame->retain();
    KT_SAFE_RELEASE(_spriteFrame);
    _spriteFrame = newFrame;
  }
  _unflippedOffsetPositionFromCenter = newFrame->getOffset();

  Texture2D* texture = newFrame->getTexture();
  // Skipped for a batched sprite as well, since setTexture returns early for one.
  if (texture != _texture) setTexture(texture);

  _rectRotated = newFrame->isRotated();
  // The frame's original size becomes the content size and its rect the drawn area, so a trimmed
  // frame keeps its untrimmed placement.
  setTextureRect(newFrame->getRect(), _rectRotated, newFrame->getOriginalSize());
}

SpriteFrame* Sprite::getSpriteFrame() const {
  if (_spriteFrame != nullptr) return _spriteFrame;
  const float scale = _director->getContentScaleFactor();
  // A sprite without a frame describes itself in pixels: the rect, offset and content size are
  // multiplied by the content scale factor, so 50x40 points at factor 2 give 100x80. The new frame
  // is returned without being stored.
  return SpriteFrame::createWithTexture(_texture, sprite_detail::rectInPixels(_rect), _rectRotated,
                                        _unflippedOffsetPositionFromCenter * scale,
                                        Size(_contentSize.width * scale, _contentSize.height * scale));
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
  if (frame == nullptr) return false;
  const Rect& rect = frame->getRect();
  const Texture2D* texture = frame->getTexture();
  // A frame counts as shown only when its rect matches _rect (origin exactly, size within
  // FLT_EPSILON), both textures exist with the same GL name, and its offset equals the unflipped
  // offset.
  return rect.origin.equals(_rect.origin) && std::fabs(rect.size.width - _rect.size.width) < FLT_EPSILON &&
         std::fabs(rect.size.height - _rect.size.height) < FLT_EPSILON && texture != nullptr &&
         _texture != nullptr && texture->getName() == _texture->getName() &&
         frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex) {
  Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
  if (animation == nullptr) {
    log("Sprite: no animation named '%s'; the current frame stays", animationName.c_str());
    return;
  }
  const auto& frames = animation->getFrames();
  // Valid indices run from 0 to the frame count minus one; with 3 frames, index 3 is refused.
  if (frameIndex < 0 || frameIndex >= frames.size()) {
    log("Sprite: animation '%s' has no frame %zd; the current frame stays", animationName.c_str(), frameIndex);
    return;
  }
  setSpriteFrame(frames.at(frameIndex)->getSpriteFrame());
}

// ---------------------------------------------------------------------------
// Flags, colour, description

void Sprite::setFlippedX(bool flippedX) {
  if (_flippedX == flippedX) return;
  _flippedX = flippedX;
  // Reapplies the current rectangle and size, so the texture coordinates and the mirrored offset
  // are rebuilt with the new flag.
  setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setFlippedY(bool flippedY) {
  if (_flippedY == flippedY) return;
  _flippedY = flippedY;
  setTextureRect(_rect, _rectRotated, _contentSize);
}

// An unchanged value skips the colour rewrite.
void Sprite::setOpacityModifyRGB(bool modify) {
  if (_opacityModifyRGB == modify) return;
  _opacityModifyRGB = modify;
  updateColor();
}

void Sprite::updateColor() {
  Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
  if (_opacityModifyRGB) {
    // With opacityModifyRGB each channel is scaled by opacity/255 in integer arithmetic: red 200
    // at opacity 128 becomes 200 * 128 / 255 = 100.
    const unsigned opacity = _displayedOpacity;
    color.r = static_cast<GLubyte>(color.r * opacity / 255);
    color.g = static_cast<GLubyte>(color.g * opacity / 255);
    color.b = static_cast<GLubyte>(color.b * opacity / 255);
  }
  _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;

  if (_batchNode == nullptr) return;
  // A batched sprite that already holds an atlas slot pushes the new colour straight to that slot;
  // one without a slot is marked dirty instead.
  if (_atlasIndex != INDEX_NOT_INITIALIZED) {
    _textureAtlas->updateQuad(&_quad, _atlasIndex);
  } else {
    setDirty(true);
  }
}

std::string Sprite::getDescription() const {
  const Texture2D* texture = _batchNode != nullptr ? _textureAtlas->getTexture() : _texture;
  // Reports the batch atlas's texture for a batched sprite, and 0 when there is no texture.
  const int textureId = texture != nullptr ? static_cast<int>(texture->getName()) : 0;
  char text[96];
  std::snprintf(text, sizeof text, "<Sprite | Tag = %d, TextureID = %d>", _tag, textureId);
  return text;
}

// ---------------------------------------------------------------------------
// Batch membership

void Sprite::setBatchNode(SpriteBatchNode* spriteBatchNode) {
  // Joining a batch resets the batch transform and takes the batch's atlas; the atlas index is
  // left for the batch to assign.
  _batchNode = spriteBatchNode;
  if (spriteBatchNode != nullptr) {
    _transformToBatch = Mat4::IDENTITY;
    _textureAtlas = spriteBatchNode->getTextureAtlas();
    return;
  }
  // Leaving the batch forgets the slot and atlas, clears the dirty flags and restores local quad
  // positions for self drawing.
  _atlasIndex = INDEX_NOT_INITIALIZED;
  _textureAtlas = nullptr;
  _recursiveDirty = false;
  setDirty(false);
  setQuadPositionsFromRect();
}

void Sprite::setDirtyRecursively(bool value) {
  _recursiveDirty = value;
  setDirty(value);
  for (Node* child : _children) {
    // Only the node itself takes the given value; sprite descendants are always set dirty,
    // whatever value is passed.
    if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setDirtyRecursively(true);
  }
}

void Sprite::markTransformChanged() {
  // Once per frame: the batch clears the flag when it rewrites the quad.
  if (_recursiveDirty) return;
  _recursiveDirty = true;
  setDirty(true);
  if (!_children.empty()) setDirtyRecursively(true);
}

void Sprite::updateTransform() {
  // A clean sprite skips the rewrite but still passes the call to its children, whose own flags
  // decide.
  if (isDirty()) {
    // A sprite parent below the batch that was hidden on its own pass hides this child too;
    // parents are processed first because the children are walked after this block.
    const bool parentHidden = _parent != nullptr && _parent != _batchNode &&
                              static_cast<const Sprite*>(_parent)->_shouldBeHidden;
    if (!_visible || parentHidden) {
      // A hidden sprite keeps its slot but collapses its quad to a point, so nothing is drawn.
      _quad.bl.vertices = _quad.br.vertices = _quad.tl.vertices = _quad.tr.vertices = Vec3(0.0f, 0.0f, 0.0f);
      _shouldBeHidden = true;
    } else {
      _shouldBeHidden = false;
      if (_parent == nullptr || _parent == _batchNode) {
        _transformToBatch = getNodeToParentTransform();
      } else {
        // Chains the parent's transform to the batch with this node's own, so each quad ends up in
        // batch-node space.
        _transformToBatch = static_cast<const Sprite*>(_parent)->_transformToBatch * getNodeToParentTransform();
      }

      const float x1 = _offsetPosition.x;
      const float y1 = _offsetPosition.y;
      const float x2 = x1 + _rect.size.width;
      const float y2 = y1 + _rect.size.height;
      // Only the 2D affine part is used: x' = x*m[0] + y*m[4] + m[12] and y' = x*m[1] + y*m[5] +
      // m[13]. With a pure translation by (100, 50) and offset (25, 17), bl is (125, 67). z comes
      // from _positionZ.
      const float* m = _transformToBatch.m;
      const float x = m[12];
      const float y = m[13];
      const float cr = m[0];
      const float sr = m[1];
      const float cr2 = m[5];
      const float sr2 = -m[4];
      const float z = _positionZ;
      _quad.bl.vertices = Vec3(x1 * cr - y1 * sr2 + x, x1 * sr + y1 * cr2 + y, z);
      _quad.br.vertices = Vec3(x2 * cr - y1 * sr2 + x, x2 * sr + y1 * cr2 + y, z);
      _quad.tr.vertices = Vec3(x2 * cr - y2 * sr2 + x, x2 * sr + y2 * cr2 + y, z);
      _quad.tl.vertices = Vec3(x1 * cr - y2 * sr2 + x, x1 * sr + y2 * cr2 + y, z);
    }
    // Writes the result into the batch atlas only when the sprite has a valid slot.
    if (_textureAtlas != nullptr && _atlasIndex != INDEX_NOT_INITIALIZED) {
      _textureAtlas->updateQuad(&_quad, _atlasIndex);
    }
    // Clearing _recursiveDirty lets the next transform change mark the sprite again.
    _recursiveDirty = false;
    setDirty(false);
  }
  // Node's own pass only walks the children.
  if (!_children.empty()) Node::updateTransform();
}

// ---------------------------------------------------------------------------
// Transform changes

void Sprite::setPosition(const Vec2& position) {
  Node::setPosition(position);
  markTransformChanged();
}

void Sprite::setPosition(float x, float y) {
  Node::setPosition(x, y);
  markTransformChanged();
}

void Sprite::setPositionZ(float positionZ) {
  Node::setPositionZ(positionZ);
  markTransformChanged();
}

void Sprite::setRotation(float rotation) {
  Node::setRotation(rotation);
  markTransformChanged();
}

void Sprite::setRotationSkewX(float rotationX) {
  Node::setRotationSkewX(rotationX);
  markTransformChanged();
}

void Sprite::setRotationSkewY(float rotationY) {
  Node::setRotationSkewY(rotationY);
  markTransformChanged();
}

void Sprite::setSkewX(float skewX) {
  Node::setSkewX(skewX);
  markTransformChanged();
}

void Sprite::setSkewY(float skewY) {
  Node::setSkewY(skewY);
  markTransformChanged();
}

void Sprite::setScaleX(float scaleX) {
  Node::setScaleX(scaleX);
  markTransformChanged();
}

void Sprite::setScaleY(float scaleY) {
  Node::setScaleY(scaleY);
  markTransformChanged();
}

void Sprite::setScale(float scale) {
  Node::setScale(scale);
  markTransformChanged();
}

void Sprite::setScale(float scaleX, float scaleY) {
  Node::setScale(scaleX, scaleY);
  markTransformChanged();
}

void Sprite::setAnchorPoint(const Vec2& anchorPoint) {
  Node::setAnchorPoint(anchorPoint);
  markTransformChanged();
}

void Sprite::setVisible(bool visible) {
  Node::setVisible(visible);
  markTransformChanged();
}

void Sprite::ignoreAnchorPointForPosition(bool ignore) { Node::ignoreAnchorPointForPosition(ignore); }

// ---------------------------------------------------------------------------
// Children

bool Sprite::joinBatch(Node* child) {
  // An unbatched sprite adds children the plain Node way.
  if (_batchNode == nullptr) return true;
  auto* sprite = dynamic_cast<Sprite*>(child);
  if (sprite == nullptr) {
    log("Sprite::addChild: a batched sprite takes only sprites as children");
    return false;
  }
  // A child the node would refuse must not take a quad either.
  if (!canAdopt(child)) return false;
  // The child and its sprite descendants get quads in the batch before Node::addChild attaches the
  // child.
  _batchNode->appendChild(sprite);
  // Marks this sprite and its sprite ancestors for resorting, so the batch recomputes the drawing
  // order.
  if (!_reorderChildDirty) setReorderChildDirtyRecursively();
  return true;
}

void Sprite::addChild(Node* child, int zOrder, int tag) {
  if (joinBatch(child)) Node::addChild(child, zOrder, tag);
}

void Sprite::addChild(Node* child, int zOrder, const std::string& name) {
  if (joinBatch(child)) Node::addChild(child, zOrder, name);
}

void Sprite::removeChild(Node* child, bool cleanup) {
  // Only a real child of this sprite gives up its quads, and the batch removes them for its whole
  // subtree.
  if (_batchNode != nullptr && child != nullptr && child->getParent() == this) {
    if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
  }
  Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
  // Quads go before the nodes, while the child list still holds the subtree.
  if (_batchNode != nullptr) {
    for (Node* child : _children) {
      if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
    }
  }
  Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int zOrder) {
  // A batched sprite marks its ancestors for resorting and asks the batch to reorder, once until
  // the next sort.
  if (_batchNode != nullptr && !_reorderChildDirty) {
    setReorderChildDirtyRecursively();
    _batchNode->reorderBatch(true);
  }
  Node::reorderChild(child, zOrder);
}

void Sprite::sortAllChildren() {
  if (!_reorderChildDirty) return;
  // Orders children with nodeComparisonLess; when nothing was marked dirty this is skipped.
  std::sort(_children.begin(), _children.end(), nodeComparisonLess);
  if (_batchNode != nullptr) {
    // A batched sprite also sorts its children's subtrees, so the batch's index walk sees every
    // level ordered.
    for (Node* child : _children) child->sortAllChildren();
  }
  _reorderChildDirty = false;
}

void Sprite::setReorderChildDirtyRecursively() {
  // Stops at an ancestor already marked, so climbing from a deep sprite ends at the first dirty
  // level.
  if (_reorderChildDirty) return;
  _reorderChildDirty = true;
  // Ancestors below the batch node are sprites.
  for (Node* node = _parent; node != nullptr && node != _batchNode; node = node->getParent()) {
    static_cast<Sprite*>(node)->setReorderChildDirtyRecursively();
  }
}

// ---------------------------------------------------------------------------
// Self rendering

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (_texture == nullptr || renderer == nullptr) return;  // never initialised
  // The visibility test only runs when the transform moved.
  if ((flags & FLAGS_TRANSFORM_DIRTY) != 0) _insideBounds = renderer->checkVisibility(transform, _contentSize);
  // Keeps the last visibility result while the transform is unchanged.
  if (!_insideBounds) return;
  // The command draws _polyInfo's triangles, which for a plain sprite are built on _quad since
  // initialisation.
  _trianglesCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, _polyInfo.triangles,
                         transform, flags);
  renderer->addCommand(&_trianglesCommand);
}

}  // namespace kite
