// Gathering GPU facts from a real GLES 2 context (offscreen under ctest).
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "base/Configuration.h"

namespace configuration_gl_test {

// The context lives until the process exits: GL is never unloaded early.
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;

bool makeContext() {
  if (context != nullptr) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  window = SDL_CreateWindow("configuration", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) return false;
  context = SDL_GL_CreateContext(window);
  return context != nullptr && SDL_GL_MakeCurrent(window, context) == 0;
}

TEST(ConfigurationGLTest, GathersDriverFactsAndLeavesNoStaleError) {
  if (!makeContext()) GTEST_SKIP() << "no GLES 2 context: " << SDL_GetError();
  kite::Configuration* conf = kite::Configuration::getInstance();

  conf->gatherGPUInfo();

  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(conf->getValue("gl.vendor").asString().empty());
  EXPECT_FALSE(conf->getValue("gl.version").asString().empty());
  EXPECT_GT(conf->getMaxTextureSize(), 0);
  EXPECT_EQ(conf->getValue("gl.max_texture_size").asInt(), conf->getMaxTextureSize());
  EXPECT_GT(conf->getValue("gl.max_texture_units").asInt(), 0);
  EXPECT_FALSE(conf->getValue("gl.max_samples_allowed").isNull());
  EXPECT_TRUE(conf->supportsNPOT());
  EXPECT_FALSE(conf->supportsETC()) << "ETC1 is decoded in software whatever the driver offers";

  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  ASSERT_NE(extensions, nullptr);
  bool hasVAO = std::strstr(extensions, "vertex_array_object") != nullptr;
  EXPECT_EQ(conf->supportsShareableVAO(), hasVAO);
  EXPECT_EQ(conf->getValue("gl.supports_vertex_array_object").asBool(), hasVAO);
  EXPECT_NE(conf->getInfo().find("gl.renderer"), std::string::npos);
  kite::Configuration::destroyInstance();
}

}  // namespace configuration_gl_test
