// Draw nodes: what each shape appends to the vertex arrays, how the arrays
// grow, which commands a frame gets, and the pictures they make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/DrawNode.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Renderer.h"

namespace draw_node_test {

using kite::Color4B;
using kite::Color4F;
using kite::DrawNode;
using kite::gl;
using kite::Vec2;

class DrawNodeTest : public kite_test::GLDrawTest {
 protected:
  void SetUp() override {
    GLDrawTest::SetUp();
    if (HasFatalFailure()) return;
    node = DrawNode::create();
    ASSERT_NE(node, nullptr);
  }

  DrawNode* node = nullptr;
};

const Vec2 kTriangle[] = {Vec2(0, 0), Vec2(10, 0), Vec2(0, 10)};
const Color4F kRed(1, 0, 0, 1);
const Color4F kBlue(0, 0, 1, 1);

// The count is of vertices, three per triangle: a fan fill of n points adds 3(n - 2), and an
// opaque border adds six per edge. A bordered triangle gives 3 + 3 × 6 = 21, and a bordered square
// gives 6 + 4 × 6 = 30. Fewer than three points add nothing, with or without a border.
TEST_F(DrawNodeTest, PolygonVertexCountsFollowTheBorder) {
  struct Case {
    const char* name;
    int count;
    float width;
    Color4F border;
    int added;
  };
  const Vec2 square[] = {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(0, 10)};
  const Case cases[] = {
      {"triangle, no border", 3, 0, kBlue, 3},
      {"triangle, opaque border", 3, 1, kBlue, 21},
      {"border of alpha 0 is no border", 3, 5, Color4F(0, 0, 1, 0), 3},
      {"square, border", 4, 1, kBlue, 30},
      {"two points, no border", 2, 0, kBlue, 0},
      {"one point, border", 1, 1, kBlue, 0},
      {"no points", 0, 1, kBlue, 0},
  };
  // Clearing first keeps each case's count from adding to the last one. A count below four uses
  // only the square's first points.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    node->clear();
    node->drawPolygon(square, c.count, kRed, c.width, c.border);
    EXPECT_EQ(node->getTriangleCount(), c.added);
  }
}

// The fill's three vertices come first and the border's quads follow, so the first edge starts at
// v + 3.
TEST_F(DrawNodeTest, FillIsAFanAndBorderCarriesTheEdgeNormal) {
  node->drawPolygon(kTriangle, 3, kRed, 1, kBlue);
  const kite::V2F_C4B_T2F* v = node->getTriangleVertices();
  EXPECT_EQ(v[0].vertices, kTriangle[0]);
  EXPECT_EQ(v[1].vertices, kTriangle[1]);
  EXPECT_EQ(v[2].vertices, kTriangle[2]);
  EXPECT_EQ(v[0].colors, Color4B(255, 0, 0, 255));
  EXPECT_EQ(v[0].texCoords.u, 0.0f);
  // First border edge: (0,0) -> (10,0); its normal is the perpendicular (0, 1).
  const kite::V2F_C4B_T2F* edge = v + 3;
  EXPECT_EQ(edge[0].colors, Color4B(0, 0, 255, 255));
  EXPECT_FLOAT_EQ(edge[0].texCoords.v, -1.0f) << "inner side";
  EXPECT_FLOAT_EQ(edge[2].texCoords.v, 1.0f) << "outer side";
  EXPECT_FLOAT_EQ(edge[0].texCoords.u, 0.0f);
  // Both sides of the corner at (0,0) mitre out by the width along (1, 1).
  EXPECT_EQ(edge[0].vertices, Vec2(-1, -1)) << "minus the offset";
  EXPECT_EQ(edge[4].vertices, Vec2(1, 1)) << "plus the offset";
}

// The arrays start at 512 triangle and 256 line vertices. A fan of 202 points needs 200 × 3 = 600
// vertices; since 600 is more than 512, the capacity grows by 600 to 1,112. 129 lines need 258
// vertices, two over 256, so the capacity grows by the capacity and doubles to 512.
TEST_F(DrawNodeTest, ArraysGrowByTheLargerOfCapacityAndRequest) {
  EXPECT_EQ(node->getTriangleCapacity(), 512);
  EXPECT_EQ(node->getLineCapacity(), 256);
  // 600 vertices in one append: 200 triangles in a fan of 202 points.
  std::vector<Vec2> points(202);
  for (size_t i = 0; i < points.size(); ++i) points[i] = Vec2(static_cast<float>(i), static_cast<float>(i * i));
  node->drawPolygon(points.data(), static_cast<int>(points.size()), kRed, 0, kBlue);
  EXPECT_EQ(node->getTriangleCount(), 600);
  EXPECT_EQ(node->getTriangleCapacity(), 512 + 600);
  // Small appends double.
  for (int i = 0; i < 129; ++i) node->drawLine(Vec2(0, 0), Vec2(1, 1), kRed);
  EXPECT_EQ(node->getLineCount(), 258);
  EXPECT_EQ(node->getLineCapacity(), 512);
}

