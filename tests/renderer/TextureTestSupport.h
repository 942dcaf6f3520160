#pragma once
// Drawing tests of textures and atlases: textures made from bytes, a small
// offscreen target, quads that cover it, and reading its pixels back.
// Built-in programs run with identity matrices, so quad positions are clip
// coordinates.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Types.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"

namespace texture_test_support {

using kite::gl;

using Rgba = std::array<int, 4>;

// An autoreleased RGBA8888 texture of width × height RGBA bytes, made through
// an image: premultiplied like decoded PNGs, or straight.
inline kite::Texture2D* textureFromBytes(const std::vector<unsigned char>& pixels, int width, int height,
                                         bool premultiplied) {
  auto* image = new kite::Image();
  EXPECT_TRUE(image->initWithRawData(pixels.data(), ssize_t(pixels.size()), width, height, 8, premultiplied));
  auto* made = new kite::Texture2D();
  EXPECT_TRUE(made->initWithImage(image, kite::Texture2D::PixelFormat::RGBA8888));
  image->release();
  made->autorelease();
  return made;
}

// Tests of textured nodes: GL ready, one point per pixel (again after the
// test, for those that change it) and the autorelease pool emptied.
class TexturedNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
  }
  void TearDown() override {
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

 private:
  kite_test::DirectorEnder _directorEnder;
  // The textures the test loaded go after it.
  kite_test::LoadStateRestorer _loadState;
};

// An opaque white texture of the given pixel size, autoreleased.
inline kite::Texture2D* whiteTexture(int width, int height, bool premultiplied = true) {
  return textureFromBytes(std::vector<unsigned char>(size_t(width * height * 4), 255), width, height, premultiplied);
}

// A quad over the clip rectangle (x0, y0)-(x1, y1) whose texture coordinates
// map clip -1..1 to 0..1 (texture row 0 lands on the target's row 0).
inline kite::V3F_C4B_T2F_Quad clipQuad(float x0, float y0, float x1, float y1,
                                       kite::Color4B colour = kite::Color4B::WHITE) {
  auto vertex = [&](float x, float y) {
    kite::V3F_C4B_T2F v;
    v.vertices = kite::Vec3(x, y, 0.0f);
    v.colors = colour;
    v.texCoords.u = (x + 1.0f) / 2.0f;
    v.texCoords.v = (y + 1.0f) / 2.0f;
    return v;
  };
  kite::V3F_C4B_T2F_Quad quad;
  quad.tl = vertex(x0, y1);
  quad.bl = vertex(x0, y0);
  quad.tr = vertex(x1, y1);
  quad.br = vertex(x1, y0);
  return quad;
}

// A size × size RGBA target bound while it lives; blending off.
class RenderTarget {
 public:
  explicit RenderTarget(int size) : _size(size) {
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFramebuffer);
    gl.GetIntegerv(GL_VIEWPORT, _previousViewport);
    gl.GenTextures(1, &_target);
    kite::GL::bindTexture2D(_target);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.GenFramebuffers(1, &_framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _target, 0);
    EXPECT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    gl.Viewport(0, 0, size, size);
    kite::GL::blendFunc(GL_ONE, GL_ZERO);
    gl.ClearColor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT);
  }
  ~RenderTarget() {
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFramebuffer));
    gl.Viewport(_previousViewport[0], _previousViewport[1], _previousViewport[2], _previousViewport[3]);
    gl.DeleteFramebuffers(1, &_framebuffer);
    kite::GL::deleteTexture(_target);
    kite::GL::enableVertexAttribs(0);
  }
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  Rgba pixel(int x, int y) const {
    GLubyte bytes[4] = {};
    gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
  }

 private:
  int _size;
  GLuint _target = 0;
  GLuint _framebuffer = 0;
  GLint _previousFramebuffer = 0;
  GLint _previousViewport[4] = {};
};

// The textured, coloured program without a model-view matrix, in use with an
// identity projection.
inline kite::GLProgram* useTextureColorProgram() {
  kite::Director::getInstance()->loadIdentityMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
  kite::GLProgram* program = kite::GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP");
  EXPECT_NE(program, nullptr);
  program->use();
  program->setUniformsForBuiltins(kite::Mat4::IDENTITY);
  return program;
}

// Draws the texture over the whole bound target through an atlas of one quad.
inline void drawCovering(kite::Texture2D* texture) {
  auto* atlas = kite::TextureAtlas::createWithTexture(texture, 1);
  ASSERT_NE(atlas, nullptr);
  const kite::V3F_C4B_T2F_Quad quad = clipQuad(-1, -1, 1, 1);
  atlas->updateQuad(&quad, 0);
  useTextureColorProgram();
  atlas->drawQuads();
}

// A size × size texture of one colour, with nearest filtering, autoreleased.
inline kite::Texture2D* solidTexture(const Rgba& colour, int size = 1) {
  std::vector<unsigned char> pixels;
  for (int i = 0; i < size * size; ++i) {
    for (int c : colour) pixels.push_back(static_cast<unsigned char>(c));
  }
  auto* texture = new kite::Texture2D();
  EXPECT_TRUE(texture->initWithData(pixels.data(), ssize_t(pixels.size()), kite::Texture2D::PixelFormat::RGBA8888,
                                    size, size, kite::Size()));
  texture->setAliasTexParameters();
  texture->autorelease();
  return texture;
}

inline void expectNear(const Rgba& actual, const Rgba& expected, int tolerance, const char* what) {
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(actual[c], expected[c], tolerance) << what << " channel " << c;
  }
}

}  // namespace texture_test_support
