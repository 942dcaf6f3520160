// A material whose pass carries a texture from the director's texture cache:
// the pass holds the texture while the material lives, and binding the pass
// makes its draws sample that texture.
#include <gtest/gtest.h>

#include <string>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Material.h"
#include "renderer/Pass.h"
#include "renderer/ProgramTestSupport.h"
#include "renderer/RenderState.h"
#include "renderer/Technique.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/TextureTestSupport.h"
#include "support/DirectorEnder.h"

namespace material_texture_test {

using kite::gl;
using kite::Texture2D;
using texture_test_support::RenderTarget;

// Samples the first built-in sampler only.
const char* fragmentShader() {
  // Each fragment takes the texel at v_texCoord from KT_Texture0, so the pixel read back shows
  // whatever texture unit 0 holds when the quad is drawn.
  return R"(
varying vec2 v_texCoord;
void main() { gl_FragColor = texture2D(KT_Texture0, v_texCoord); }
)";
}

// A 64×64 page: its top-left 32×16 pixels are (220, 60, 60, 255).
std::string pagePath() { return std::string(KITE_TEST_DATA_DIR) + "/rig/chain/skeleton.png"; }

class MaterialTextureTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();  // texture uploads check the size limit
    kite::GL::invalidateStateCache();
    kite::RenderState::initialize();
    kite::Director::getInstance()->loadIdentityMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _cache = kite::Director::getInstance()->getTextureCache();
    ASSERT_NE(_cache, nullptr);
    _program = kite_test::buildProgram(kite_test::samplingVertexShader(), fragmentShader());
  }

  void TearDown() override {
    // Dropping the page from the director's cache means the next test's addImage loads it again
    // and again sees a reference count of 1.
    _cache->removeTextureForKey(pagePath());
    kite::GLProgramStateCache::destroyInstance();
    // Clearing the pool frees what the test autoreleased, such as the program state made with
    // GLProgramState::create.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    _program->release();
    kite::GL::enableVertexAttribs(0);
  }

  kite::TextureCache* _cache = nullptr;
  kite::GLProgram* _program = nullptr;
};

TEST_F(MaterialTextureTest, PassHoldsItsTextureWhileTheMaterialLivesAndDrawsWithIt) {
  Texture2D* texture = _cache->addImage(pagePath());
  ASSERT_NE(texture, nullptr);
  // addImage hands the texture back without a reference for the caller; the one count belongs to
  // the cache.
  ASSERT_EQ(texture->getReferenceCount(), 1u);  // the cache's

  kite::GLProgramState* state = kite::GLProgramState::create(_program);
  kite::Material* material = kite::Material::createWithGLStateProgram(state);
  ASSERT_NE(material, nullptr);
  // The material is created autoreleased, so it is retained here to outlive the pool clear two
  // lines below, and the pass and its texture with it.
  material->retain();
  kite::Pass* pass = material->getTechnique()->getPasses().at(0);
  pass->setTexture(texture);
  // With the pool cleared, only the real holders are counted: 1 for the cache plus 1 for the pass
  // gives the 2 expected next.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_EQ(texture->getReferenceCount(), 2u);
  EXPECT_EQ(pass->getTexture(), texture);

  {
    RenderTarget target(4);
    // Unit 0 is emptied first, so the page colour can reach the target only if pass->bind binds
    // the pass's texture.
    kite::GL::bindTexture2D(0);
    // With no array buffer bound, the attribute pointers set below are read as addresses in client
    // memory.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, 0, const_cast<GLfloat*>(kite_test::kCoverQuadPositions));
    state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, 0, const_cast<GLfloat*>(kite_test::kCoverQuadTexCoords));
    pass->bind(kite::Mat4::IDENTITY);
    state->applyAttributes();
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Target pixel (0, 0) samples page pixel (8, 8).
    texture_test_support::expectNear(target.pixel(0, 0), {220, 60, 60, 255}, 1, "page corner");
    pass->unbind();
  }

  // Releasing the only outside hold on the material drops the pass's hold on the texture: the
  // count falls back to the cache's 1, and the cache still returns the same texture.
  material->release();
  EXPECT_EQ(texture->getReferenceCount(), 1u);
  EXPECT_EQ(_cache->getTextureForKey(pagePath()), texture);
}

}  // namespace material_texture_test
