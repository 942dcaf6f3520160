// One texture atlas of 10,000 quads per frame: every quad rewritten and all
// drawn (the upload is one buffer update), and the same draw with nothing
// changed (no upload at all). Counters report the buffer updates per frame.
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen).
#include <benchmark/benchmark.h>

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
    const float step = 2.0f / 100.0f;
    for (int i = 0; i < kQuads; ++i) {
      const float x = -1.0f + step * static_cast<float>((i + frame) % 100);
      const float y = -1.0f + step * static_cast<float>(i / 100);
      kite::V3F_C4B_T2F_Quad& quad = _quads[size_t(i)];
      quad.tl = {kite::Vec3(x, y + 0.01f, 0), kite::Color4B::WHITE, {0, 0}};
      quad.bl = {kite::Vec3(x, y, 0), kite::Color4B::WHITE, {0, 1}};
      quad.tr = {kite::Vec3(x + 0.01f, y + 0.01f, 0), kite::Color4B::WHITE, {1, 0}};
      quad.br = {kite::Vec3(x + 0.01f, y, 0), kite::Color4B::WHITE, {1, 1}};
      _atlas->updateQuad(&quad, i);
    }
  }

  void draw() {
    _atlas->drawQuads();
    kite::gl.Finish();
  }

 private:
  kite::Texture2D* _texture = nullptr;
  kite::TextureAtlas* _atlas = nullptr;
  std::vector<kite::V3F_C4B_T2F_Quad> _quads;
};

void BM_TextureAtlasUpdateAndDraw10k(benchmark::State& state) {
  if (!haveGLContext()) return state.SkipWithError("no GL context");
  AtlasScene scene;
  int frame = 0;
  for (auto _ : state) {
    scene.update(frame++);
    scene.draw();
  }
  state.counters["uploads/frame"] = static_cast<double>(uploads()) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_TextureAtlasUpdateAndDraw10k)->Unit(benchmark::kMillisecond);

void BM_TextureAtlasCleanDraw10k(benchmark::State& state) {
  if (!haveGLContext()) return state.SkipWithError("no GL context");
  AtlasScene scene;
  scene.update(0);
  scene.draw();
  uploads() = 0;
  for (auto _ : state) scene.draw();
  state.counters["uploads/frame"] = static_cast<double>(uploads()) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_TextureAtlasCleanDraw10k)->Unit(benchmark::kMillisecond);

}  // namespace texture_atlas_bench
