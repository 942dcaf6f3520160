// Quads drawn through the renderer land where their transforms put them,
// in their own colours, read back from an offscreen frame buffer.
#include <gtest/gtest.h>

#include <memory>

#include "math/Mat4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramCache.h"
#include "renderer/RendererTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureTestSupport.h"

namespace renderer_pixel_test {

using kite::gl;
using kite::Mat4;
using kite_test::QuadBatch;
using texture_test_support::RenderTarget;
using texture_test_support::Rgba;

class RendererPixelTest : public kite_test::RendererFixture {
 protected:
  static constexpr int kSize = 16;

  void SetUp() override {
    RendererFixture::SetUp();
    if (HasFatalFailure()) return;
    // Quads arrive in world space; identity projection makes that clip space.
    kite::Director::getInstance()->loadIdentityMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _target = std::make_unique<RenderTarget>(kSize);
    // White, so the vertex colour is what shows.
    _white = texture_test_support::whiteTexture(1, 1);
    _white->retain();
  }

  void TearDown() override {
    _target.reset();
    KT_SAFE_RELEASE(_white);
    RendererFixture::TearDown();
  }

  void expectPixel(int x, int y, const kite::Color4B& colour) {
    EXPECT_EQ(_target->pixel(x, y), (Rgba{colour.r, colour.g, colour.b, colour.a})) << "at " << x << ", " << y;
  }

  kite::Texture2D* _white = nullptr;

 private:
  std::unique_ptr<RenderTarget> _target;
};

TEST_F(RendererPixelTest, TwoColouredQuadsLandWhereTheirTransformsPutThem) {
  const kite::Color4B red(255, 0, 0, 255);
  const kite::Color4B blue(0, 0, 255, 255);
  // Unit quads: moved to the bottom-left quarter of clip space, or left in
  // the top-right one.
  Mat4 bottomLeft = Mat4::IDENTITY;
  bottomLeft.m[12] = -1;
  bottomLeft.m[13] = -1;
  Mat4 topRight = Mat4::IDENTITY;
  QuadBatch redQuad(1, red);
  QuadBatch blueQuad(1, blue);
  kite::GLProgramState* noMVP =
      kite::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
  ASSERT_NE(noMVP, nullptr);
  redQuad.init(noMVP, _white->getName(), 0, bottomLeft);
  blueQuad.init(noMVP, _white->getName(), 0, topRight);
  renderer->addCommand(&redQuad.command);
  renderer->addCommand(&blueQuad.command);

  kite_test::GLCallRecorder recorder;
  renderer->render();
  EXPECT_EQ(recorder.count(kite_test::GLCall::DrawElements), 1) << "one material, one draw";

  expectPixel(2, 2, red);
  expectPixel(6, 6, red);
  expectPixel(10, 10, blue);
  expectPixel(14, 14, blue);
  expectPixel(2, 14, kite::Color4B(0, 0, 0, 0));
  expectPixel(14, 2, kite::Color4B(0, 0, 0, 0));
}

}  // namespace renderer_pixel_test
