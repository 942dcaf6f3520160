/*
 * Sprite whose node matrix is replaced by its bone's armature-space transform combined with its
 * own pose. setSkinData applies the pose through the sprite setters and caches the result as
 * _skinTransform. updateArmatureTransform combines that with the bone, and updateTransform writes
 * the quad corners from the combined matrix. draw submits the quad under the current model-view
 * matrix, and getNodeToWorldTransform puts the armature's world transform in front.
 */
#include "editor-support/armature/Skin.h"

#include <new>

#include "2d/SpriteFrameCache.h"
#include "base/Create.h"
#include "base/Director.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/Bone.h"
#include "math/AffineTransform.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace editor {

namespace {

// Degrees per radian, for the rotation skews.
constexpr float kSkinRadiansToDegrees = 57.29578f;

}  // namespace

Skin* Skin::create() {
  return kite::finishCreate(new (std::nothrow) Skin(), [](Skin* skin) { return skin->init(); });
}

Skin* Skin::createWithSpriteFrameName(const std::string& frameName) {
  return kite::finishCreate(new (std::nothrow) Skin(),
                            [&frameName](Skin* skin) { return skin->initWithSpriteFrameName(frameName); });
}

bool Skin::initWithSpriteFrameName(const std::string& frameName) {
  _displayName = frameName;
  // The frame must already be in the shared cache, for example through
  // SpriteFrameCacheHelper::addSpriteFrameFromFile.
  kite::SpriteFrame* frame = kite::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
  return frame != nullptr && initWithSpriteFrame(frame);
}

bool Skin::initWithFile(const std::string& filename) {
  const bool ok = Sprite::initWithFile(filename);
  // The display name is set even when loading fails.
  _displayName = filename;
  return ok;
}

void Skin::setSkinData(const BaseData& data) {
  // The pose is kept as a copy; the setters below make getNodeToParentTransform yield the skin's
  // own matrix inside the bone.
  _skinData.copy(&data);
  setScaleX(data.scaleX);
  setScaleY(data.scaleY);
  setRotationSkewX(data.skewX * kSkinRadiansToDegrees);
  // Example: skewY 0.5 becomes a rotation skew Y of about -28.65 degrees.
  setRotationSkewY(data.skewY * -kSkinRadiansToDegrees);
  setPosition(kite::Vec2(data.x, data.y));
  // Captured before updateArmatureTransform overwrites the node matrix; each later update reuses
  // this cached pose.
  _skinTransform = getNodeToParentTransform();
  updateArmatureTransform();
}

void Skin::setBone(Bone* bone) {
  _bone = bone;
  if (bone != nullptr && bone->getArmature() != nullptr) _armature = bone->getArmature();
}

void Skin::updateArmatureTransform() {
  // With no bone, the previous matrix stays.
  if (_bone == nullptr) return;
  _transform = kite::TransformConcat(_bone->getNodeToArmatureTransform(), _skinTransform);
}

void Skin::updateTransform() {
  if (_visible) {
    const kite::Mat4& t = getNodeToParentTransform();
    // The 2D linear terms sit in the first two columns of the 4x4 matrix, and the translation in
    // m[12] and m[13].
    const float a = t.m[0], b = t.m[1], c = t.m[4], d = t.m[5], tx = t.m[12], ty = t.m[13];
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    const float z = _positionZ;
    // Each corner is the matrix's image of one corner of the offset rect; top-left pairs x1 with
    // y2.
    _quad.tl.vertices = kite::Vec3(a * x1 + c * y2 + tx, b * x1 + d * y2 + ty, z);
    _quad.bl.vertices = kite::Vec3(a * x1 + c * y1 + tx, b * x1 + d * y1 + ty, z);
    _quad.tr.vertices = kite::Vec3(a * x2 + c * y2 + tx, b * x2 + d * y2 + ty, z);
    _quad.br.vertices = kite::Vec3(a * x2 + c * y1 + tx, b * x2 + d * y1 + ty, z);
  } else {
    // A quad collapsed to a point covers no pixels.
    _quad.tl.vertices = _quad.bl.vertices = _quad.tr.vertices = _quad.br.vertices = kite::Vec3(0, 0, 0);
  }
  if (_textureAtlas != nullptr) _textureAtlas->updateQuad(&_quad, _textureAtlas->getTotalQuads());
}

void Skin::draw(kite::Renderer* renderer, const kite::Mat4& /*transform*/, uint32_t flags) {
  if (renderer == nullptr || _texture == nullptr) return;
  // The vertices are already in armature space, so the model-view matrix on top of the stack
  // places them, not the transform argument.
  const kite::Mat4& modelView = _director->getMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  _quadCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, &_quad, 1, modelView,
                    flags);
  renderer->addCommand(&_quadCommand);
}

kite::Mat4 Skin::getNodeToWorldTransform() const {
  const kite::Mat4& own = getNodeToParentTransform();
  if (_armature == nullptr) return own;
  // Without an armature, the armature-space matrix is returned as the world transform.
  return kite::TransformConcat(_armature->getNodeToWorldTransform(), own);
}

}  // namespace editor
