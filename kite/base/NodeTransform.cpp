// kite::Node geometry: setters that only mark the cached matrices stale, the
// lazily rebuilt matrices and the per-frame visit.
#include <cmath>
#include <cstring>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Node.h"
#include "renderer/Camera.h"

namespace kite {
namespace node_transform_detail {

// The setters and the rotation fields hold degrees, while std::sin, cos, tan and atan2 work in
// radians. These two factors convert between them: 90 degrees times kDegToRad is about 1.5708, and
// 1.5708 times kRadToDeg is back to about 90.
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

}  // namespace node_transform_detail

// ---------------------------------------------------------------------------
// Geometric setters: compare, store, mark stale. Nothing is rebuilt here.

void Node::setPosition(const Vec2& position) { setPosition(position.x, position.y); }

// Setting an equal value returns before anything is marked, so a position set again every frame
// leaves the cached matrix and the subtree's model-view matrices alone. An explicit position also
// ends normalized placement; otherwise processParentFlags would overwrite _position from the
// parent's size.
void Node::setPosition(float x, float y) {
  if (_position.x == x && _position.y == y) return;
  _position.x = x;
  _position.y = y;
  markTransformDirty();
  _usingNormalizedPosition = false;
  markPhysicsTransformsStale();
}

void Node::getPosition(float* x, float* y) const {
  *x = _position.x;
  *y = _position.y;
}

void Node::setPositionX(float x) { setPosition(x, _position.y); }

void Node::setPositionY(float y) { setPosition(_position.x, y); }

// Z goes through setPositionZ first. Each half compares on its own, so a change to z alone leaves
// x and y untouched.
void Node::setPosition3D(const Vec3& position) {
  setPositionZ(position.z);
  setPosition(position.x, position.y);
}

Vec3 Node::getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }

// Z only feeds the matrix's translation and is not passed to markPhysicsTransformsStale, just as
// setScaleZ and the skews are not.
void Node::setPositionZ(float positionZ) {
  if (_positionZ == positionZ) return;
  _positionZ = positionZ;
  markTransformDirty();
}

// The position itself is computed only in processParentFlags, and only once the node has a parent.
// Until then _position keeps its old value. For example, (0.5, 0.5) under a parent of 200 by 100
// becomes (100, 50).
void Node::setNormalizedPosition(const Vec2& position) {
  if (_normalizedPosition == position) return;
  _normalizedPosition = position;
  _usingNormalizedPosition = true;
  _normalizedPositionDirty = true;
  markTransformDirty();
  markPhysicsTransformsStale();
}

void Node::setScaleX(float scaleX) {
  if (_scaleX == scaleX) return;
  _scaleX = scaleX;
  markTransformDirty();
  markPhysicsTransformsStale();
}

void Node::setScaleY(float scaleY) {
  if (_scaleY == scaleY) return;
  _scaleY = scaleY;
  markTransformDirty();
  markPhysicsTransformsStale();
}

void Node::setScaleZ(float scaleZ) {
  if (_scaleZ == scaleZ) return;
  _scaleZ = scaleZ;
  markTransformDirty();
}

// All three axes take the value, while the two-argument overload below leaves _scaleZ as it was.
void Node::setScale(float scale) {
  if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) return;
  _scaleX = _scaleY = _scaleZ = scale;
  markTransformDirty();
  markPhysicsTransformsStale();
}

void Node::setScale(float scaleX, float scaleY) {
  if (_scaleX == scaleX && _scaleY == scaleY) return;
  _scaleX = scaleX;
  _scaleY = scaleY;
  markTransformDirty();
  markPhysicsTransformsStale();
}

void Node::setSkewX(float skewX) {
  if (_skewX == skewX) return;
  _skewX = skewX;
  markTransformDirty();
}

void Node::setSkewY(float skewY) {
  if (_skewY == skewY) return;
  _skewY = skewY;
  markTransformDirty();
}

// Both Z angles take the value, so updateRotationQuat puts it into the quaternion as a plain
// rotation about Z.
void Node::setRotation(float rotation) {
  if (_rotationZ_X == rotation) return;
  _rotationZ_X = _rotationZ_Y = rotation;
  markTransformDirty();
  markPhysicsTransformsStale();
  updateRotationQuat();
}

// Once the two Z angles differ, updateRotationQuat leaves the quaternion's Z part at zero, and
// getNodeToParentTransform turns each axis by its own angle instead.
void Node::setRotationSkewX(float rotationX) {
  if (_rotationZ_X == rotationX) return;
  _rotationZ_X = rotationX;
  markTransformDirty();
  updateRotationQuat();
}

