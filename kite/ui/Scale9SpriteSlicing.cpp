// Cutting the image into its nine slices and fitting them to the content
// size.
#include <algorithm>
#include <cmath>

#include "2d/Sprite.h"
#include "renderer/Texture2D.h"
#include "ui/Scale9Sprite.h"

namespace kite {
namespace ui {

namespace scale9_slicing_detail {

// How far the slices of a nine-patch image keep off its one-pixel guide
// border, in texture units.
constexpr float kGuideInset = 1.4f;

// Which components of a slice's texture rectangle give way to the guide
// border: origin x and y move in, width and height shrink.
struct GuideTrim {
  bool x, y, w, h;
};

// By slice (in the order of Scale9Sprite::Slice), unrotated then rotated.
constexpr GuideTrim kGuideTrims[9][2] = {
    {{true, true, true, true}, {false, true, true, true}},     // top-left
    {{false, true, false, true}, {false, false, false, true}},  // top
    {{false, true, true, true}, {false, false, true, true}},    // top-right
    {{true, false, true, false}, {false, true, true, false}},   // left
    {{false, false, false, false}, {false, false, false, false}},  // centre
    {{false, false, true, false}, {false, false, true, false}},  // right
    {{true, false, true, true}, {true, true, true, true}},      // bottom-left
    {{false, false, false, true}, {true, false, false, true}},  // bottom
    {{false, false, true, true}, {true, false, true, true}},    // bottom-right
};

// The part of r inside clip; sizes never below 0.
Rect clipSliceRect(const Rect& r, const Rect& clip) {
  const float x = std::max(r.getMinX(), clip.getMinX());
  const float y = std::max(r.getMinY(), clip.getMinY());
  const float w = std::max(0.0f, std::min(r.getMaxX(), clip.getMaxX()) - x);
  const float h = std::max(0.0f, std::min(r.getMaxY(), clip.getMaxY()) - y);
  return Rect(x, y, w, h);
}

// From image space (y down, origin at the untrimmed image's corner) into
// texture space. A rotated image lies turned a quarter clockwise, so image
// x runs down the texture and image y runs leftwards; the size stays
// unrotated, as sprites expect.
Rect sliceToTexture(const Rect& r, const Vec2& origin, float untrimmedHeight, bool rotated) {
  if (!rotated) return Rect(r.origin.x + origin.x, r.origin.y + origin.y, r.size.width, r.size.height);
  return Rect(origin.x + untrimmedHeight - r.origin.y - r.size.height, origin.y + r.origin.x, r.size.width,
              r.size.height);
}

}  // namespace scale9_slicing_detail

void Scale9Sprite::createSlicedSprites() {
  namespace detail = scale9_slicing_detail;
  const float width = _originalSize.width;
  const float height = _originalSize.height;
  const Rect& spriteRect = _spriteRect;
  const bool rotated = _spriteFrameRotated;

  // Where the trimmed rectangle starts inside the untrimmed image.
  const float offX = std::ceil(_offset.x + (width - spriteRect.size.width) / 2.0f);
  const float offY = std::ceil(_offset.y + (height - spriteRect.size.height) / 2.0f);

  if (_capInsetsInternal.equals(Rect::ZERO)) {
    _capInsetsInternal = Rect(width / 3.0f, height / 3.0f, width / 3.0f, height / 3.0f);
  }
  const Vec2 untrimmedOrigin = rotated ? Vec2(spriteRect.origin.x - offY, spriteRect.origin.y - offX)
                                       : Vec2(spriteRect.origin.x - offX, spriteRect.origin.y - offY);

  const float left = _capInsetsInternal.origin.x;
  const float top = _capInsetsInternal.origin.y;
  const float centreWidth = _capInsetsInternal.size.width;
  const float centreHeight = _capInsetsInternal.size.height;
  const float right = width - (left + centreWidth);
  const float bottom = height - (top + centreHeight);
  const float x1 = left + centreWidth;
  const float y1 = top + centreHeight;

  Rect rects[SLICE_COUNT] = {
      Rect(0, 0, left, top),     Rect(left, 0, centreWidth, top),     Rect(x1, 0, right, top),
      Rect(0, top, left, centreHeight), Rect(left, top, centreWidth, centreHeight), Rect(x1, top, right, centreHeight),
      Rect(0, y1, left, bottom), Rect(left, y1, centreWidth, bottom), Rect(x1, y1, right, bottom),
  };
  const Rect untrimmedCentre = detail::sliceToTexture(rects[CENTRE], untrimmedOrigin, height, rotated);

  // A trimmed image holds only part of the untrimmed one.
  const Rect pixelRect(offX, offY, spriteRect.size.width, spriteRect.size.height);
  if (x1 <= width || y1 <= height) {
    for (Rect& rect : rects) rect = detail::clipSliceRect(rect, pixelRect);
  }
  for (Rect& rect : rects) rect = detail::sliceToTexture(rect, untrimmedOrigin, height, rotated);

  _topLeftSize = Size(left, top);
  _centerSize = Size(centreWidth, centreHeight);
  _bottomRightSize = Size(right, bottom);
  if (_isPatch9) {
    _topLeftSize = Size(left - 1.0f, top - 1.0f);
    _bottomRightSize = Size(right - 1.0f, bottom - 1.0f);
  }

  const Rect& c = rects[CENTRE];
  const Rect& u = untrimmedCentre;
  if (!rotated) {
    _centerOffset = Vec2((c.origin.x + c.size.width / 2) - (u.origin.x + u.size.width / 2),
                         (u.origin.y + u.size.height / 2) - (c.origin.y + c.size.height / 2));
  } else {
    _centerOffset = Vec2(-((u.origin.y + u.size.width / 2) - (c.origin.y + c.size.width / 2)),
                         (c.origin.x + c.size.height / 2) - (u.origin.x + u.size.height / 2));
  }

  if (_isPatch9) {
    for (int slice = 0; slice < SLICE_COUNT; ++slice) {
      const detail::GuideTrim& trim = detail::kGuideTrims[slice][rotated ? 1 : 0];
      Rect& rect = rects[slice];
      if (trim.x) rect.origin.x += detail::kGuideInset;
      if (trim.y) rect.origin.y += detail::kGuideInset;
      if (trim.w) rect.size.width -= detail::kGuideInset;
      if (trim.h) rect.size.height -= detail::kGuideInset;
    }
  }

  // The creation order is the drawing order at equal z.
  static constexpr Slice kCreationOrder[SLICE_COUNT] = {CENTRE, TOP, BOTTOM, LEFT, RIGHT,
                                                        TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT};
  Texture2D* texture = _scale9Image->getTexture();
  for (Slice slice : kCreationOrder) {
    const Rect& rect = rects[slice];
    if (!(rect.size.width > 0.0f && rect.size.height > 0.0f)) continue;
    Sprite* sprite = Sprite::createWithTexture(texture, rect, rotated);
    if (sprite == nullptr) continue;
    sprite->retain();
    _slices[slice] = sprite;
    _protectedChildren.pushBack(sprite);
    _reorderProtectedChildDirty = true;
  }
}

void Scale9Sprite::cleanupSlicedSprites() {
  for (Sprite*& slice : _slices) {
    if (slice == nullptr) continue;
    if (slice->isRunning()) slice->onExit();
    slice->release();
    slice = nullptr;
  }
}

void Scale9Sprite::updatePositions() {
  const Size size = _contentSize;
  // A zero centre (insets wider than the image) has nothing to stretch:
  // scale 0 lets the borders meet instead of dividing by zero.
  const float scaleX =
      _centerSize.width != 0.0f ? (size.width - _topLeftSize.width - _bottomRightSize.width) / _centerSize.width
                                : 0.0f;
  const float scaleY = _centerSize.height != 0.0f
                           ? (size.height - _topLeftSize.height - _bottomRightSize.height) / _centerSize.height
                           : 0.0f;

  const float rescaledWidth = _centerSize.width * scaleX;
  const float rescaledHeight = _centerSize.height * scaleY;
  const float leftWidth = _topLeftSize.width;
  const float bottomHeight = _bottomRightSize.height;
  const Vec2 centreShift(_centerOffset.x * scaleX, _centerOffset.y * scaleY);

  const float midX = leftWidth + rescaledWidth / 2 + centreShift.x;
  const float midY = bottomHeight + rescaledHeight / 2 + centreShift.y;
  const float rightX = leftWidth + rescaledWidth;
  const float topY = bottomHeight + rescaledHeight;

  auto place = [this](Slice slice, const Vec2& anchor, float x, float y) -> Sprite* {
    Sprite* sprite = _slices[slice];
    if (sprite == nullptr) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(x, y);
    return sprite;
  };
  place(BOTTOM_LEFT, Vec2(1, 1), leftWidth, bottomHeight);
  place(BOTTOM_RIGHT, Vec2(0, 1), rightX, bottomHeight);
  place(TOP_LEFT, Vec2(1, 0), leftWidth, topY);
  place(TOP_RIGHT, Vec2(0, 0), rightX, topY);
  if (Sprite* sprite = place(LEFT, Vec2(1, 0.5f), leftWidth, midY)) sprite->setScaleY(scaleY);
  if (Sprite* sprite = place(RIGHT, Vec2(0, 0.5f), rightX, midY)) sprite->setScaleY(scaleY);
  if (Sprite* sprite = place(TOP, Vec2(0.5f, 0), midX, topY)) sprite->setScaleX(scaleX);
  if (Sprite* sprite = place(BOTTOM, Vec2(0.5f, 1), midX, bottomHeight)) sprite->setScaleX(scaleX);
  if (Sprite* sprite = place(CENTRE, Vec2(0.5f, 0.5f), midX, midY)) sprite->setScale(scaleX, scaleY);
}

}  // namespace ui
}  // namespace kite
