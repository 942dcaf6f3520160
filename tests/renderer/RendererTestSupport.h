#pragma once
// A renderer of its own on the test process's GL context, with quad and
// triangles commands over a plain program state, for tests of filing,
// batching and drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Types.h"
#include "math/Mat4.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/ProgramTestSupport.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"
#include "renderer/TrianglesCommand.h"
#include "support/DirectorEnder.h"

namespace kite_test {

// A quad command and the quads it points to, all of one colour.
struct QuadBatch {
  QuadBatch(size_t count, kite::Color4B colour = kite::Color4B(255, 255, 255, 255)) : quads(count) {
    for (kite::V3F_C4B_T2F_Quad& quad : quads) {
      quad.tl = {kite::Vec3(0, 1, 0), colour, kite::Tex2F{0, 1}};
      quad.bl = {kite::Vec3(0, 0, 0), colour, kite::Tex2F{0, 0}};
      quad.tr = {kite::Vec3(1, 1, 0), colour, kite::Tex2F{1, 1}};
      quad.br = {kite::Vec3(1, 0, 0), colour, kite::Tex2F{1, 0}};
    }
  }

  // Puts every corner on one point: the draws still count, but a software
  // driver rasterises nothing. Tens of thousands of covering quads would
  // otherwise cost it half a minute, paid by whatever waits for GL next.
  QuadBatch& coverNothing() {
    for (kite::V3F_C4B_T2F_Quad& quad : quads) {
      quad.tl.vertices = quad.bl.vertices = quad.tr.vertices = quad.br.vertices = kite::Vec3(0, 0, 0);
    }
    return *this;
  }

  void init(kite::GLProgramState* state, GLuint texture, float order = 0,
            const kite::Mat4& transform = kite::Mat4::IDENTITY, uint32_t flags = 0) {
    command.init(order, texture, state, kite::BlendFunc::DISABLE, quads.data(),
                 static_cast<ssize_t>(quads.size()), transform, flags);
  }

  std::vector<kite::V3F_C4B_T2F_Quad> quads;
  kite::QuadCommand command;
};

class RendererFixture : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(glContext(), nullptr);
    kite::Director::getInstance();  // the default render-state block
    gatherGPUInfo();
    kite::GL::invalidateStateCache();
    renderer = std::make_unique<kite::Renderer>();
    renderer->initGLView();
    program = buildProgram(plainVertexShader(), plainFragmentShader());
    state = kite::GLProgramState::create(program);
    state->retain();
    // A program with a uniform of its own: its commands are never merged.
    uniformProgram = buildProgram(plainVertexShader(), R"(
varying vec4 v_color;
uniform float u_alpha;
void main() { gl_FragColor = v_color * u_alpha; }
)");
    uniformState = kite::GLProgramState::create(uniformProgram);
    uniformState->retain();
  }

  void TearDown() override {
    renderer.reset();
    KT_SAFE_RELEASE(state);
    KT_SAFE_RELEASE(uniformState);
    KT_SAFE_RELEASE(program);
    KT_SAFE_RELEASE(uniformProgram);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::GL::enableVertexAttribs(0);
    kite::GL::invalidateStateCache();
    // The driver draws lazily: what a test queued is drawn in its own time,
    // not in that of the next test to read pixels back.
    if (kite::gl.Finish != nullptr) kite::gl.Finish();
  }

  // The index counts of the glDrawElements calls recorded.
  static std::vector<int64_t> drawCounts(const GLCallRecorder& recorder) {
    std::vector<int64_t> counts;
    for (const RecordedGLCall& call : recorder.calls()) {
      if (call.call == GLCall::DrawElements) counts.push_back(call.args[1]);
    }
    return counts;
  }

  std::unique_ptr<kite::Renderer> renderer;
  kite::GLProgram* program = nullptr;
  kite::GLProgramState* state = nullptr;
  kite::GLProgram* uniformProgram = nullptr;
  kite::GLProgramState* uniformState = nullptr;
};

}  // namespace kite_test
