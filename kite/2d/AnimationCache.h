#pragma once
// Named frame animations. Nothing adds any yet: only lookups and tear-down.
#include <string>
#include <vector>

#include "2d/Animation.h"
#include "base/Map.h"
#include "base/Ref.h"

namespace kite {

class AnimationCache : public Ref {
 public:
  static AnimationCache* getInstance();
  // Releases the instance, when there is one, and forgets it.
  static void destroyInstance();
  // The instance when one exists; never creates one.
  static AnimationCache* peekInstance();

  ~AnimationCache() override;

  // Null when no animation has the name.
  Animation* getAnimation(const std::string& name) const { return _animations.at(name); }
  // The names of the cached animations, in no order.
  std::vector<std::string> getAnimationNames() const { return _animations.keys(); }

 private:
  AnimationCache();
  static AnimationCache* s_instance;

  Map<std::string, Animation*> _animations;
};

}  // namespace kite
