#pragma once
// Named sprite frames. Holds none yet.
#include "base/Ref.h"

namespace kite {

class SpriteFrameCache : public Ref {
 public:
  static SpriteFrameCache* getInstance();
  // Releases the instance, when there is one, and forgets it.
  static void destroyInstance();
  // The instance when one exists; never creates one.
  static SpriteFrameCache* peekInstance();

 private:
  SpriteFrameCache() = default;
  static SpriteFrameCache* s_instance;
};

}  // namespace kite
