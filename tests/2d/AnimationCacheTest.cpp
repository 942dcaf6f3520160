/*
 * Checks the animation cache singleton: peekInstance returns what getInstance made, lookups of any
 * name on a fresh cache find nothing, and after destroyInstance the next getInstance starts an
 * empty cache.
 */
#include "2d/AnimationCache.h"

#include <gtest/gtest.h>

namespace animation_cache_test {

using kite::AnimationCache;

TEST(AnimationCacheTest, LookupsOnAFreshCacheFindNothingAndDestroyingStartsAnew) {
  AnimationCache* cache = AnimationCache::getInstance();
  EXPECT_EQ(AnimationCache::peekInstance(), cache);
  EXPECT_EQ(cache->getAnimation("walk"), nullptr);
  EXPECT_EQ(cache->getAnimation(""), nullptr);

  AnimationCache::destroyInstance();
  EXPECT_EQ(AnimationCache::peekInstance(), nullptr);
  EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), nullptr);
  AnimationCache::destroyInstance();
}

}  // namespace animation_cache_test
