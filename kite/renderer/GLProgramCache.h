#pragma once
// The shared shader programs, fetched by key. Holds none yet.
#include "base/Ref.h"

namespace kite {

class GLProgramCache : public Ref {
 public:
  static GLProgramCache* getInstance();
  // Releases the instance, when there is one, and forgets it.
  static void destroyInstance();
  // The instance when one exists; never creates one.
  static GLProgramCache* peekInstance();

 private:
  GLProgramCache() = default;
  static GLProgramCache* s_instance;
};

}  // namespace kite
