#pragma once
// Shared by the fuzz targets that need textures or files: a GL table of
// stand-ins (textures get names and sizes without a driver, so a target runs
// fast and needs no display), a scratch folder, and small generated images.
#include <ftw.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Configuration.h"
#include "base/Director.h"
#include "renderer/GLFunctions.h"
#include "renderer/Image.h"

namespace fuzz_support {

template <typename Fn>
struct GLStub;

template <typename R, typename... A>
struct GLStub<R (*)(A...)> {
  static R call(A...) { return R(); }
};

inline GLuint nextGLName() {
  static GLuint name = 0;
  return ++name;
}

inline void genNames(GLsizei count, GLuint* names) {
  for (GLsizei i = 0; i < count; ++i) names[i] = nextGLName();
}

// Every entry does nothing; names are handed out, shaders compile and link,
// frame buffers are complete and every limit is 4096.
inline void installStubGL() {
#define KITE_FUZZ_STUB(type, name) kite::gl.name = &GLStub<type>::call;
  KITE_GL_ALL_FUNCTIONS(KITE_FUZZ_STUB)
#undef KITE_FUZZ_STUB
  kite::gl.GenTextures = genNames;
  kite::gl.GenBuffers = genNames;
  kite::gl.GenFramebuffers = genNames;
  kite::gl.GenRenderbuffers = genNames;
  kite::gl.GenVertexArraysOES = genNames;
  kite::gl.CreateProgram = [] { return nextGLName(); };
  kite::gl.CreateShader = [](GLenum) { return nextGLName(); };
  kite::gl.GetString = [](GLenum) { return reinterpret_cast<const GLubyte*>(""); };
  kite::gl.GetIntegerv = [](GLenum, GLint* value) { *value = 4096; };
  kite::gl.GetShaderiv = [](GLuint, GLenum pname, GLint* value) { *value = pname == GL_COMPILE_STATUS ? 1 : 0; };
  kite::gl.GetProgramiv = [](GLuint, GLenum pname, GLint* value) { *value = pname == GL_LINK_STATUS ? 1 : 0; };
  kite::gl.CheckFramebufferStatus = [](GLenum) -> GLenum { return GL_FRAMEBUFFER_COMPLETE; };
  kite::Configuration::getInstance()->gatherGPUInfo();
  kite::Director::getInstance();
}

// A folder of this process, made on first use and removed at exit.
inline const std::string& scratchDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/kite-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) abort();
    return std::string(made);
  }();
  static const bool cleanedAtExit = [] {
    return atexit([] {
      nftw(scratchDir().c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 8,
           FTW_DEPTH | FTW_PHYS);
    }) == 0;
  }();
  (void)cleanedAtExit;
  return dir;
}

inline std::string writeFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = scratchDir() + "/" + name;
  if (FILE* file = fopen(path.c_str(), "wb")) {
    // An empty input may come as a null pointer, which fwrite must not see.
    if (size > 0) fwrite(data, 1, size, file);
    fclose(file);
  }
  return path;
}

// A width × height RGBA PNG: clear, with opaque marks on every third pixel
// of the first row and column (the borders nine-patch frames read).
inline std::string writeMarkedPng(const std::string& name, int width, int height) {
  std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4, 0);
  for (int x = 0; x < width; x += 3) pixels[size_t(x) * 4 + 3] = 255;
  for (int y = 0; y < height; y += 3) pixels[size_t(y) * size_t(width) * 4 + 3] = 255;
  const std::string path = scratchDir() + "/" + name;
  auto* image = new kite::Image();
  if (image->initWithRawData(pixels.data(), ssize_t(pixels.size()), width, height, 8, false)) {
    image->saveToFile(path, false);
  }
  image->release();
  return path;
}

}  // namespace fuzz_support
