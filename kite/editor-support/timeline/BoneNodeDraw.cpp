// The bone's rack, its visit and its bounds.
#include <algorithm>
#include <vector>

#include "base/Director.h"
#include "base/ktUtils.h"
#include "editor-support/timeline/BoneNode.h"
#include "editor-support/timeline/SkeletonNode.h"
#include "math/AffineTransform.h"
#include "math/Vec4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

namespace editor {
namespace timeline {

// ---------------------------------------------------------------------------
// The rack

void BoneNode::setDebugDrawLength(float length) {
  // The length comes from files: one past the int range saturates.
  _rackLength = kite::utils::toIntSaturated(length);
  // The rack is rebuilt from the stored int on each change, so the next draw shows the new length.
  updateVertices();
}

void BoneNode::setDebugDrawWidth(float width) {
  _rackWidth = kite::utils::toIntSaturated(width);
  updateVertices();
}

void BoneNode::setDebugDrawColor(const kite::Color4F& color) {
  _rackColor = color;
  // All four corners take the one colour, so the rack is drawn in a single flat colour.
  updateColor();
}

void BoneNode::setAnchorPoint(const kite::Vec2& anchorPoint) {
  // The rack is laid out from _anchorPointInPoints, which both the anchor point and the content
  // size feed, so each setter rebuilds it after the base setter has run.
  kite::Node::setAnchorPoint(anchorPoint);
  updateVertices();
}

void BoneNode::setContentSize(const kite::Size& contentSize) {
  kite::Node::setContentSize(contentSize);
  updateVertices();
}

void BoneNode::updateVertices() {
  const float length = static_cast<float>(_rackLength);
  const float width = static_cast<float>(_rackWidth);
  const kite::Vec2& anchor = _anchorPointInPoints;
  // Four points form a narrow kite from the anchor to the tip. With length 100, width 20 and
  // anchor (0, 0) they are (10, -10), (0, 0), (10, 10) and (100, 0), and the fan from the first
  // point splits them into the triangles 0-1-2 and 0-2-3.
  _squareVertices[0] = kite::Vec2(0.1f * length + anchor.x, -0.5f * width + anchor.y);
  _squareVertices[1] = anchor;
  _squareVertices[2] = kite::Vec2(0.1f * length + anchor.x, 0.5f * width + anchor.y);
  _squareVertices[3] = kite::Vec2(length + anchor.x, anchor.y);
  markTransformDirty();
}

void BoneNode::updateColor() {
  for (kite::Color4F& colour : _squareColors) colour = _rackColor;
  markTransformDirty();
}

// Writes exactly four points, so out needs room for four. Each corner takes this node's z, goes
// through the model-view transform, and is then divided by w.
void BoneNode::transformRack(kite::Vec3* out) const {
  for (int i = 0; i < 4; ++i) {
    kite::Vec4 point(_squareVertices[i].x, _squareVertices[i].y, _positionZ, 1.0f);
    _modelViewTransform.transformVector(&point);
    out[i] = kite::Vec3(point.x / point.w, point.y / point.w, point.z / point.w);
  }
}

void BoneNode::draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) {
  // The command is only queued here, with its transform and flags kept; the vertices are computed
  // in this same call from the current _modelViewTransform.
  _customCommand.init(_globalZOrder, transform, flags);
  _drawTransform = transform;
  _drawFlags = flags;
  renderer->addCommand(&_customCommand);
  // The points go to GL already transformed, so one program serves every
  // bone.
  transformRack(_noMVPVertices);
}

bool BoneNode::setUpMarkerDrawing(const kite::Mat4& transform, const kite::Vec3* vertices,
                                  const kite::Color4F* colours) {
  kite::GLProgram* program = getGLProgram();
  // Without a program the caller draws nothing.
  if (program == nullptr) return false;
  program->use();
  program->setUniformsForBuiltins(transform);

  kite::GL::enableVertexAttribs(kite::GLProgram::VERTEX_ATTRIB_FLAG_POSITION | kite::GLProgram::VERTEX_ATTRIB_FLAG_COLOR);
  // With no array buffer bound, the attribute pointers below are read as client memory addresses:
  // 3 floats per position and 4 per colour, tightly packed.
  kite::gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  kite::gl.VertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, vertices);
  kite::gl.VertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, colours);
  kite::GL::blendFunc(_blendFunc.src, _blendFunc.dst);
  return true;
}

void BoneNode::onDraw(const kite::Mat4& transform, uint32_t) {
  if (!setUpMarkerDrawing(transform, _noMVPVertices, _squareColors)) return;
  kite::gl.DrawArrays(GL_TRIANGLE_FAN, 0, 4);

  kite::Renderer* renderer = _director->getRenderer();
  // Feeds the renderer's statistics with one batch of four vertices per rack.
  renderer->addDrawnBatches(1);
  renderer->addDrawnVertices(4);
}

