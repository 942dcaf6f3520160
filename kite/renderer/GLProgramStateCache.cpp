#include "renderer/GLProgramStateCache.h"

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

}  // namespace kite
