// One texture atlas of 10,000 quads per frame: every quad rewritten and all
// drawn (the upload is one buffer update), and the same draw with nothing
// changed (no upload at all). Counters report the buffer updates per frame
// and the time against a hand-written GL loop timed alternately in the same
// run ("x hand-written"): the same quads written into one array, sent with
// one buffer update (none for the clean draw) and drawn with one call by
// the same program and texture. Needs an offscreen GL context
// (SDL_VIDEODRIVER=offscreen).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <vector>

#include "GLBenchSupport.h"
#include "base/Director.h"
#include "base/Types.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace texture_atlas_bench {

constexpr int kQuads = 10000;

using kite_bench::haveGLContext;

// Buffer updates seen through the GL table.
int& uploads() {
  static int count = 0;
  return count;
}
PFNGLBUFFERSUBDATAPROC realBufferSubData = nullptr;
PFNGLMAPBUFFEROESPROC realMapBuffer = nullptr;

void countingBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
  ++uploads();
  realBufferSubData(target, offset, size, data);
}
void* countingMapBuffer(GLenum target, GLenum access) {
  ++uploads();
  return realMapBuffer(target, access);
}

// An atlas of kQuads one-pixel quads over a 1 × 1 white texture, with the
// textured program in use; counts uploads while it lives.
class AtlasScene {
 public:
  AtlasScene() {
    kite::Director::getInstance()->loadIdentityMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const unsigned char white[4] = {255, 255, 255, 255};
    _texture = new kite::Texture2D();
    _texture->initWithData(white, 4, kite::Texture2D::PixelFormat::RGBA8888, 1, 1, kite::Size(1, 1));
    _atlas = new kite::TextureAtlas();
    _atlas->initWithTexture(_texture, kQuads);
    _quads.resize(kQuads);
    kite::GLProgram* program =
        kite::GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP");
    program->use();
    program->setUniformsForBuiltins(kite::Mat4::IDENTITY);
    realBufferSubData = kite::gl.BufferSubData;
    realMapBuffer = kite::gl.MapBufferOES;
    kite::gl.BufferSubData = countingBufferSubData;
    if (realMapBuffer != nullptr) kite::gl.MapBufferOES = countingMapBuffer;
    uploads() = 0;
  }
  ~AtlasScene() {
    kite::gl.BufferSubData = realBufferSubData;
    kite::gl.MapBufferOES = realMapBuffer;
    _atlas->release();
    _texture->release();
  }
  AtlasScene(const AtlasScene&) = delete;
  AtlasScene& operator=(const AtlasScene&) = delete;

  // Rewrites every quad, moved by the frame number.
  void update(int frame) {
    writeQuads(_quads, frame);
    for (int i = 0; i < kQuads; ++i) _atlas->updateQuad(&_quads[size_t(i)], i);
  }

  void draw() {
    _atlas->drawQuads();
    kite::gl.Finish();
  }

  GLuint textureName() const { return _texture->getName(); }

  static void writeQuads(std::vector<kite::V3F_C4B_T2F_Quad>& quads, int frame) {
    const float step = 2.0f / 100.0f;
    for (int i = 0; i < kQuads; ++i) {
      const float x = -1.0f + step * static_cast<float>((i + frame) % 100);
      const float y = -1.0f + step * static_cast<float>(i / 100);
      kite::V3F_C4B_T2F_Quad& quad = quads[size_t(i)];
      quad.tl = {kite::Vec3(x, y + 0.01f, 0), kite::Color4B::WHITE, {0, 0}};
      quad.bl = {kite::Vec3(x, y, 0), kite::Color4B::WHITE, {0, 1}};
      quad.tr = {kite::Vec3(x + 0.01f, y + 0.01f, 0), kite::Color4B::WHITE, {1, 0}};
      quad.br = {kite::Vec3(x + 0.01f, y, 0), kite::Color4B::WHITE, {1, 1}};
    }
  }