void Node::setRotationSkewY(float rotationY) {
  if (_rotationZ_Y == rotationY) return;
  _rotationZ_Y = rotationY;
  markTransformDirty();
  updateRotationQuat();
}

void Node::setRotation3D(const Vec3& rotation) {
  if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z) return;
  markTransformDirty();
  _rotationX = rotation.x;
  _rotationY = rotation.y;
  _rotationZ_X = _rotationZ_Y = rotation.z;
  updateRotationQuat();
}

Vec3 Node::getRotation3D() const { return Vec3(_rotationX, _rotationY, _rotationZ_X); }

// The Euler angles are derived back from the quaternion so that getRotation3D agrees with it. Both
// Z angles come out equal, which ends any rotational skew. There is no early return here, so every
// call marks the transform dirty.
void Node::setRotationQuat(const Quaternion& quat) {
  _rotationQuat = quat;
  updateRotation3D();
  markTransformDirty();
}

// The quaternion is built from half-angle sines and cosines of the three Euler angles. Z is
// negated, matching the -kRadToDeg in updateRotation3D. For example, rotation 90 alone gives halfZ
// of about -0.785 and the quaternion (0, 0, -0.707, 0.707).
void Node::updateRotationQuat() {
  using node_transform_detail::kDegToRad;
  float halfX = _rotationX * 0.5f * kDegToRad;
  float halfY = _rotationY * 0.5f * kDegToRad;
  // A rotational skew is applied to the matrix directly, not through here.
  float halfZ = _rotationZ_X == _rotationZ_Y ? -_rotationZ_X * 0.5f * kDegToRad : 0.0f;
  float sx = std::sin(halfX), cx = std::cos(halfX);
  float sy = std::sin(halfY), cy = std::cos(halfY);
  float sz = std::sin(halfZ), cz = std::cos(halfZ);
  _rotationQuat.x = sx * cy * cz - cx * sy * sz;
  _rotationQuat.y = cx * sy * cz + sx * cy * sz;
  _rotationQuat.z = cx * cy * sz - sx * sy * cz;
  _rotationQuat.w = cx * cy * cz + sx * sy * sz;
}

// This is the inverse of updateRotationQuat: atan2 and asin recover the angles in degrees, and Z
// is negated back.
void Node::updateRotation3D() {
  using node_transform_detail::kRadToDeg;
  float x = _rotationQuat.x, y = _rotationQuat.y, z = _rotationQuat.z, w = _rotationQuat.w;
  _rotationX = std::atan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
  _rotationY = std::asin(2.0f * (w * y - z * x)) * kRadToDeg;
  _rotationZ_X = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z)) * -kRadToDeg;
  _rotationZ_Y = _rotationZ_X;
}

// The matrix reads only _anchorPointInPoints, so this setter and setContentSize must both
// recompute it. For example, an anchor of (0.5, 0.5) on 100 by 40 content gives (50, 20).
void Node::setAnchorPoint(const Vec2& point) {
  if (point == _anchorPoint) return;
  _anchorPoint = point;
  _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x,
                           _contentSize.height * _anchorPoint.y);
  markTransformDirty();
}

// _contentSizeDirty becomes FLAGS_CONTENT_SIZE_DIRTY in processParentFlags, which makes children
// with normalized positions place themselves again.
void Node::setContentSize(const Size& size) {
  if (size.equals(_contentSize)) return;
  _contentSize = size;
  _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x,
                           _contentSize.height * _anchorPoint.y);
  _contentSizeDirty = true;
  markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
  if (ignore == _ignoreAnchorPointForPosition) return;
  _ignoreAnchorPointForPosition = ignore;
  markTransformDirty();
}

void Node::setVisible(bool visible) {
  if (visible == _visible) return;
  _visible = visible;
  // An invisible subtree was not visited: its model-view matrices are stale.
  if (_visible) markTransformDirty();
}

// Passing nullptr only switches the extra matrix off; the stored matrix stays but is not used.
void Node::setAdditionalTransform(Mat4* additionalTransform) {
  if (additionalTransform == nullptr) {
    _useAdditionalTransform = false;
  } else if (_useAdditionalTransform &&
             std::memcmp(_additionalTransform.m, additionalTransform->m, sizeof(_additionalTransform.m)) == 0) {
    // An animation holding a pose sets the same matrix every frame: the
    // node and its subtree keep their matrices.
    return;
  } else {
    _additionalTransform = *additionalTransform;
    _useAdditionalTransform = true;
  }
  markTransformDirty();
}

