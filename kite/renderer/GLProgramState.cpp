#include "renderer/GLProgramState.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramStateCache.h"

namespace kite {

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
  return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

GLProgramState::GLProgramState(GLProgram* program) : _glprogram(program) {
  KT_SAFE_RETAIN(_glprogram);
}

GLProgramState::~GLProgramState() { KT_SAFE_RELEASE(_glprogram); }

}  // namespace kite