void BoneNode::batchBoneDrawToSkeleton(BoneNode* bone) const {
  // Works on the given bone, not on this one; a bone without a root skeleton adds nothing.
  SkeletonNode* skeleton = bone->_rootSkeleton;
  if (skeleton == nullptr) return;
  std::vector<kite::Vec3>& vertices = skeleton->_batchedBoneVertices;
  std::vector<kite::Color4F>& colours = skeleton->_batchedBoneColors;
  int& count = skeleton->_batchedVeticesCount;
  // Both arrays grow together, and only when fewer than 8 free slots remain, to count + 100: with
  // count 96 and size 100 they become 196 long. Growing both keeps the colour indices aligned with
  // the vertex indices.
  if (static_cast<size_t>(count) + 8 > vertices.size()) {
    vertices.resize(static_cast<size_t>(count) + 100);
    colours.resize(static_cast<size_t>(count) + 100);
  }
  // Four transformed points and their four colours are written at the same index, then the count
  // moves past them.
  bone->transformRack(&vertices[static_cast<size_t>(count)]);
  std::copy(bone->_squareColors, bone->_squareColors + 4, colours.begin() + count);
  count += 4;
}

// ---------------------------------------------------------------------------
// Visiting

void BoneNode::visit(kite::Renderer* renderer, const kite::Mat4& parentTransform, uint32_t parentFlags) {
  // An invisible bone skips its whole subtree, and it returns before the push, so push and pop
  // stay paired.
  if (!_visible) return;
  const uint32_t flags = processParentFlags(parentTransform, parentFlags);
  _director->pushMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  // Children that draw through the director's stack see this bone's transform until the pop below.
  _director->loadMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

  // A skeleton draws the racks of its bones in one batch and their skins in
  // its own order.
  const bool drawRack = _isRackShow && _rootSkeleton == nullptr && isVisitableByVisitingCamera();
  const bool skipSkins = _rootSkeleton != nullptr;
  if (_children.empty()) {
    if (drawRack) draw(renderer, _modelViewTransform, flags);
  } else {
    // Once the children are sorted by local z, those below zero are visited before the rack and
    // the rest after it.
    sortAllChildren();
    const ssize_t count = _children.size();
    ssize_t i = 0;
    for (; i < count; ++i) {
      kite::Node* child = _children.at(i);
      if (child->getLocalZOrder() >= 0) break;
      // Under a skeleton, any child that is not a BoneNode is skipped here, as is the rack.
      if (!(skipSkins && dynamic_cast<BoneNode*>(child) == nullptr)) child->visit(renderer, _modelViewTransform, flags);
    }
    if (drawRack) draw(renderer, _modelViewTransform, flags);
    for (; i < count; ++i) {
      kite::Node* child = _children.at(i);
      if (!(skipSkins && dynamic_cast<BoneNode*>(child) == nullptr)) child->visit(renderer, _modelViewTransform, flags);
    }
  }

  _director->popMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void BoneNode::visitSkins(kite::Renderer* renderer, const kite::Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible) return;
  const uint32_t flags = processParentFlags(parentTransform, parentFlags);
  _director->pushMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  _director->loadMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
  sortAllChildren();
  // Skins are visited whether or not the rack shows, in the order of _boneSkins.
  for (kite::Node* skin : _boneSkins) skin->visit(renderer, _modelViewTransform, flags);
  visitSkinsBelow(renderer, flags);
  _director->popMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// ---------------------------------------------------------------------------
// Bounds

kite::Rect BoneNode::getVisibleSkinsRect() const {
  float minX = 0.0f;
  float minY = 0.0f;
  float maxX = 0.0f;
  float maxY = 0.0f;
  bool started = false;
  // The rack counts only when it is shown and its skeleton has debug drawing on; it then spans (0,
  // 0) to (length, width).
  if (_isRackShow && _rootSkeleton != nullptr && _rootSkeleton->isDebugDrawEnabled()) {
    maxX = static_cast<float>(_rackLength);
    maxY = static_cast<float>(_rackWidth);
    started = true;
  }
  bool counted = false;
  for (kite::Node* skin : _boneSkins) {
    if (!skin->isVisible()) continue;
    const kite::Rect box = skin->getBoundingBox();
    // A visible skin whose box is all zero adds nothing.
    if (box.equals(kite::Rect::ZERO)) continue;
    if (!started) {
      minX = box.getMinX();
      minY = box.getMinY();
      maxX = box.getMaxX();
      maxY = box.getMaxY();
      started = true;
    } else {
      minX = std::min(minX, box.getMinX());
      minY = std::min(minY, box.getMinY());
      maxX = std::max(maxX, box.getMaxX());
      maxY = std::max(maxY, box.getMaxY());
    }
    counted = true;
  }
  // The rack alone never yields a rect: without a counted skin the result is Rect::ZERO. With a
  // 100 by 20 rack and one skin box (-10, -5, 30, 40), the result is (-10, -5, 110, 40).
  if (!counted) return kite::Rect::ZERO;
  return kite::Rect(minX, minY, maxX - minX, maxY - minY);
}

kite::Rect BoneNode::getBoundingBox() const {
  // The local rect of rack and skins is mapped into the parent's space by this bone's
  // node-to-parent transform.
  return kite::RectApplyAffineTransform(getVisibleSkinsRect(), getNodeToParentAffineTransform());
}

}  // namespace timeline
}  // namespace editor
