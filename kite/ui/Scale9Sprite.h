#pragma once
// kite::ui::Scale9Sprite: one image drawn whole or cut into nine slices by
// cap insets, so that it stretches to any content size while its corners
// keep their size, its edges stretch along one axis and its centre along
// both. It is the image renderer of the widgets.
//
// The slices are sprites in a protected list of the node's own (they are
// not children and have no parent); the whole image is a sprite held apart
// and drawn only with slicing off. Changing the image or the insets makes
// new slices; changing the size only marks their scales and positions,
// which the next draw fits once.
#include <string>

#include "base/Node.h"
#include "base/Protocols.h"
#include "base/Types.h"
#include "base/Vector.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace kite {

class Sprite;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

namespace ui {

class Scale9Sprite : public Node, public BlendProtocol {
 public:
  enum class State { NORMAL, GRAY };

  // An empty nine-slice sprite (draws nothing until given an image).
  static Scale9Sprite* create();

  Scale9Sprite();
  ~Scale9Sprite() override;

  // A missing file or frame leaves the sprite empty; only an unknown frame
  // name fails.
  virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
  virtual bool initWithFile(const std::string& file, const Rect& rect);
  virtual bool initWithFile(const Rect& capInsets, const std::string& file);
  virtual bool initWithFile(const std::string& file);
  virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
  virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
  virtual bool initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);
  virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
  virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
  virtual bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
  // The full initialiser: a zero rect means the whole texture, a zero
  // untrimmed size the rect's size. Nine-patch insets recorded on the
  // texture stand in for zero cap insets.
  virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                    const Rect& capInsets);
  virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated, const Rect& capInsets);
  virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);

  void setBlendFunc(const BlendFunc& blendFunc) override;
  const BlendFunc& getBlendFunc() const override { return _blendFunc; }

  virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
  // Every image change ends here: the old slices go, new ones are cut, and
  // the content size becomes the untrimmed size (less the nine-patch
  // border). False when there is no image to show.
  virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                const Size& originalSize, const Rect& capInsets);
  // Shows the frame; the content size becomes its untrimmed size. A null
  // frame changes nothing.
  virtual void setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);

  // Mirrors on that axis through the sign of the stored scale.
  virtual void setFlippedX(bool flippedX);
  virtual bool isFlippedX() const { return _flippedX; }
  virtual void setFlippedY(bool flippedY);
  virtual bool isFlippedY() const { return _flippedY; }

  // Fits the slices when marked, and sorts them when marked.
  virtual void sortAllProtectedChildren();

  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return _scale9Enabled; }
  // Keeps the content size.
  void setCapInsets(const Rect& capInsets);
  const Rect& getCapInsets() const { return _capInsets; }
  void setPreferredSize(const Size& size);
  const Size& getPreferredSize() const { return _preferredSize; }
  const Size& getOriginalSize() const { return _originalSize; }
  // The whole, unsliced image; null while empty.
  Sprite* getSprite() const { return _scale9Image; }
  // NORMAL draws with the plain textured program, GRAY in gray scale.
  void setState(State state);
  State getState() const { return _brightState; }

  // The four borders derived from the cap insets by the last image or
  // inset change.
  float getInsetLeft() const { return _insetLeft; }
  float getInsetTop() const { return _insetTop; }
  float getInsetRight() const { return _insetRight; }
  float getInsetBottom() const { return _insetBottom; }

  // Node overrides.
  void setScaleX(float scaleX) override;
  float getScaleX() const override;
  void setScaleY(float scaleY) override;
  float getScaleY() const override;
  void setScale(float scale) override;
  float getScale() const override { return getScaleX(); }
  void setScale(float scaleX, float scaleY) override;
  void setAnchorPoint(const Vec2& anchorPoint) override;
  void setContentSize(const Size& size) override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void onExitTransitionDidStart() override;
  void cleanup() override;
  using Node::visit;
  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
  void updateDisplayedOpacity(GLubyte parentOpacity) override;
  void updateDisplayedColor(const Color3B& parentColor) override;
  void setCameraMask(unsigned short mask, bool applyChildren = true) override;
  bool init() override;

 protected:
  void disableCascadeOpacity() override;
  void disableCascadeColor() override;

  // The slice fields, in the order the slices are laid out in the image.
  enum Slice { TOP_LEFT, TOP, TOP_RIGHT, LEFT, CENTRE, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT, SLICE_COUNT };

  // Cuts the nine slice sprites (those with an area) from the whole
  // sprite's texture.
  void createSlicedSprites();
  // Leaves every slice (exit notification when running) and releases it.
  void cleanupSlicedSprites();
  // Scales and places the slices for the content size.
  void updatePositions();
  // Places the whole sprite at the anchor point.
  void adjustScale9ImagePosition();
  void applyBlendFunc();
  void updateBlendFunc(Texture2D* texture);
  // Border widths from cap insets and the untrimmed size.
  void deriveInsets(const Rect& capInsets);

  // Set by the first successful sprite update; later updates restore the
  // node's colour and opacity.
  bool _spritesGenerated = false;
  // The image's rectangle in its texture (unrotated size).
  Rect _spriteRect;
  bool _spriteFrameRotated = false;
  // The insets the slices are cut by: left width, top height (y down),
  // centre width and height, in the untrimmed image.
  Rect _capInsetsInternal;
  bool _positionsAreDirty = true;

  Sprite* _scale9Image = nullptr;            // one reference
  Sprite* _slices[SLICE_COUNT] = {};         // one reference each
  bool _scale9Enabled = true;
  BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;

  Size _topLeftSize;
  Size _centerSize;
  Size _bottomRightSize;
  // Shift of the trimmed centre slice against the untrimmed one.
  Vec2 _centerOffset;
  Size _originalSize;
  // The frame offset of the trimmed rectangle in the untrimmed image.
  Vec2 _offset;
  Size _preferredSize;
  // As last given (or taken from nine-patch information).
  Rect _capInsets;
  float _insetLeft = 0.0f;
  float _insetTop = 0.0f;
  float _insetRight = 0.0f;
  float _insetBottom = 0.0f;

  // The existing slices in creation order (which is their drawing order at
  // equal z).
  Vector<Node*> _protectedChildren;
  bool _reorderProtectedChildDirty = false;
  bool _flippedX = false;
  bool _flippedY = false;
  // The image carried nine-patch information; never cleared.
  bool _isPatch9 = false;
  State _brightState = State::NORMAL;

 private:
  Scale9Sprite(const Scale9Sprite&) = delete;
  Scale9Sprite& operator=(const Scale9Sprite&) = delete;
};

}  // namespace ui
}  // namespace kite