// An open polyline of n points adds 2(n - 1) vertices and a closed one adds 2n. A single closed
// point still adds one line from itself to itself.
TEST_F(DrawNodeTest, PolylinesAndCirclesAppendLinePairs) {
  const Vec2 points[] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
  struct Case {
    const char* name;
    unsigned count;
    bool closed;
    int added;
  };
  const Case cases[] = {
      {"open", 4, false, 6}, {"closed", 4, true, 8}, {"single open", 1, false, 0}, {"single closed", 1, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    node->clear();
    node->drawPoly(points, c.count, c.closed, kRed);
    EXPECT_EQ(node->getLineCount(), c.added);
  }
  node->clear();
  node->drawPoly(points, 3, true, kRed);
  const kite::V2F_C4B_T2F* v = node->getLineVertices();
  EXPECT_EQ(v[4].vertices, points[2]);
  EXPECT_EQ(v[5].vertices, points[0]) << "closing line back to the start";

  node->clear();
  // Ten segments make 22 line vertices. The second call sets the extra flag and adds 24, two more
  // than the first.
  node->drawCircle(Vec2(5, 5), 2, 0, 10, false, kRed);
  EXPECT_EQ(node->getLineCount(), 22);
  node->drawCircle(Vec2(5, 5), 2, 0, 10, true, 1, 1, kRed);
  EXPECT_EQ(node->getLineCount(), 22 + 24);
}

// Commands go to the local renderer, but the director's renderer keeps the drawn totals, so the
// test reads them as differences. Two lines share one GL_LINES draw of 4 vertices, and the
// triangle adds one draw of 3, which makes two batches.
TEST_F(DrawNodeTest, DrawAddsOneCommandPerNonEmptyArrayUntilCleared) {
  kite::Renderer renderer;
  renderer.initGLView();
  // Draws are counted by the director's renderer.
  kite::Renderer* counting = kite::Director::getInstance()->getRenderer();
  ASSERT_NE(counting, nullptr);
  const size_t batches = counting->getDrawnBatches();
  const size_t vertices = counting->getDrawnVertices();
  node->drawPolygon(kTriangle, 3, kRed, 0, kBlue);
  node->drawLine(Vec2(0, 0), Vec2(1, 1), kRed);
  node->drawLine(Vec2(0, 1), Vec2(1, 0), kRed);
  {
    kite_test::GLCallRecorder recorder;
    node->draw(&renderer, kite::Mat4::IDENTITY, 0);
    renderer.render();
    EXPECT_EQ(recorder.count(kite_test::GLCall::DrawArrays, GL_TRIANGLES), 1);
    EXPECT_EQ(recorder.count(kite_test::GLCall::DrawArrays, GL_LINES), 1);
    EXPECT_EQ(recorder.count(kite_test::GLCall::LineWidth), 1) << "lines are 2 pixels wide";
  }
  EXPECT_EQ(counting->getDrawnBatches() - batches, 2u);
  EXPECT_EQ(counting->getDrawnVertices() - vertices, 3u + 4u);

  // After clear both arrays are empty, so draw queues nothing and rendering makes no DrawArrays
  // call.
  node->clear();
  kite_test::GLCallRecorder recorder;
  node->draw(&renderer, kite::Mat4::IDENTITY, 0);
  renderer.render();
  EXPECT_EQ(recorder.count(kite_test::GLCall::DrawArrays), 0);
}

TEST_F(DrawNodeTest, ItsProgramReadsTextureCoordinatesFromLocationTwo) {
  kite::GLProgram* program = node->getGLProgramState()->getGLProgram();
  // The test expects a_texcoord at location 2 in the node's linked program.
  EXPECT_EQ(gl.GetAttribLocation(program->getProgram(), "a_texcoord"), 2);
}

// Draw nodes in a scene, drawn by the director into a 64 × 64 view whose
// design size maps one point to one pixel.
class DrawNodePictureTest : public kite_test::PictureTest {
 protected:
  // Both sides are 64, and the design size maps one point to one pixel, so probe coordinates are
  // the shapes' own coordinates.
  static constexpr int kSize = 64;

  DrawNodePictureTest() : PictureTest(kSize, kSize) {}
};

// The border is 2 wide and drawn on the square's edges, so pixels on x = 8 and y = 32 show blue
// and not red. The second polygon has a fill of alpha 0, so only its green outline should show.
TEST_F(DrawNodePictureTest, ShapesShowTheirColoursInsideOutsideAndOnTheBorder) {
  kite::Scene* scene = kite::Scene::create();
  DrawNode* shapes = DrawNode::create();
  scene->addChild(shapes);
  const Vec2 square[] = {Vec2(8, 8), Vec2(32, 8), Vec2(32, 32), Vec2(8, 32)};
  shapes->drawPolygon(square, 4, kRed, 2, kBlue);
  const Vec2 outline[] = {Vec2(40, 8), Vec2(56, 8), Vec2(56, 24), Vec2(40, 24)};
  shapes->drawPolygon(outline, 4, Color4F(0, 0, 0, 0), 1, Color4F(0, 1, 0, 1));
  shapes->drawLine(Vec2(4, 48), Vec2(60, 48), Color4F(1, 1, 0, 1));
  renderScene(scene);

  // The background is sampled at (2, 2), which lies outside every shape, so no background colour
  // is assumed.
  const Color4B background = pixel(2, 2);
  const std::vector<Probe> probes = {
      {"red fill", 20, 20, Color4B(255, 0, 0, 255)},
      {"blue border on the left edge", 8, 20, Color4B(0, 0, 255, 255)},
      {"blue border on the top edge", 20, 32, Color4B(0, 0, 255, 255)},
      {"outside the filled square", 20, 40, background},
      {"green outline", 48, 24, Color4B(0, 255, 0, 255)},
      {"inside the outline: transparent fill", 48, 16, background},
      {"yellow line, two pixels wide", 30, 47, Color4B(255, 255, 0, 255)},
      {"yellow line, second row", 30, 48, Color4B(255, 255, 0, 255)},
      {"beside the line", 30, 52, background},
  };
  // If the background were red, the fill probe could pass without any drawing. This check rules
  // that out.
  EXPECT_FALSE(background == Color4B(255, 0, 0, 255));
  expectProbes(probes, "DrawNodePictureTest-failure");
}

}  // namespace draw_node_test
