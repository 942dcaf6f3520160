#include "renderer/GLProgramCache.h"

namespace kite {

GLProgramCache* GLProgramCache::s_instance = nullptr;

GLProgramCache* GLProgramCache::getInstance() {
  if (s_instance == nullptr) s_instance = new GLProgramCache();
  return s_instance;
}

void GLProgramCache::destroyInstance() {
  if (s_instance == nullptr) return;
  s_instance->release();
  s_instance = nullptr;
}

GLProgramCache* GLProgramCache::peekInstance() { return s_instance; }

}  // namespace kite