 private:
  kite::Texture2D* _texture = nullptr;
  kite::TextureAtlas* _atlas = nullptr;
  std::vector<kite::V3F_C4B_T2F_Quad> _quads;
};

// The same quads by hand: one vertex and one index buffer, the program
// already in use, the engine's state cache told of the bindings it tracks.
class HandAtlas {
 public:
  explicit HandAtlas(GLuint texture) : _texture(texture), _quads(kQuads) {
    std::vector<GLushort> indices(size_t(kQuads) * 6);
    const GLushort pattern[6] = {0, 1, 2, 3, 2, 1};
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = GLushort(i / 6 * 4 + pattern[i % 6]);
    kite::gl.GenBuffers(2, _buffers);
    kite::gl.BindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
    kite::gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(_quads.size() * sizeof(_quads[0])), nullptr, GL_DYNAMIC_DRAW);
    kite::gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
    kite::gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                        GL_STATIC_DRAW);
    kite::gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    kite::gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  ~HandAtlas() { kite::gl.DeleteBuffers(2, _buffers); }
  HandAtlas(const HandAtlas&) = delete;
  HandAtlas& operator=(const HandAtlas&) = delete;

  // Writes the quads and, when `upload`, sends them; then draws them all.
  void frame(int number, bool upload) {
    if (upload) AtlasScene::writeQuads(_quads, number);
    kite::GL::bindVAO(0);
    kite::GL::bindTexture2D(_texture);
    kite::gl.BindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
    if (upload) realBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_quads.size() * sizeof(_quads[0])), _quads.data());
    kite::GL::enableVertexAttribs(kite::GLProgram::VERTEX_ATTRIB_FLAG_POSITION |
                                  kite::GLProgram::VERTEX_ATTRIB_FLAG_COLOR |
                                  kite::GLProgram::VERTEX_ATTRIB_FLAG_TEX_COORD);
    constexpr GLsizei kStride = sizeof(kite::V3F_C4B_T2F);
    kite::gl.VertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, kStride,
                                 reinterpret_cast<const void*>(offsetof(kite::V3F_C4B_T2F, vertices)));
    kite::gl.VertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                                 reinterpret_cast<const void*>(offsetof(kite::V3F_C4B_T2F, colors)));
    kite::gl.VertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                                 reinterpret_cast<const void*>(offsetof(kite::V3F_C4B_T2F, texCoords)));
    kite::gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
    kite::gl.DrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
    kite::gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    kite::gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    kite::gl.Finish();
  }

 private:
  GLuint _texture;
  GLuint _buffers[2] = {0, 0};
  std::vector<kite::V3F_C4B_T2F_Quad> _quads;
};

// Engine frames against hand-written ones, alternating; `upload` tells
// whether every frame rewrites the quads.
void runFrames(benchmark::State& state, bool upload) {
  if (!haveGLContext()) return state.SkipWithError("no GL context");
  AtlasScene scene;
  HandAtlas hand(scene.textureName());
  scene.update(0);
  scene.draw();
  hand.frame(0, true);
  uploads() = 0;
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0.0;
  double handSeconds = 0.0;
  int frame = 1;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (upload) scene.update(frame);
    scene.draw();
    const auto handStart = Clock::now();
    hand.frame(frame++, upload);
    engineSeconds += std::chrono::duration<double>(handStart - start).count();
    handSeconds += std::chrono::duration<double>(Clock::now() - handStart).count();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["uploads/frame"] = static_cast<double>(uploads()) / frames;
  state.counters["engine ms/frame"] = engineSeconds / frames * 1e3;
  state.counters["x hand-written"] = engineSeconds / handSeconds;
}

void BM_TextureAtlasUpdateAndDraw10k(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_TextureAtlasUpdateAndDraw10k)->Unit(benchmark::kMillisecond);

void BM_TextureAtlasCleanDraw10k(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_TextureAtlasCleanDraw10k)->Unit(benchmark::kMillisecond);

}  // namespace texture_atlas_bench
