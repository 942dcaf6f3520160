#include "renderer/GLProgramStateCache.h"

#include "renderer/GLProgramState.h"

namespace kite {

GLProgramStateCache* GLProgramStateCache::s_instance = nullptr;

GLProgramStateCache* GLProgramStateCache::getInstance() {
  if (s_instance == nullptr) s_instance = new GLProgramStateCache();
  return s_instance;
}

void GLProgramStateCache::destroyInstance() {
  if (s_instance == nullptr) return;
  s_instance->release();
  s_instance = nullptr;
}

GLProgramStateCache* GLProgramStateCache::peekInstance() { return s_instance; }

GLProgramStateCache::~GLProgramStateCache() {
  for (auto& entry : _states) entry.second->release();
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
  if (program == nullptr) return nullptr;
  auto found = _states.find(program);
  if (found != _states.end()) return found->second;
  auto* state = new GLProgramState(program);
  _states.emplace(program, state);
  return state;
}

}  // namespace kite
