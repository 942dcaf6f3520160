// Gathering GPU facts from a real GLES 2 context (offscreen under ctest).
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "base/Configuration.h"
#include "renderer/GLTestSupport.h"

namespace configuration_gl_test {

// The process's one context, through the engine's view, which also loads
// the engine's GL table: a context of the test's own would stay current
// with the table unloaded, and a later director would call its missing
// extension entries.
TEST(ConfigurationGLTest, GathersDriverFactsAndLeavesNoStaleError) {
  if (kite_test::glContext() == nullptr) GTEST_SKIP() << "no GLES 2 context: " << SDL_GetError();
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
