#pragma once
// Program states shared between users of one program.
#include <unordered_map>

#include "base/Ref.h"

namespace kite {

class GLProgram;
class GLProgramState;

class GLProgramStateCache : public Ref {
 public:
  static GLProgramStateCache* getInstance();
  // Releases the instance, when there is one, and forgets it.
  static void destroyInstance();
  // The instance when one exists; never creates one.
  static GLProgramStateCache* peekInstance();

  // The one state shared by every user of the program, made on first use;
  // null for a null program.
  GLProgramState* getGLProgramState(GLProgram* program);

 private:
  GLProgramStateCache() = default;
  ~GLProgramStateCache() override;

  std::unordered_map<GLProgram*, GLProgramState*> _states;  // one reference each
  static GLProgramStateCache* s_instance;
};

}  // namespace kite
