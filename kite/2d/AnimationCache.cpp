/*
 * Keeps one lazily made animation cache: getInstance builds it on first call, peekInstance only
 * reads it, and destroyInstance releases it so a later getInstance builds a fresh one.
 */
#include "2d/AnimationCache.h"

namespace kite {

AnimationCache* AnimationCache::s_instance = nullptr;

AnimationCache* AnimationCache::getInstance() {
  if (s_instance == nullptr) s_instance = new AnimationCache();
  return s_instance;
}

void AnimationCache::destroyInstance() {
  if (s_instance == nullptr) return;
  s_instance->release();
  s_instance = nullptr;
}

AnimationCache* AnimationCache::peekInstance() { return s_instance; }

AnimationCache::AnimationCache() { _animations.max_load_factor(1.0f); }

AnimationCache::~AnimationCache() { _animations.clear(); }

}  // namespace kite
