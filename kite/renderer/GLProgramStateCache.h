#pragma once
// One shared program state per program, so that every user asking for a
// program gets the same state unless it clones it.
#include <unordered_map>

namespace kite {

class GLProgram;
class GLProgramState;

class GLProgramStateCache {
 public:
  // Made on first use; null only when it cannot be allocated.
  static GLProgramStateCache* getInstance();
  // Releases every stored state and deletes the instance.
  static void destroyInstance();
  // The instance when one exists; never creates one.
  static GLProgramStateCache* peekInstance();

  // The stored state of the program, or a new one the cache then holds the
  // only reference to; null for a null program.
  GLProgramState* getGLProgramState(GLProgram* program);
  // Stores the state for the program, releasing any state stored before.
  void addGLProgramState(GLProgram* program, GLProgramState* state);
  void removeAllGLProgramState();

 private:
  GLProgramStateCache() = default;
  ~GLProgramStateCache();
  GLProgramStateCache(const GLProgramStateCache&) = delete;
  GLProgramStateCache& operator=(const GLProgramStateCache&) = delete;

  std::unordered_map<GLProgram*, GLProgramState*> _states;  // one reference each
  static GLProgramStateCache* s_instance;
};

}  // namespace kite
