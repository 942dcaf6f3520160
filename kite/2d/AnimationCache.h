#pragma once
// Named frame animations. Holds none yet.
#include "base/Ref.h"

namespace kite {

class AnimationCache : public Ref {
 public:
  static AnimationCache* getInstance();
  // Releases the instance, when there is one, and forgets it.
  static void destroyInstance();
  // The instance when one exists; never creates one.
  static AnimationCache* peekInstance();

 private:
  AnimationCache() = default;
  static AnimationCache* s_instance;
};

}  // namespace kite
