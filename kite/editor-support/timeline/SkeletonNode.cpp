#include "editor-support/timeline/SkeletonNode.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/Create.h"
#include "base/Director.h"
#include "math/AffineTransform.h"
#include "math/Vec4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

namespace editor {
namespace timeline {

namespace skeleton_node_detail {
namespace {

// Widens the union [min, max] by the rectangle; the first one starts it.
void unite(const kite::Rect& rect, bool* started, kite::Vec2* min, kite::Vec2* max) {
  if (!*started) {
    *min = kite::Vec2(rect.getMinX(), rect.getMinY());
    *max = kite::Vec2(rect.getMaxX(), rect.getMaxY());
    *started = true;
    return;
  }
  min->x = std::min(min->x, rect.getMinX());
  min->y = std::min(min->y, rect.getMinY());
  max->x = std::max(max->x, rect.getMaxX());
  max->y = std::max(max->y, rect.getMaxY());
}

}  // namespace
}  // namespace skeleton_node_detail

SkeletonNode* SkeletonNode::create() {
  return kite::finishCreate(new (std::nothrow) SkeletonNode(), [](SkeletonNode* skeleton) { return skeleton->init(); });
}

SkeletonNode::SkeletonNode() {
  _batchBoneCommand.func = [this] { batchDrawAllSubBones(_batchTransform); };
}

bool SkeletonNode::init() {
  // Not the bone's init: the marker colours stay transparent until the next
  // colour update.
  if (!kite::Node::init()) return false;
  _rackLength = 20;
  _rackWidth = 20;
  updateVertices();
  setGLProgramState(kite::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor_noMVP"));
  _rootSkeleton = this;
  return true;
}

SkeletonNode::~SkeletonNode() {
  for (auto& entry : _subBonesMap) setRootSkeleton(entry.second, nullptr);
  // A bone that joined under a name already taken has no entry but points
  // here too; it may outlive the skeleton.
  for (BoneNode* bone : bonesOfSameSkeletonBelow(this)) {
    if (bone->getRootSkeleton() == this) setRootSkeleton(bone, nullptr);
  }
}

void SkeletonNode::updateVertices() {
  const float length = static_cast<float>(_rackLength);
  const float width = static_cast<float>(_rackWidth);
  const kite::Vec2 shape[8] = {{0.0f, -width / 2}, {length / 8, 0.0f}, {-length / 8, 0.0f}, {0.0f, width / 2},
                               {0.0f, -width / 8}, {-length / 2, 0.0f}, {length / 2, 0.0f}, {0.0f, width / 8}};
  for (int i = 0; i < 8; ++i) _shapeVertices[i] = shape[i] + _anchorPointInPoints;
  markTransformDirty();
}

void SkeletonNode::updateColor() {
  for (kite::Color4F& colour : _shapeColors) colour = _rackColor;
  markTransformDirty();
}

// ---------------------------------------------------------------------------
// Drawing

void SkeletonNode::visit(kite::Renderer* renderer, const kite::Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible) return;
  const uint32_t flags = processParentFlags(parentTransform, parentFlags);
  _director->pushMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  _director->loadMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

  // The bones only compute their transforms here; the skeleton's own skins
  // and other children draw in child order, unless an enclosing skeleton
  // draws this one whole in its own order.
  const bool enclosed = enclosingSkeleton() != nullptr;
  if (!_children.empty()) {
    sortAllChildren();
    for (kite::Node* child : _children) {
      if (enclosed && dynamic_cast<BoneNode*>(child) == nullptr) continue;
      child->visit(renderer, _modelViewTransform, flags);
    }
  }
  if (!enclosed) drawBonesSkinsAndMarkers(renderer, flags);

  _director->popMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void SkeletonNode::visitSkinsBelow(kite::Renderer* renderer, uint32_t flags) {
  drawBonesSkinsAndMarkers(renderer, flags);
}

void SkeletonNode::drawBonesSkinsAndMarkers(kite::Renderer* renderer, uint32_t flags) {
  checkSubBonesDirty();
  // The bones reset their own dirty state in the transform pass, so a skin
  // whose bone moved with an ancestor would keep its old place: skins take
  // their bone's transform afresh. A nested skeleton among the draw bones
  // draws its own bones' skins here.
  const uint32_t skinFlags = flags | FLAGS_TRANSFORM_DIRTY;
  for (BoneNode* bone : _drawBones) bone->visitSkins(renderer, bone->getParent()->getModelViewTransform(), skinFlags);

  if (_isRackShow) {
    draw(renderer, _modelViewTransform, flags);
    _batchBoneCommand.init(_globalZOrder, _modelViewTransform, flags);
    _batchTransform = _modelViewTransform;
    renderer->addCommand(&_batchBoneCommand);
  }
}

void SkeletonNode::draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) {
  _customCommand.init(_globalZOrder, transform, flags);
  _drawTransform = transform;
  _drawFlags = flags;
  renderer->addCommand(&_customCommand);
  for (int i = 0; i < 8; ++i) {
    kite::Vec4 point(_shapeVertices[i].x, _shapeVertices[i].y, _positionZ, 1.0f);
    _modelViewTransform.transformVector(&point);
    _transformedShape[i] = kite::Vec3(point.x / point.w, point.y / point.w, point.z / point.w);
  }
}

void SkeletonNode::onDraw(const kite::Mat4& transform, uint32_t) {
  if (!setUpMarkerDrawing(transform, _transformedShape, _shapeColors)) return;
  kite::gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  kite::gl.DrawArrays(GL_TRIANGLE_STRIP, 4, 4);
  kite::Renderer* renderer = _director->getRenderer();
  renderer->addDrawnBatches(1);
  renderer->addDrawnVertices(8);
}

void SkeletonNode::batchDrawAllSubBones(const kite::Mat4& transform) {
  checkSubBonesDirty();
  _batchedVeticesCount = 0;
  for (BoneNode* bone : _drawBones) {
    // A nested skeleton batches its own bones' racks.
    if (bone->getRootSkeleton() == this) batchBoneDrawToSkeleton(bone);
  }

  if (!setUpMarkerDrawing(transform, _batchedBoneVertices.data(), _batchedBoneColors.data())) return;
  for (int i = 0; i < _batchedVeticesCount; i += 4) kite::gl.DrawArrays(GL_TRIANGLE_FAN, i, 4);
  kite::Renderer* renderer = _director->getRenderer();
  renderer->addDrawnBatches(1);
  renderer->addDrawnVertices(static_cast<size_t>(_batchedVeticesCount));
}

// ---------------------------------------------------------------------------
// The draw bones

void SkeletonNode::checkSubBonesDirty() {
  if (_subBonesDirty) {
    updateAllDrawBones();
    _subBonesDirty = false;
  }
  if (_subBonesOrderDirty) {
    std::sort(_drawBones.begin(), _drawBones.end(), kite::nodeComparisonLess);
    _subBonesOrderDirty = false;
  }
}

void SkeletonNode::updateAllDrawBones() {
  _drawBones.clear();
  std::vector<BoneNode*> stack;
  for (BoneNode* bone : _childBones) {
    if (bone->isVisible()) stack.push_back(bone);
  }
  while (!stack.empty()) {
    BoneNode* top = stack.back();
    stack.pop_back();
    _drawBones.pushBack(top);
    // A nested skeleton draws its own bones when its turn comes.
    if (dynamic_cast<SkeletonNode*>(top) != nullptr) continue;
    for (BoneNode* child : top->getChildBones()) {
      if (child->isVisible()) stack.push_back(child);
    }
  }
}

// ---------------------------------------------------------------------------
// Bounds

kite::Rect SkeletonNode::getBoundingBox() const {
  using skeleton_node_detail::unite;
  bool started = false;
  kite::Vec2 min;
  kite::Vec2 max;
  const kite::Rect own = getVisibleSkinsRect();
  if (!own.equals(kite::Rect::ZERO)) unite(own, &started, &min, &max);
  for (BoneNode* bone : getAllSubBones(const_cast<SkeletonNode*>(this))) {
    // A bone without shown skins is left out before it is moved: moved, its
    // empty rectangle would add the bone's origin to the box.
    const kite::Rect skins = bone->getVisibleSkinsRect();
    if (skins.equals(kite::Rect::ZERO)) continue;
    const kite::Rect rect =
        kite::RectApplyAffineTransform(skins, bone->getNodeToParentAffineTransform(const_cast<SkeletonNode*>(this)));
    if (!rect.equals(kite::Rect::ZERO)) unite(rect, &started, &min, &max);
  }
  const kite::Rect all = started ? kite::Rect(min.x, min.y, max.x - min.x, max.y - min.y) : kite::Rect::ZERO;
  return kite::RectApplyAffineTransform(all, getNodeToParentAffineTransform());
}

}  // namespace timeline
}  // namespace editor