// The given matrix is returned by getNodeToParentTransform until some setter marks the transform
// dirty; the matrix is then rebuilt from the fields and this one is lost. _transformUpdated makes
// processParentFlags pass FLAGS_TRANSFORM_DIRTY down, and the inverse is recomputed on its next
// read.
void Node::setNodeToParentTransform(const Mat4& transform) {
  _transform = transform;
  _transformDirty = false;
  _transformUpdated = true;
  _inverseDirty = true;
}

// The mask reaches only the children present now; children added later keep their own mask.
void Node::setCameraMask(unsigned short mask, bool applyChildren) {
  _cameraMask = mask;
  if (applyChildren) {
    for (Node* child : _children) child->setCameraMask(mask, true);
  }
}

// ---------------------------------------------------------------------------
// Matrices

const Mat4& Node::getNodeToParentTransform() const {
  // _transform is a cache, and it is rebuilt only while _transformDirty is set.
  if (!_transformDirty) return _transform;
  using node_transform_detail::kDegToRad;

  // A node counts as unrotated only when the quaternion is the identity and there is no rotational
  // skew.
  const bool needsSkewMatrix = _skewX != 0.0f || _skewY != 0.0f;
  const bool unrotated = _rotationQuat.x == 0.0f && _rotationQuat.y == 0.0f && _rotationQuat.z == 0.0f &&
                         _rotationQuat.w == 1.0f && _rotationZ_X == _rotationZ_Y;
  if (unrotated && !needsSkewMatrix && !_useAdditionalTransform) {
    // The common moving sprite: a scaled identity with a translation,
    // written at once. The elements are those the general path below
    // computes, bit for bit (1 * s is s; 0 * s keeps the sign of s).
    float x = _position.x;
    float y = _position.y;
    if (_ignoreAnchorPointForPosition) {
      x += _anchorPointInPoints.x;
      y += _anchorPointInPoints.y;
    }
    const float ax = _anchorPointInPoints.x * _scaleX;
    const float ay = _anchorPointInPoints.y * _scaleY;
    if (_anchorPointInPoints.x != 0.0f || _anchorPointInPoints.y != 0.0f) {
      x -= ax;
      y -= ay;
    }
    // For a negative scale, 0 times s is -0. This keeps these elements equal, sign included, to
    // the scaled identity the general path produces.
    const float zeroX = 0.0f * _scaleX;
    const float zeroY = 0.0f * _scaleY;
    const float zeroZ = 0.0f * _scaleZ;
    float* m = _transform.m;
    m[0] = _scaleX;
    m[1] = zeroX;
    m[2] = zeroX;
    m[3] = 0.0f;
    m[4] = zeroY;
    m[5] = _scaleY;
    m[6] = zeroY;
    m[7] = 0.0f;
    m[8] = zeroZ;
    m[9] = zeroZ;
    m[10] = _scaleZ;
    m[11] = 0.0f;
    // The general path translates by x + ax and then by -ax, so (x + ax) - ax reproduces that
    // rounding rather than writing x directly.
    m[12] = (x + ax) - ax;
    m[13] = (y + ay) - ay;
    m[14] = _positionZ;
    m[15] = 1.0f;
    _transformDirty = false;
    return _transform;
  }

  float x = _position.x;
  float y = _position.y;
  float z = _positionZ;
  if (_ignoreAnchorPointForPosition) {
    x += _anchorPointInPoints.x;
    y += _anchorPointInPoints.y;
  }

  bool anchorIsZero = _anchorPointInPoints.x == 0.0f && _anchorPointInPoints.y == 0.0f;
  float ax = _anchorPointInPoints.x * _scaleX;
  float ay = _anchorPointInPoints.y * _scaleY;
  // Without skew the anchor folds into the translation.
  if (!needsSkewMatrix && !anchorIsZero) {
    x -= ax;
    y -= ay;
  }

  // This branch is reached only when there is an additional transform, because an unrotated node
  // with neither skew nor an additional transform returned above.
  if (unrotated && !needsSkewMatrix) {
    // The common moving sprite: the products below would multiply by the
    // identity, so write their result straight away (same roundings).
    _transform = Mat4::IDENTITY;
    _transform.m[12] = (x + ax) - ax;
    _transform.m[13] = (y + ay) - ay;
    _transform.m[14] = z;
  } else {
    // The translation is multiplied on the left of the rotation, and the following translate by
    // (-ax, -ay) happens in the rotated frame, so the node turns about its anchor rather than its
    // origin.
    Mat4 translation;
    Mat4::createTranslation(x + ax, y + ay, z, &translation);
    Mat4::createRotation(_rotationQuat, &_transform);

    // The first two rows of the rotation's first three columns are mixed again by the two angles.
    // With equal angles this would be a plain Z rotation, which the quaternion already carries.
    if (_rotationZ_X != _rotationZ_Y) {
      // Rotational skew: each axis turns by its own angle.
      float radiansX = _rotationZ_X * kDegToRad;
      float radiansY = _rotationZ_Y * kDegToRad;
      float cx = std::cos(radiansX), sx = std::sin(-radiansX);
      float cy = std::cos(radiansY), sy = std::sin(-radiansY);
      float* m = _transform.m;
      float m0 = m[0], m1 = m[1], m4 = m[4], m5 = m[5], m8 = m[8], m9 = m[9];
      m[0] = cy * m0 - sx * m1;
      m[4] = cy * m4 - sx * m5;
      m[8] = cy * m8 - sx * m9;
      m[1] = sy * m0 + cx * m1;
      m[5] = sy * m4 + cx * m5;
      m[9] = sy * m8 + cx * m9;
    }

    _transform = translation * _transform;
    _transform.translate(-ax, -ay, 0.0f);
  }

  float* m = _transform.m;
  // Scaling the first three columns scales the node's local axes. The translation column is left
  // as it is, and a scale of exactly 1 leaves the values untouched.
  if (_scaleX != 1.0f) {
    m[0] *= _scaleX;
    m[1] *= _scaleX;
    m[2] *= _scaleX;
  }
  if (_scaleY != 1.0f) {
    m[4] *= _scaleY;
    m[5] *= _scaleY;
    m[6] *= _scaleY;
  }
  if (_scaleZ != 1.0f) {
    m[8] *= _scaleZ;
    m[9] *= _scaleZ;
    m[10] *= _scaleZ;
  }

  // The skew matrix holds the tangents of the angles off the diagonal and is multiplied on the
  // right, so it acts in local space before rotation and scale. For example, skewX 45 gives tan 1,
  // so x' = x + y. The anchor offset is then applied through the skewed axes.
  if (needsSkewMatrix) {
    Mat4 skew;
    skew.m[1] = std::tan(_skewY * kDegToRad);
    skew.m[4] = std::tan(_skewX * kDegToRad);
    _transform = _transform * skew;
    if (!anchorIsZero) {
      float px = _anchorPointInPoints.x;
      float py = _anchorPointInPoints.y;
      m[12] += m[0] * -px + m[4] * -py;
      m[13] += m[1] * -px + m[5] * -py;
    }
  }

  // The additional matrix is multiplied on the right, so it acts in local space before everything
  // built above.
  if (_useAdditionalTransform) _transform = _transform * _additionalTransform;

  _transformDirty = false;
  return _transform;
}

