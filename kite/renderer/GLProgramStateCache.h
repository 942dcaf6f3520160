#pragma once
// Program states shared between users of one program. Holds none yet.
#include "base/Ref.h"

namespace kite {

class GLProgramStateCache : public Ref {
 public:
  static GLProgramStateCache* getInstance();
  // Releases the instance, when there is one, and forgets it.
  static void destroyInstance();
  // The instance when one exists; never creates one.
  static GLProgramStateCache* peekInstance();

 private:
  GLProgramStateCache() = default;
  static GLProgramStateCache* s_instance;
};

}  // namespace kite
