#include "3d/Sprite3D.h"

#include <new>

#include "3d/Skeleton3D.h"

namespace kite {

Sprite3D* Sprite3D::create() {
  auto* sprite = new (std::nothrow) Sprite3D();
  if (sprite == nullptr) return nullptr;
  if (!sprite->init()) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

Sprite3D::~Sprite3D() {
  if (_skeleton != nullptr) _skeleton->release();
}

void Sprite3D::setSkeleton(Skeleton3D* skeleton) {
  if (skeleton != nullptr) skeleton->retain();
  if (_skeleton != nullptr) _skeleton->release();
  _skeleton = skeleton;
}

}  // namespace kite