AffineTransform Node::getNodeToParentAffineTransform() const {
  AffineTransform result;
  GLToCGAffine(getNodeToParentTransform().m, &result);
  return result;
}

// Parent matrices are multiplied on the left, stopping before ancestor. With nullptr, or with a
// node that is not an ancestor, the walk goes up to the root and gives the world transform.
Mat4 Node::getNodeToParentTransform(Node* ancestor) const {
  Mat4 result = getNodeToParentTransform();
  for (const Node* node = _parent; node != nullptr && node != ancestor; node = node->_parent) {
    result = node->getNodeToParentTransform() * result;
  }
  return result;
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const {
  AffineTransform result = getNodeToParentAffineTransform();
  for (const Node* node = _parent; node != nullptr && node != ancestor; node = node->_parent) {
    result = AffineTransformConcat(result, node->getNodeToParentAffineTransform());
  }
  return result;
}

// The inverse is computed again only while _inverseDirty is set; otherwise the cached one is
// returned.
const Mat4& Node::getParentToNodeTransform() const {
  if (_inverseDirty) {
    _inverse = getNodeToParentTransform().getInversed();
    _inverseDirty = false;
  }
  return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const {
  AffineTransform result;
  GLToCGAffine(getParentToNodeTransform().m, &result);
  return result;
}

Mat4 Node::getNodeToWorldTransform() const { return getNodeToParentTransform(nullptr); }

AffineTransform Node::getNodeToWorldAffineTransform() const {
  return getNodeToParentAffineTransform(nullptr);
}

// Unlike the parent inverse, this one is not cached: each call walks up to the root and inverts
// the result.
Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

AffineTransform Node::getWorldToNodeAffineTransform() const {
  return AffineTransformInvert(getNodeToWorldAffineTransform());
}

// With z at 0 and w at 1 the translation applies; the result's z and w are dropped.
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  Vec4 point(worldPoint.x, worldPoint.y, 0.0f, 1.0f);
  Vec4 result;
  getWorldToNodeTransform().transformVector(point, &result);
  return Vec2(result.x, result.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  Vec4 point(nodePoint.x, nodePoint.y, 0.0f, 1.0f);
  Vec4 result;
  getNodeToWorldTransform().transformVector(point, &result);
  return Vec2(result.x, result.y);
}

// The content rectangle from the origin is mapped through the node-to-parent transform, so anchor,
// scale, rotation and skew all shape the box.
Rect Node::getBoundingBox() const {
  Rect rect(0.0f, 0.0f, _contentSize.width, _contentSize.height);
  return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

// ---------------------------------------------------------------------------
// Visiting

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
  // The children are visited next: they get this node's colour and opacity.
  refreshCascade();

  // Following a 2D physics body would come first; none is ever attached.

  // Placed by the parent's size, so it waits until there is a parent.
  if (_usingNormalizedPosition && _parent != nullptr &&
      ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) != 0 || _normalizedPositionDirty)) {
    // The parent's content size is read here. FLAGS_CONTENT_SIZE_DIRTY from the parent, or a new
    // normalized position, triggers this update.
    const Size& size = _parent->getContentSize();
    _position.x = _normalizedPosition.x * size.width;
    _position.y = _normalizedPosition.y * size.height;
    markTransformDirty();
    _normalizedPositionDirty = false;
  }

  uint32_t flags = parentFlags;
  if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
  if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;

  // Without a dirty flag, _modelViewTransform keeps last frame's product. This is why a hidden
  // node marks itself dirty when it is shown again.
  if ((flags & FLAGS_DIRTY_MASK) != 0) {
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &_modelViewTransform);
  }

  // _transformUpdated and _contentSizeDirty are reset here only when _updateTransformFromPhysics
  // is set.
  if (_updateTransformFromPhysics) {
    _transformUpdated = false;
    _contentSizeDirty = false;
  }
  return flags;
}

