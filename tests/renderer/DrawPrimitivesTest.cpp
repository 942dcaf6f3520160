// Immediate drawing: colour and point-size settings, the primitive each call
// draws, and the shared program's lifetime.
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"

namespace draw_primitives_test {

namespace DP = kite::DrawPrimitives;
using kite::Vec2;
using kite_test::GLCall;

class DrawPrimitivesTest : public kite_test::GLDrawTest {
 protected:
  // Freeing the shared program here means each test's first draw fetches it again, the behaviour
  // the last test checks directly.
  void TearDown() override {
    DP::free();
    GLDrawTest::TearDown();
  }
};

TEST_F(DrawPrimitivesTest, ColourBytesAndPointSizeScale) {
  DP::setDrawColor4B(255, 128, 0, 255);
  const kite::Color4F colour = DP::getDrawColor();
  EXPECT_FLOAT_EQ(colour.r, 1.0f);
  // 128 / 255 ≈ 0.50196, which is not exact in float, so a tolerance is used instead of exact
  // equality.
  EXPECT_NEAR(colour.g, 0.50196f, 1e-5f);
  EXPECT_FLOAT_EQ(colour.b, 0.0f);
  EXPECT_FLOAT_EQ(colour.a, 1.0f);

  kite::Director* director = kite::Director::getInstance();
  const float savedScale = director->getContentScaleFactor();
  director->setContentScaleFactor(2.0f);
  DP::setPointSize(3.0f);
  // The size set is multiplied by the content scale factor: 3 × 2 = 6.
  EXPECT_FLOAT_EQ(DP::getPointSize(), 6.0f);
  // The scale, colour and point size outlive this test, so all three go back to their earlier or
  // default values.
  director->setContentScaleFactor(savedScale);
  DP::setDrawColor4B(255, 255, 255, 255);
  DP::setPointSize(1.0f);
}

TEST_F(DrawPrimitivesTest, EachCallDrawsItsPrimitiveOverItsVertices) {
  const Vec2 square[] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
  kite_test::GLCallRecorder recorder;
  DP::drawPoint(Vec2(1, 1));
  DP::drawLine(Vec2(0, 0), Vec2(1, 1));
  DP::drawPoly(square, 4, true);
  DP::drawPoly(square, 4, false);
  std::vector<std::vector<int64_t>> draws;
  for (const kite_test::RecordedGLCall& call : recorder.calls()) {
    // Only DrawArrays calls are kept; their arguments are mode, first vertex and vertex count.
    if (call.call == GLCall::DrawArrays) draws.push_back(call.args);
  }
  const std::vector<std::vector<int64_t>> expected = {
      {GL_POINTS, 0, 1}, {GL_LINES, 0, 2}, {GL_LINE_LOOP, 0, 4}, {GL_LINE_STRIP, 0, 4}};
  EXPECT_EQ(draws, expected);
}

TEST_F(DrawPrimitivesTest, FreeMakesTheNextDrawFetchTheProgramAgain) {
  DP::drawLine(Vec2(0, 0), Vec2(1, 1));
  EXPECT_TRUE(DP::isInitialized());
  DP::free();
  EXPECT_FALSE(DP::isInitialized());
  // Started after free() so it counts only the draw that fetches the program again.
  kite_test::GLCallRecorder recorder;
  DP::drawLine(Vec2(0, 0), Vec2(1, 1));
  EXPECT_TRUE(DP::isInitialized());
  EXPECT_EQ(recorder.count(GLCall::DrawArrays), 1);
}

}  // namespace draw_primitives_test
