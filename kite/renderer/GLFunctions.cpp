/*
 * Starts the table with the linked GLES 2 core addresses and null extension entries, then refills
 * it once through a context's loader. Reading the extension string also serves as the check that a
 * context is current. Each extension's entries are loaded only when its name appears as a whole
 * word in that string.
 */
#include "renderer/GLFunctions.h"

#include <EGL/egl.h>

#include <cstring>

namespace kite {

// Each macro expands to one initialiser per entry, in the same order as the struct declares its
// members, so the positional initialisation lines up.
#define KITE_GL_LINKED_ENTRY(type, name) &::gl##name,
#define KITE_GL_NULL_ENTRY(type, name) nullptr,
GLFunctions gl = {
    KITE_GL_CORE_FUNCTIONS(KITE_GL_LINKED_ENTRY)
    KITE_GL_VAO_FUNCTIONS(KITE_GL_NULL_ENTRY)
    KITE_GL_MAPBUFFER_FUNCTIONS(KITE_GL_NULL_ENTRY)
};
#undef KITE_GL_LINKED_ENTRY
#undef KITE_GL_NULL_ENTRY

namespace gl_functions_detail {

bool loaded = false;

void* eglLoader(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

bool hasExtension(const char* extensions, const char* name) {
  // Whole words only: one extension's name may begin another's.
  const size_t length = std::strlen(name);
  // Example: looking for GL_OES_mapbuffer in "GL_OES_mapbuffer_x GL_OES_mapbuffer" rejects the
  // first hit, which is followed by '_', and accepts the second.
  for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + 1, name)) {
    const bool startsWord = at == extensions || at[-1] == ' ';
    const bool endsWord = at[length] == ' ' || at[length] == '\0';
    if (startsWord && endsWord) return true;
  }
  return false;
}

}  // namespace gl_functions_detail

bool loadGLFunctions(GLProcLoader loader) {
  using namespace gl_functions_detail;
  if (loaded) return true;
  if (loader == nullptr) loader = eglLoader;

  // Without a current context the driver answers nothing.
  const char* extensions = reinterpret_cast<const char*>(gl.GetString(GL_EXTENSIONS));
  // GetString still goes through the linked entry here, because the table has not been reloaded
  // yet.
  if (extensions == nullptr) return false;

#define KITE_GL_LOAD_CORE(type, name)                                      \
  if (void* address = loader("gl" #name)) gl.name = reinterpret_cast<type>(address);
  // A core entry that the loader cannot resolve keeps its linked address instead of becoming null.
  KITE_GL_CORE_FUNCTIONS(KITE_GL_LOAD_CORE)
#undef KITE_GL_LOAD_CORE

#define KITE_GL_LOAD_EXTENSION(type, name) gl.name = reinterpret_cast<type>(loader("gl" #name));
  if (hasExtension(extensions, "GL_OES_vertex_array_object")) {
    // These entries take whatever the loader returns, which may be null even when the extension is
    // listed.
    KITE_GL_VAO_FUNCTIONS(KITE_GL_LOAD_EXTENSION)
  }
  if (hasExtension(extensions, "GL_OES_mapbuffer")) {
    KITE_GL_MAPBUFFER_FUNCTIONS(KITE_GL_LOAD_EXTENSION)
  }
#undef KITE_GL_LOAD_EXTENSION

  // Set only after a successful load, so a call made before any context exists can be retried
  // later.
  loaded = true;
  return true;
}

}  // namespace kite