// When no camera is visiting, every node counts as visible; otherwise the camera's flag must share
// a bit with _cameraMask.
bool Node::isVisitableByVisitingCamera() const {
  const Camera* camera = Camera::getVisitingCamera();
  return camera == nullptr || (static_cast<unsigned short>(camera->getCameraFlag()) & _cameraMask) != 0;
}

// An invisible node returns before processParentFlags, so neither it nor its subtree gets new
// matrices or cascaded values this frame.
void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible) return;

  uint32_t flags = processParentFlags(parentTransform, parentFlags);

  _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

  bool visibleByCamera = isVisitableByVisitingCamera();

  if (_children.empty()) {
    if (visibleByCamera) draw(renderer, _modelViewTransform, flags);
  } else {
    // After sorting, children with negative local z come first: they are visited before this node
    // draws, and the rest after it. A node its camera does not see skips only its own draw; its
    // children are still visited.
    sortAllChildren();
    ssize_t count = _children.size();
    ssize_t i = 0;
    // Children below z 0 are drawn behind this node.
    for (; i < count; ++i) {
      Node* child = _children.at(i);
      if (child->_localZOrder >= 0) break;
      child->visit(renderer, _modelViewTransform, flags);
    }
    if (visibleByCamera) draw(renderer, _modelViewTransform, flags);
    for (; i < count; ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);
  }

  _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// The FLAGS_TRANSFORM_DIRTY passed here makes every node of the subtree recompute its model-view
// matrix.
void Node::visit() {
  // A copy: the visit pushes onto the stack this would point into.
  Mat4 parentTransform = _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  visit(_director->getRenderer(), parentTransform, FLAGS_TRANSFORM_DIRTY);
}

// The base node draws nothing.
void Node::draw(Renderer*, const Mat4&, uint32_t) {}

// This draw uses the model-view matrix from the last visit.
void Node::draw() { draw(_director->getRenderer(), _modelViewTransform, FLAGS_TRANSFORM_DIRTY); }

// updateTransform only recurses through the children.
void Node::updateTransform() {
  for (Node* child : _children) child->updateTransform();
}

}  // namespace kite
