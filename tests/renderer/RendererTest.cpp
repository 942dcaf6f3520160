// The renderer on the offscreen context: which commands share a draw call,
// where batches break, the buffer limits, list order and depth state.
#include "renderer/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderer/CustomCommand.h"
#include "renderer/GLFunctions.h"
#include "renderer/GroupCommand.h"
#include "renderer/RendererTestSupport.h"

namespace renderer_test {

using kite::CustomCommand;
using kite::Mat4;
using kite_test::GLCall;
using kite_test::GLCallRecorder;
using kite_test::QuadBatch;

// Adds nothing; renderer, state, uniformState and drawCounts come from RendererFixture.
class RendererTest : public kite_test::RendererFixture {};

TEST_F(RendererTest, ConsecutiveQuadsOfOneMaterialShareOneDraw) {
  // Five one-quad batches of one material; at 6 indices a quad they make a single draw of 30.
  std::vector<QuadBatch> batches(5, QuadBatch(1));
  for (QuadBatch& batch : batches) {
    batch.init(state, 0);
    renderer->addCommand(&batch.command);
  }
  ASSERT_NE(batches[0].command.getMaterialID(), 0u);

  GLCallRecorder recorder;
  renderer->render();
  EXPECT_EQ(drawCounts(recorder), (std::vector<int64_t>{30}));
  EXPECT_EQ(renderer->getDrawnBatches(), 1u);
  EXPECT_EQ(renderer->getDrawnVertices(), 30u);

  recorder.clear();
  renderer->render();
  EXPECT_EQ(recorder.count(GLCall::DrawElements), 0) << "render empties the queues";
}

// Each letter is one command: A and B quads of two materials, 0 a quad that
// never batches, T triangles of A's material, C a custom command.
TEST_F(RendererTest, BatchesBreakAtAnotherMaterialAnUnbatchableOrACustomCommand) {
  struct Case {
    std::string commands;
    std::vector<int64_t> draws;
    std::string customRuns;  // what the draws before each custom command were
  };
  // A quad is 6 indices and a triangle 3. A quad of the user-uniform program always draws alone. A
  // custom command flushes the pending batch before running, so "ACA" records one draw before it.
  // A quad and a triangles command never join one draw, even with the same material.
  const Case cases[] = {
      {"AAA", {18}, ""},
      {"AAB", {12, 6}, ""},
      {"A0A", {6, 6, 6}, ""},
      {"00", {6, 6}, ""},
      {"ACA", {6, 6}, "1"},
      {"TA", {3, 6}, ""},
      {"ATTA", {6, 6, 6}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    std::vector<QuadBatch> quads(c.commands.size(), QuadBatch(1));
    std::vector<kite::TrianglesCommand> triangles(c.commands.size());
    std::vector<CustomCommand> customs(c.commands.size());
    kite::V3F_C4B_T2F vertices[3] = {};
    unsigned short indices[3] = {0, 1, 2};
    std::string customRuns;
    GLCallRecorder recorder;
    for (size_t i = 0; i < c.commands.size(); ++i) {
      switch (c.commands[i]) {
        case 'A':
        case 'B':
        case '0':
          // B is built with 7 instead of 0 and must land in another material; 0 uses the program
          // with user uniforms.
          quads[i].init(c.commands[i] == '0' ? uniformState : state, c.commands[i] == 'B' ? 7 : 0);
          renderer->addCommand(&quads[i].command);
          break;
        case 'T': {
          kite::TrianglesCommand::Triangles data;
          data.verts = vertices;
          data.indices = indices;
          data.vertCount = 3;
          data.indexCount = 3;
          // One triangle of three vertices and three indices, with state A's program and blending
          // off.
          triangles[i].init(0, 0, state, kite::BlendFunc::DISABLE, data, Mat4::IDENTITY, 0);
          renderer->addCommand(&triangles[i]);
          break;
        }
        case 'C':
          customs[i].init(0, Mat4::IDENTITY, 0);
          // Records how many DrawElements calls had been made when the custom command ran.
          customs[i].func = [&] { customRuns += std::to_string(recorder.count(GLCall::DrawElements)); };
          renderer->addCommand(&customs[i]);
          break;
      }
    }
    renderer->render();
    EXPECT_EQ(drawCounts(recorder), c.draws);
    EXPECT_EQ(customRuns, c.customRuns);
  }
}

TEST_F(RendererTest, QuadsBeyondTheBufferFlushFirstOrGoInSlices) {
  struct Case {
    const char* what;
    std::vector<size_t> commandQuads;
    std::vector<int64_t> draws;
  };
  // One draw takes at most 16384 quads, 98304 indices. A command that would overflow the rest
  // flushes what is pending first: 10 quads give 60, then 16380 give 98280. A command larger than
  // the whole buffer goes in slices: 20000 quads give 98304, then the other 3616 quads give 21696.
  const Case cases[] = {
      {"a full buffer", {16384}, {98304}},
      {"the 16,385th quad", {16384, 1}, {98304, 6}},
      {"a command that does not fit after others", {10, 16380}, {60, 98280}},
      {"a 20,000-quad command", {20000}, {98304, 21696}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<QuadBatch> batches;
    batches.reserve(c.commandQuads.size());
    for (size_t count : c.commandQuads) {
      batches.emplace_back(count);
      batches.back().coverNothing().init(state, 0);
      renderer->addCommand(&batches.back().command);
    }
    GLCallRecorder recorder;
    // Cleared so getDrawnBatches counts only this render.
    renderer->clearDrawStats();
    renderer->render();
    EXPECT_EQ(drawCounts(recorder), c.draws);
    EXPECT_EQ(renderer->getDrawnBatches(), c.draws.size());
  }
}

TEST_F(RendererTest, OversizedTrianglesAreSlicedByIndicesOrSkipped) {
  std::vector<kite::V3F_C4B_T2F> vertices(70000);
  // 98310 zero indices: one full buffer of 98304, then 6 more.
  std::vector<unsigned short> indices(98304 + 6, 0);
  kite::TrianglesCommand::Triangles data;
  data.verts = vertices.data();
  data.indices = indices.data();
  data.vertCount = 3;
  data.indexCount = static_cast<ssize_t>(indices.size());
  kite::TrianglesCommand sliced;
  sliced.init(0, 0, state, kite::BlendFunc::DISABLE, data, Mat4::IDENTITY, 0);
  data.vertCount = 70000;  // 16-bit indices cannot address them all
  data.indexCount = 3;
  kite::TrianglesCommand skipped;
  skipped.init(0, 0, state, kite::BlendFunc::DISABLE, data, Mat4::IDENTITY, 0);

  renderer->addCommand(&sliced);
  renderer->addCommand(&skipped);
  GLCallRecorder recorder;
  // The skipped command is reported on standard output, with its vertex count in the message.
  testing::internal::CaptureStdout();
  renderer->render();
  const std::string log = testing::internal::GetCapturedStdout();
  // The sliced command draws 98304 then 6; the skipped one draws nothing.
  EXPECT_EQ(drawCounts(recorder), (std::vector<int64_t>{98304, 6}));
  EXPECT_NE(log.find("70000"), std::string::npos) << log;
}

TEST_F(RendererTest, ListsRunByGlobalOrderThenSubmission) {
  struct Entry {
    float order;
    bool is3D;
    const char* name;
  };
  const Entry entries[] = {{1, false, "pos1"},  {0, false, "zeroA"}, {-1, false, "neg1"}, {0, false, "zeroB"},
                           {-5, false, "neg5"}, {2, true, "pos3D"},  {0, true, "opaque"}};
  std::vector<CustomCommand> commands(std::size(entries));
  std::vector<std::string> ran;
  for (size_t i = 0; i < commands.size(); ++i) {
    commands[i].init(entries[i].order, Mat4::IDENTITY, entries[i].is3D ? 8u : 0u);
    // All are opaque; only 3D commands at order zero go to the opaque list, which runs before the
    // 2D zero list.
    commands[i].setTransparent(false);
    commands[i].func = [&ran, name = entries[i].name] { ran.push_back(name); };
    renderer->addCommand(&commands[i]);
  }
  renderer->render();
  EXPECT_EQ(ran, (std::vector<std::string>{"neg5", "neg1", "opaque", "zeroA", "zeroB", "pos1", "pos3D"}));
}

// Depth test and depth write as each list sees them, and as left afterwards.
TEST_F(RendererTest, EachListDrawsWithItsDepthStateAndTheQueueRestoresIt) {
  struct Seen {
    bool test;
    bool write;
  };
  auto read = [] {
    GLboolean write = GL_FALSE;
    kite::gl.GetBooleanv(GL_DEPTH_WRITEMASK, &write);
    return Seen{kite::gl.IsEnabled(GL_DEPTH_TEST) == GL_TRUE, write == GL_TRUE};
  };
  struct Case {
    const char* list;
    float order;
    bool is3D;
    bool transparent;
    bool depthTestFor2D;
    Seen expected;
  };
  // Negative and zero lists turn depth test and write off unless the renderer's 2D depth test is
  // set. Opaque 3D draws with both on, and transparent 3D with test on and write off.
  const Case cases[] = {
      {"negative", -1, false, true, false, {false, false}},
      {"negative with 2D depth", -1, false, true, true, {true, true}},
      {"opaque 3D", 0, true, false, false, {true, true}},
      {"transparent 3D", 0, true, true, false, {true, false}},
      {"zero", 0, false, true, false, {false, false}},
      {"zero with 2D depth", 0, false, true, true, {true, true}},
      // Alone in its queue, the positive list keeps what it found.
      {"positive", 1, true, true, false, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    renderer->setDepthTest(c.depthTestFor2D);
    // GL starts each case with depth test, depth write and culling on; after render all three must
    // be on again.
    kite::gl.Enable(GL_DEPTH_TEST);
    kite::gl.DepthMask(GL_TRUE);
    kite::gl.Enable(GL_CULL_FACE);
    CustomCommand command;
    command.init(c.order, Mat4::IDENTITY, c.is3D ? 8u : 0u);
    command.setTransparent(c.transparent);
    Seen seen{};
    command.func = [&] { seen = read(); };
    renderer->addCommand(&command);
    renderer->render();
    EXPECT_EQ(seen.test, c.expected.test);
    EXPECT_EQ(seen.write, c.expected.write);
    const Seen after = read();
    EXPECT_TRUE(after.test);
    EXPECT_TRUE(after.write);
    EXPECT_TRUE(kite::gl.IsEnabled(GL_CULL_FACE));
  }
  kite::gl.Disable(GL_CULL_FACE);
  renderer->setDepthTest(false);
  kite::gl.DepthMask(GL_FALSE);
}

TEST_F(RendererTest, NothingIsDrawnBeforeTheGLViewAndTheQueuesStillEmpty) {
  kite::Renderer early;
  QuadBatch batch(1);
  batch.init(state, 0);
  CustomCommand custom;
  custom.init(0, Mat4::IDENTITY, 0);
  int runs = 0;
  custom.func = [&] { ++runs; };
  early.addCommand(&batch.command);
  early.addCommand(&custom);
  GLCallRecorder recorder;
  early.render();
  // Before initGLView, render makes no GL call at all.
  EXPECT_EQ(recorder.total(), 0u);
  early.initGLView();
  early.render();
  // The first render emptied the queues anyway, so after initGLView nothing is drawn and the
  // custom command never runs.
  EXPECT_EQ(recorder.count(GLCall::DrawElements), 0);
  EXPECT_EQ(runs, 0);
}

TEST_F(RendererTest, AGroupQueueIsDrawnAtItsGroupCommand) {
  // The index comes from the director's renderer; this one gets as many queues.
  kite::GroupCommand group;
  while (renderer->getRenderQueueCount() <= group.getRenderQueueID()) renderer->createRenderQueue();
  group.init(0);

  std::string ran;
  CustomCommand before;
  CustomCommand inside;
  CustomCommand after;
  before.init(0, Mat4::IDENTITY, 0);
  inside.init(5, Mat4::IDENTITY, 0);
  after.init(0, Mat4::IDENTITY, 0);
  before.func = [&] { ran += "before "; };
  inside.func = [&] { ran += "inside "; };
  after.func = [&] { ran += "after"; };

  renderer->addCommand(&before);
  renderer->addCommand(&group);
  // Commands between push and pop go to the group's queue. inside has order 5 yet runs where the
  // group command sits, between two order-zero commands.
  renderer->pushGroup(group.getRenderQueueID());
  renderer->addCommand(&inside);
  renderer->popGroup();
  renderer->addCommand(&after);
  renderer->render();
  EXPECT_EQ(ran, "before inside after");
}

}  // namespace renderer_test
