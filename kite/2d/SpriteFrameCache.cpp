#include "2d/SpriteFrameCache.h"

namespace kite {

SpriteFrameCache* SpriteFrameCache::s_instance = nullptr;

SpriteFrameCache* SpriteFrameCache::getInstance() {
  if (s_instance == nullptr) s_instance = new SpriteFrameCache();
  return s_instance;
}

void SpriteFrameCache::destroyInstance() {
  if (s_instance == nullptr) return;
  s_instance->release();
  s_instance = nullptr;
}

SpriteFrameCache* SpriteFrameCache::peekInstance() { return s_instance; }

}  // namespace kite
