// editor::Armature's drawing: the visit, the bones' displays, the skins'
// blend rule, the bounding box and the contour outline.
#include <algorithm>
#include <vector>

#include "base/Director.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/Bone.h"
#include "editor-support/armature/ColliderDetector.h"
#include "editor-support/armature/DisplayData.h"
#include "editor-support/armature/DisplayManager.h"
#include "editor-support/armature/Skin.h"
#include "math/AffineTransform.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/Texture2D.h"

namespace editor {

// Loads this node's model-view matrix for the draw and pops it after; invisible or camera-excluded
// armatures draw nothing.
void Armature::visit(kite::Renderer* renderer, const kite::Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible || !isVisitableByVisitingCamera()) return;
  const uint32_t flags = processParentFlags(parentTransform, parentFlags);
  _director->pushMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  _director->loadMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
  // Sorted first so bones draw in the local z order that Bone::updateZOrder sets.
  sortAllChildren();
  draw(renderer, _modelViewTransform, flags);
  _director->popMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Armature::draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) {
  // The bones are drawn here rather than visited: they take what they are
  // owed first, and hand it to their displays (an armature shown by a bone is
  // not visited at all). Children that are not bones are visited and catch up
  // there.
  refreshCascade();
  // By index over the live list; null entries are skipped.
  for (ssize_t i = 0; i < _children.size(); ++i) {
    kite::Node* child = _children.at(i);
    if (child == nullptr) continue;
    auto* bone = dynamic_cast<Bone*>(child);
    if (bone == nullptr) {
      child->visit(renderer, transform, flags);
      continue;
    }
    kite::Node* display = bone->getDisplayRenderNode();
    // A bone with no current display draws nothing.
    if (display == nullptr) continue;

    switch (bone->getDisplayRenderNodeType()) {
      case DisplayData::kArmature:
        // Under this armature's model-view matrix, not its own.
        if (auto* armature = dynamic_cast<Armature*>(display)) armature->draw(renderer, transform, flags);
        break;
      case DisplayData::kSprite:
        if (auto* skin = dynamic_cast<Skin*>(display)) {
          // The skin's transform is brought up to date before its blend is picked and it is drawn.
          skin->updateTransform();
          skin->setBlendFunc(skinBlendFunc(bone, skin->getTexture()));
          skin->draw(renderer, transform, flags);
        }
        break;
      default:
        display->visit(renderer, transform, flags);
        break;
    }
  }
}

// The first non-standard function wins, the bone's before the armature's. If both are standard, a
// premultiplied texture keeps the standard one, and any other texture, or a null one, gets
// {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}.
kite::BlendFunc Armature::skinBlendFunc(Bone* bone, kite::Texture2D* texture) const {
  const kite::BlendFunc standard = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  if (bone->getBlendFunc() != standard) return bone->getBlendFunc();
  if (_blendFunc != standard) return _blendFunc;
  const bool premultiplied = texture != nullptr && texture->hasPremultipliedAlpha();
  return premultiplied ? _blendFunc : kite::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

// Union of the bones' display boxes in armature space, then mapped to parent space. For example,
// (0,0,10,10) and (5,-5,10,10) give min (0,-5) and max (15,10), so the union is (0,-5,15,15). With
// no non-zero box, the default Rect is transformed.
kite::Rect Armature::getBoundingBox() const {
  kite::Rect box;
  bool first = true;
  for (kite::Node* child : _children) {
    auto* bone = dynamic_cast<Bone*>(child);
    if (bone == nullptr) continue;
    const kite::Rect r = bone->getDisplayManager()->getBoundingBox();
    // A zero box is skipped, so a bone without a display does not stretch the union to the origin.
    if (r.equals(kite::Rect::ZERO)) continue;
    if (first) {
      box = r;
      first = false;
      continue;
    }
    const float minX = std::min(box.getMinX(), r.getMinX());
    const float minY = std::min(box.getMinY(), r.getMinY());
    const float maxX = std::max(box.getMaxX(), r.getMaxX());
    const float maxY = std::max(box.getMaxY(), r.getMaxY());
    box.setRect(minX, minY, maxX - minX, maxY - minY);
  }
  return kite::RectApplyTransform(box, getNodeToParentTransform());
}

// Draws each bone's current collider bodies as closed polygons, in _boneOrder, from the points the
// detector last computed.
void Armature::drawContour() {
  for (Bone* bone : _boneOrder) {
    ColliderDetector* detector = bone->getColliderDetector();
    if (detector == nullptr) continue;
    for (ColliderBody* body : detector->getColliderBodyList()) {
      const std::vector<kite::Vec2> points = body->getCalculatedVertexList();
      // A body whose points the load refused has none and is skipped.
      if (points.empty()) continue;
      kite::DrawPrimitives::drawPoly(points.data(), static_cast<unsigned int>(points.size()), true);
    }
  }
}

}  // namespace editor
