#pragma once
// A rectangle of a texture with how it was packed: rotated or not, and how
// its trimmed centre sits in the untrimmed image.
#include <string>

#include "base/Clonable.h"
#include "base/Ref.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace kite {

class Texture2D;

class SpriteFrame : public Ref, public Clonable {
 public:
  // All values in pixels; never null.
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                        const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);

  SpriteFrame() = default;
  ~SpriteFrame() override;

  bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                       const Size& untrimmedSizeInPixels);
  // The texture is loaded from the file when first asked for.
  bool initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                               const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);

  // The frame's own texture, else the texture cache's texture of the file
  // name (not kept by the frame), else null.
  Texture2D* getTexture();
  void setTexture(Texture2D* texture);
  const std::string& getTextureFilename() const { return _textureFilename; }

  // Points are pixels over the content scale factor at initialisation.
  const Rect& getRect() const { return _rect; }
  const Rect& getRectInPixels() const { return _rectInPixels; }
  bool isRotated() const { return _rotated; }
  const Vec2& getOffset() const { return _offset; }
  const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
  const Size& getOriginalSize() const { return _originalSize; }
  const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }

  SpriteFrame* clone() const override;

 private:
  SpriteFrame(const SpriteFrame&) = delete;
  SpriteFrame& operator=(const SpriteFrame&) = delete;

  void setPixelValues(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                      const Size& untrimmedSizeInPixels);

  Vec2 _offset;
  Size _originalSize;
  Rect _rectInPixels;
  bool _rotated = false;
  Rect _rect;
  Vec2 _offsetInPixels;
  Size _originalSizeInPixels;
  Texture2D* _texture = nullptr;  // one reference when set
  std::string _textureFilename;
};

}  // namespace kite
