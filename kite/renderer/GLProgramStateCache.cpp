/*
 * Holds one retained GLProgramState per program behind a singleton made on first use.
 * getGLProgramState returns the stored state, or builds one, stores it with a retain of its own
 * and drops the creation reference, so only the map keeps it alive. Destroying the instance
 * releases every stored state.
 */
#include "renderer/GLProgramStateCache.h"

#include <new>

#include "renderer/GLProgramState.h"

namespace kite {

GLProgramStateCache* GLProgramStateCache::s_instance = nullptr;

GLProgramStateCache* GLProgramStateCache::getInstance() {
  // Allocation uses nothrow, so failure returns null and the next call tries again.
  if (s_instance == nullptr) s_instance = new (std::nothrow) GLProgramStateCache();
  return s_instance;
}

void GLProgramStateCache::destroyInstance() {
  delete s_instance;
  s_instance = nullptr;
}

GLProgramStateCache* GLProgramStateCache::peekInstance() { return s_instance; }

GLProgramStateCache::~GLProgramStateCache() { removeAllGLProgramState(); }

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
  if (program == nullptr) return nullptr;
  auto found = _states.find(program);
  if (found != _states.end()) return found->second;

  auto* state = new (std::nothrow) GLProgramState();
  if (state == nullptr) return nullptr;
  state->init(program);
  addGLProgramState(program, state);
  state->release();  // the map's reference is the only one
  return state;
}

void GLProgramStateCache::addGLProgramState(GLProgram* program, GLProgramState* state) {
  auto found = _states.find(program);
  if (found != _states.end()) {
    // Re-adding the stored state returns early, because releasing it first could free a state
    // whose only reference is the map's.
    if (found->second == state) return;
    found->second->release();
    _states.erase(found);
  }
  // The map takes its own reference, which removeAllGLProgramState later gives back.
  state->retain();
  _states.emplace(program, state);
}

void GLProgramStateCache::removeAllGLProgramState() {
  for (auto& entry : _states) entry.second->release();
  _states.clear();
}

}  // namespace kite
