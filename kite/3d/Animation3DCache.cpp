#include "3d/Animation3DCache.h"

#include <memory>

#include "3d/Animation3D.h"
#include "renderer/RefusedLoadRelease.h"

namespace kite {

Animation3DCache* Animation3DCache::getInstance() {
  // Never destroyed: the animations it holds live until the program ends.
  static Animation3DCache* instance = new Animation3DCache();
  return instance;
}

Animation3DCache::~Animation3DCache() {
  for (auto& entry : _animations) entry.second->release();
}

Animation3D* Animation3DCache::getAnimation(const std::string& key) const {
  const auto found = _animations.find(key);
  return found == _animations.end() ? nullptr : found->second;
}

void Animation3DCache::addAnimation(const std::string& key, Animation3D* animation) {
  if (animation == nullptr || _animations.count(key) != 0) return;
  animation->retain();
  _animations.emplace(key, animation);
  // A refused load takes the animation back once nothing but the cache and
  // this release hold it.
  animation->retain();
  std::shared_ptr<Animation3D> held(animation, [](Animation3D* a) { a->release(); });
  releaseWhenLoadRefused([this, key, held]() {
    if (held->getReferenceCount() > 2) return;
    const auto entry = _animations.find(key);
    if (entry == _animations.end() || entry->second != held.get()) return;
    _animations.erase(entry);
    held->release();
  });
}

}  // namespace kite
