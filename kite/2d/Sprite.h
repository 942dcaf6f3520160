#pragma once
// kite::Sprite: a node showing a rectangle of a texture, optionally rotated
// in the texture, mirrored, tinted and faded. It draws itself with one
// triangles command, or, while a descendant of a SpriteBatchNode, keeps one
// quad in the batch node's atlas up to date and lets the batch draw it.
#include <sys/types.h>

#include <string>

#include "2d/AutoPolygon.h"
#include "base/Node.h"
#include "base/Protocols.h"
#include "base/Types.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "renderer/TrianglesCommand.h"

namespace kite {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

class Sprite : public Node, public TextureProtocol {
 public:
  // Texture-cache key of the 2x2 white texture that stands in for none.
  static const char* const WHITE_TEXTURE_KEY;
  static constexpr ssize_t INDEX_NOT_INITIALIZED = -1;

  // Each returns a new autoreleased sprite, or null when initialising fails.
  static Sprite* create();
  static Sprite* create(const std::string& filename);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  // Null for a null frame.
  static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);

  // Usable after one initialiser.
  Sprite();
  ~Sprite() override;

  std::string getDescription() const override;

  virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
  // Non-null: the quad goes to the batch's atlas. Null: back to drawing
  // itself, with its quad rebuilt in local coordinates.
  virtual void setBatchNode(SpriteBatchNode* spriteBatchNode);

  virtual void setTexture(const std::string& filename);
  // Null means the built-in white texture.
  void setTexture(Texture2D* texture) override;
  Texture2D* getTexture() const override { return _texture; }

  virtual void setTextureRect(const Rect& rect);
  virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  virtual void setVertexRect(const Rect& rect) { _rect = rect; }

  // An unknown name keeps the current frame (logged).
  virtual void setSpriteFrame(const std::string& spriteFrameName);
  virtual void setSpriteFrame(SpriteFrame* newFrame);
  virtual void setDisplayFrame(SpriteFrame* newFrame) { setSpriteFrame(newFrame); }
  virtual bool isFrameDisplayed(SpriteFrame* frame) const;
  // The frame last set; without one, a new autoreleased frame describing
  // what is shown (not stored).
  virtual SpriteFrame* getSpriteFrame() const;
  virtual SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
  virtual SpriteFrame* displayFrame() const { return getSpriteFrame(); }
  // An unknown animation or an index out of range keeps the current frame
  // (logged).
  virtual void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);

  virtual bool isDirty() const { return _dirty; }
  virtual void setDirty(bool dirty) { _dirty = dirty; }

  void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
  const BlendFunc& getBlendFunc() const override { return _blendFunc; }

  virtual bool initWithTexture(Texture2D* texture);
  // Draws the info's mesh from its image file; false when the image is
  // missing.
  virtual bool initWithPolygon(const PolygonInfo& info);
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
  // The designated initialiser.
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
  virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
  // False (logged) when the sprite frame cache does not know the name.
  virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
  virtual bool initWithFile(const std::string& filename);
  virtual bool initWithFile(const std::string& filename, const Rect& rect);

  virtual void setTextureCoords(const Rect& rect);
  virtual void updateBlendFunc();
  virtual void setReorderChildDirtyRecursively();
  virtual void setDirtyRecursively(bool value);

  // Node overrides.
  void setScaleX(float scaleX) override;
  void setScaleY(float scaleY) override;
  void setScale(float scale) override;
  void setScale(float scaleX, float scaleY) override;
  void setPosition(const Vec2& position) override;
  void setPosition(float x, float y) override;
  void setPositionZ(float positionZ) override;
  void setSkewX(float skewX) override;
  void setSkewY(float skewY) override;
  void setAnchorPoint(const Vec2& anchorPoint) override;
  void setVisible(bool visible) override;
  void setRotation(float rotation) override;
  void setRotationSkewX(float rotationX) override;
  void setRotationSkewY(float rotationY) override;
  void ignoreAnchorPointForPosition(bool ignore) override;
  using Node::addChild;
  void addChild(Node* child, int zOrder, int tag) override;
  void addChild(Node* child, int zOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  void reorderChild(Node* child, int zOrder) override;
  void sortAllChildren() override;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  // Rewrites the batch quad when dirty, then passes the call to the children.
  void updateTransform() override;
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
  bool init() override;

  // Non-virtual accessors.
  void setFlippedX(bool flippedX);
  bool isFlippedX() const { return _flippedX; }
  void setFlippedY(bool flippedY);
  bool isFlippedY() const { return _flippedY; }

  const Rect& getTextureRect() const { return _rect; }
  bool isTextureRectRotated() const { return _rectRotated; }
  const Vec2& getOffsetPosition() const { return _offsetPosition; }
  const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

  ssize_t getAtlasIndex() const { return _atlasIndex; }
  void setAtlasIndex(ssize_t atlasIndex) { _atlasIndex = atlasIndex; }
  TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
  void setTextureAtlas(TextureAtlas* textureAtlas) { _textureAtlas = textureAtlas; }
  bool isRecursiveDirty() const { return _recursiveDirty; }
  bool shouldBeHidden() const { return _shouldBeHidden; }
  const Mat4& getTransformToBatch() const { return _transformToBatch; }

  const PolygonInfo& getPolygonInfo() const { return _polyInfo; }
  // Copied; the sprite then draws the copy's triangles.
  void setPolygonInfo(const PolygonInfo& info);
  bool isInsideBounds() const { return _insideBounds; }
  const TrianglesCommand& getTrianglesCommand() const { return _trianglesCommand; }

 protected:
  void updateColor() override;
  // Marks the quad for a rewrite after a transform change, once per frame.
  void markTransformChanged();
  // Self-rendering positions from the offset and the rectangle.
  void setQuadPositionsFromRect();
  // The white texture, made and cached on first use.
  static Texture2D* whiteTexture();

  // What a moving sprite's frame touches comes first: the flags and the
  // texture, what the batch path reads and writes, the quad, then what
  // drawing alone fills. The rest follows.
  bool _dirty = false;
  bool _recursiveDirty = false;
  bool _shouldBeHidden = false;
  bool _insideBounds = true;
  bool _opacityModifyRGB = false;
  bool _flippedX = false;
  bool _flippedY = false;
  bool _rectRotated = false;
  Texture2D* _texture = nullptr;  // one reference
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

  TextureAtlas* _textureAtlas = nullptr;  // the batch's atlas, not owned
  ssize_t _atlasIndex = INDEX_NOT_INITIALIZED;
  SpriteBatchNode* _batchNode = nullptr;  // not owned
  Vec2 _offsetPosition;
  Rect _rect;
  Mat4 _transformToBatch;

  V3F_C4B_T2F_Quad _quad;
  TrianglesCommand _trianglesCommand;
  PolygonInfo _polyInfo;

  SpriteFrame* _spriteFrame = nullptr;  // one reference
  Vec2 _unflippedOffsetPositionFromCenter;

 private:
  // For a batched sprite: gives a sprite child its quads in the batch.
  // False, with a log line, for a child the batch cannot take.
  bool joinBatch(Node* child);

  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;
};

}  // namespace kite
