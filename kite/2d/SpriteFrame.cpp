/*
 * Builds sprite frames from pixel measurements and stores each value twice: in pixels, and in
 * points (pixels divided by the director's content scale factor). A frame holds its texture by one
 * reference when it is given one directly; otherwise it fetches the texture from the texture cache
 * by file name each time it is asked. Initialisation sets the texture first and then the pixel
 * values; clone copies the file name, the pixel values and the texture.
 */
#include "2d/SpriteFrame.h"

#include <new>

#include "base/Director.h"
#include "base/Macros.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace kite {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                            const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
  auto* frame = new (std::nothrow) SpriteFrame();
  if (frame == nullptr) return nullptr;
  // The init result is not checked; both init functions always return true.
  frame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
  frame->autorelease();
  return frame;
}

SpriteFrame::~SpriteFrame() { KT_SAFE_RELEASE(_texture); }

void SpriteFrame::setPixelValues(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                                 const Size& untrimmedSizeInPixels) {
  // Points are fixed here: with scale 2, a pixel rect (10,20,64,32) becomes (5,10,32,16), and a
  // later change of the scale factor does not update them.
  const float scale = Director::getInstance()->getContentScaleFactor();
  _rectInPixels = rectInPixels;
  _rect = Rect(rectInPixels.origin.x / scale, rectInPixels.origin.y / scale, rectInPixels.size.width / scale,
               rectInPixels.size.height / scale);
  _offsetInPixels = offsetInPixels;
  _offset = Vec2(offsetInPixels.x / scale, offsetInPixels.y / scale);
  _originalSizeInPixels = untrimmedSizeInPixels;
  _originalSize = Size(untrimmedSizeInPixels.width / scale, untrimmedSizeInPixels.height / scale);
  _rotated = rotated;
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
  setTexture(texture);
  setPixelValues(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
  return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
  setTexture(nullptr);
  _textureFilename = filename;
  setPixelValues(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
  return true;
}

Texture2D* SpriteFrame::getTexture() {
  if (_texture != nullptr) return _texture;
  if (_textureFilename.empty()) return nullptr;
  TextureCache* cache = Director::getInstance()->getTextureCache();
  // Each call asks the cache again, and the frame neither stores nor retains the result.
  return cache != nullptr ? cache->addImage(_textureFilename) : nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture) {
  // Setting the held texture again does nothing; otherwise the new texture gains a reference and
  // the old one loses the reference this frame held.
  if (_texture == texture) return;
  KT_SAFE_RETAIN(texture);
  KT_SAFE_RELEASE(_texture);
  _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const {
  auto* copy = new (std::nothrow) SpriteFrame();
  if (copy == nullptr) return nullptr;
  // The pixel values are passed again, so the copy's points are recomputed with the scale factor
  // current at cloning.
  copy->initWithTextureFilename(_textureFilename, _rectInPixels, _rotated, _offsetInPixels, _originalSizeInPixels);
  copy->setTexture(_texture);
  copy->autorelease();
  return copy;
}

}  // namespace kite
