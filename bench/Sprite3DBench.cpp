// 200 sprites of one skinned model (20 chained bones, two meshes), each
// played by its own animation action; one frame is the action update, the
// bone update and the draw submission, with GL switched off. Beside it, a
// hand-written reference over plain arrays does the same work: it samples
// the same keys, blends, computes world matrices and palette rows and fills
// one command per mesh. Counters: nanoseconds per sprite for the update and
// the draw, and allocations per frame once warm.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "../tests/3d/K3bWriter.h"
#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Sprite3D.h"
#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "platform/FileUtils.h"
#include "renderer/Renderer.h"

namespace sprite3d_bench {

// Two hundred sprites share one model file and one animation; each has its own action.
constexpr int kSprites = 200;
// Twenty bones, each the child of the one before, so bone b19 sits nineteen links below the root
// b0.
constexpr int kBones = 20;
// Eight keys per bone, at the times k/7 for k from 0 to 7, so they span 0 to 1 evenly.
constexpr int kKeys = 8;

using Clock = std::chrono::steady_clock;

// Bones "b0".."b19" chained; two skinned meshes over all bones; every bone
// turns and slides through eight keys.
k3b_fixture::Model benchModel() {
  using namespace k3b_fixture;
  Model model;
  Mesh mesh;
  // Thirteen floats per vertex: position 3, texture coordinate 2, blend weights 4 and blend
  // indices 4, matching the order of the values inserted below.
  mesh.attributes = {{3, "GL_FLOAT", "VERTEX_ATTRIB_POSITION"},
                     {2, "GL_FLOAT", "VERTEX_ATTRIB_TEX_COORD"},
                     {4, "GL_FLOAT", "VERTEX_ATTRIB_BLEND_WEIGHT"},
                     {4, "GL_FLOAT", "VERTEX_ATTRIB_BLEND_INDEX"}};
  for (int v = 0; v < 4; ++v) {
    // Vertex v sits at the corner (v & 1, v >> 1) of a unit square, takes full weight 1 on its
    // first influence and is bound to bone v % kBones, so the four vertices use bones 0 to 3.
    mesh.vertices.insert(mesh.vertices.end(), {float(v & 1), float(v >> 1), 0, 0, 0, 1, 0, 0, 0,
                                               float(v % kBones), 0, 0, 0});
  }
  // Two triangles share vertices 1 and 2, one per part, so each part becomes its own mesh and its
  // own draw command.
  mesh.parts = {{"upper", {0, 1, 2}, {0, 0, 0, 1, 1, 0}}, {"lower", {1, 2, 3}, {0, 0, 0, 1, 1, 0}}};
  model.meshes = {mesh};
  model.materials = {{"plain", {}}};
  std::vector<Bone> bones;
  for (int b = 0; b < kBones; ++b) bones.push_back({"b" + std::to_string(b), identityMatrix()});
  // The chain is built from the tip outward: b19 first, then each earlier bone wraps the previous
  // result as its only child, leaving b0 as the root. Every link is one unit up along y.
  Node chain{"b" + std::to_string(kBones - 1), true, translationMatrix(0, 1, 0), {}, {}};
  for (int b = kBones - 2; b >= 0; --b) chain = Node{"b" + std::to_string(b), true, translationMatrix(0, 1, 0), {}, {chain}};
  // Both mesh nodes bind their part to the single material and list all twenty bones, each with an
  // identity matrix.
  model.nodes = {chain, Node{"upper", false, identityMatrix(), {{"upper", "plain", bones}}, {}},
                 Node{"lower", false, identityMatrix(), {{"lower", "plain", bones}}, {}}};
  Animation animation{"move", 2.0f, {}};
  for (int b = 0; b < kBones; ++b) {
    Track track{"b" + std::to_string(b), {}};
    for (int k = 0; k < kKeys; ++k) {
      // The same angle formula, key times and translations are repeated in BM_Sprite3DReference so
      // that both benchmarks sample identical keys.
      const float angle = 0.1f * float(k + b);
      track.keys.push_back({float(k) / (kKeys - 1), 7, {0, 0, std::sin(angle), std::cos(angle)}, {1, 1, 1},
                            {0, 1 + 0.01f * float(k), 0}});
    }
    animation.tracks.push_back(track);
  }
  model.animations = {animation};
  return model;
}

std::string writeBenchModel() {
  // The process id keeps concurrent runs from writing to the same file.
  const std::string path = "/tmp/kite-bench-sprite3d-" + std::to_string(getpid()) + ".k3b";
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return std::string();
  const std::string bytes = k3b_fixture::K3bWriter::write(benchModel());
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
  return path;
}

void BM_Sprite3DAnimatedFrame(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) return state.SkipWithError("no GL context");
  kite::Director* director = kite::Director::getInstance();
  // One main-loop pass with an empty scene brings the director into a running state before sprites
  // are made.
  director->runWithScene(kite::Scene::create());
  director->mainLoop();
  const std::string path = writeBenchModel();
  kite::Animation3D* animation = kite::Animation3D::create(path, "move");
  if (animation == nullptr) return state.SkipWithError("model not written");
  std::vector<kite::Sprite3D*> sprites;
  std::vector<kite::Animate3D*> actions;
  for (int s = 0; s < kSprites; ++s) {
    kite::Sprite3D* sprite = kite::Sprite3D::create(path);
    kite::Animate3D* action = kite::Animate3D::create(animation);
    // Retaining keeps the sprites and actions alive when the autorelease pool is cleared at
    // teardown, and the matching releases come after the timed frames.
    sprite->retain();
    action->retain();
    action->startWithTarget(sprite);
    sprites.push_back(sprite);
    actions.push_back(action);
  }
  kite::Renderer* renderer = director->getRenderer();
  // The model-view matrices a visit would hand over.
  std::vector<kite::Mat4> transforms;
  // The transforms are taken once, before timing, and passed to every draw, so the node-to-world
  // walk is not part of the measured frame.
  for (kite::Sprite3D* sprite : sprites) transforms.push_back(sprite->getNodeToWorldTransform());
  double updateNs = 0.0;
  double drawNs = 0.0;
  {
    kite_bench::NoGL noGL;
    const auto frame = [&](float dt) {
      const auto start = Clock::now();
      for (kite::Animate3D* action : actions) {
        action->step(dt);
        // A finished action restarts on its own sprite, so the loop keeps playing indefinitely. At
        // 1/60 s per step, a 2-second animation restarts every 120 frames.
        if (action->isDone()) action->startWithTarget(action->getTarget());
      }
      const auto updated = Clock::now();
      for (int s = 0; s < kSprites; ++s) sprites[s]->draw(renderer, transforms[s], 0);
      // Clearing the renderer's queue every frame stops submitted commands from piling up, because
      // nothing ever renders them.
      renderer->clean();
      const auto drawn = Clock::now();
      updateNs += std::chrono::duration<double, std::nano>(updated - start).count();
      drawNs += std::chrono::duration<double, std::nano>(drawn - updated).count();
    };
    // Three warm frames let first-use allocations and caches settle; the counters are then reset
    // so only the steady frames count.
    for (int warm = 0; warm < 3; ++warm) frame(1.0f / 60);
    updateNs = drawNs = 0.0;
    const std::uint64_t before = kite_bench::allocationCount();
    for (auto _ : state) frame(1.0f / 60);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(kite_bench::allocationCount() - before) / frames;
    state.counters["update_ns_per_sprite"] = updateNs / frames / kSprites;
    state.counters["draw_ns_per_sprite"] = drawNs / frames / kSprites;
  }
  for (kite::Animate3D* action : actions) {
    action->stop();
    action->release();
  }
  for (kite::Sprite3D* sprite : sprites) sprite->release();
  // Ending the director takes effect on the next main-loop pass, which is why one more pass
  // follows.
  director->end();
  director->mainLoop();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  remove(path.c_str());
}
BENCHMARK(BM_Sprite3DAnimatedFrame)->Unit(benchmark::kMicrosecond);

// The reference: the same keys in flat arrays, sampled linearly and by
// slerp, blended by one weight, chained into world matrices, turned into
// three palette rows per bone and one command record per mesh.
struct ReferenceCommand {
  // Points at the sprite's first palette row; both commands of a sprite share the same rows.
  const float* palette;
  // Three rows per bone, 60 rows for twenty bones.
  int rows;
  float z;
  kite::Mat4 transform;
};

void BM_Sprite3DReference(benchmark::State& state) {
  std::vector<float> keyTimes(kKeys);
  // Each bone's eight keys are contiguous: key k of bone b starts at (b * kKeys + k) * 4 here and
  // at (b * kKeys + k) * 3 for translations.
  std::vector<float> rotations(kBones * kKeys * 4);
  std::vector<float> translations(kBones * kKeys * 3);
  for (int b = 0; b < kBones; ++b) {
    for (int k = 0; k < kKeys; ++k) {
      keyTimes[k] = float(k) / (kKeys - 1);
      const float angle = 0.1f * float(k + b);
      float* r = &rotations[(b * kKeys + k) * 4];
      r[0] = 0, r[1] = 0, r[2] = std::sin(angle), r[3] = std::cos(angle);
      float* t = &translations[(b * kKeys + k) * 3];
      t[0] = 0, t[1] = 1 + 0.01f * float(k), t[2] = 0;
    }
  }
  // All sprites start at progress 0 and advance together, so they sample the same segment every
  // frame.
  std::vector<float> progress(kSprites, 0.0f);
  std::vector<kite::Mat4> worlds(kBones);
  std::vector<float> palettes(kSprites * kBones * 12);
  std::vector<ReferenceCommand> commands(kSprites * 2);
  double updateNs = 0.0;
  double drawNs = 0.0;
  // Seven floats per sprite and bone: the quaternion x, y, z, w, then the translation.
  std::vector<float> sampled(kSprites * kBones * 7);
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int s = 0; s < kSprites; ++s) {
      // Progress is normalized time: 1/60 s divided by the 2-second length gives 1/120 per frame.
      // Past 1 it wraps to 0.
      progress[s] += (1.0f / 60) / 2.0f;
      if (progress[s] > 1.0f) progress[s] = 0.0f;
      const float time = progress[s];
      int i = 0;
      while (i < kKeys - 2 && keyTimes[i + 1] < time) ++i;
      // Worked case: at time 0.5 the search stops at i = 3 (3/7 ≈ 0.43 < 0.5 and 4/7 ≈ 0.57 is
      // not), giving t = (0.5 − 3/7) / (1/7) = 0.5. Capping i at kKeys − 2 keeps key i + 1 in
      // range.
      const float t = (time - keyTimes[i]) / (keyTimes[i + 1] - keyTimes[i]);
      for (int b = 0; b < kBones; ++b) {
        const float* r0 = &rotations[(b * kKeys + i) * 4];
        // The next key of the same bone lies right after, by the contiguous layout; t0[3 + c]
        // below relies on the same layout.
        const float* r1 = r0 + 4;
        float* out = &sampled[(s * kBones + b) * 7];
        kite::Quaternion::slerp(r0[0], r0[1], r0[2], r0[3], r1[0], r1[1], r1[2], r1[3], t, &out[0], &out[1], &out[2],
                                &out[3]);
        const float* t0 = &translations[(b * kKeys + i) * 3];
        for (int c = 0; c < 3; ++c) out[4 + c] = t0[c] + t * (t0[3 + c] - t0[c]);
      }
    }
    const auto updated = Clock::now();
    for (int s = 0; s < kSprites; ++s) {
      for (int b = 0; b < kBones; ++b) {
        const float* in = &sampled[(s * kBones + b) * 7];
        kite::Mat4 local;
        kite::Mat4::createTranslation(in[4], in[5], in[6], &local);
        local.rotate(kite::Quaternion(in[0], in[1], in[2], in[3]));
        // The parent is always the previous bone, so one running product down the chain gives
        // every world matrix. The array is reused for each sprite.
        worlds[b] = b == 0 ? local : worlds[b - 1] * local;
        float* rows = &palettes[(s * kBones + b) * 12];
        for (int row = 0; row < 3; ++row) {
          // Mat4 is column-major, so m[c * 4 + row] reads row `row` of column c. Only the first
          // three rows are kept (12 floats per bone).
          for (int c = 0; c < 4; ++c) rows[row * 4 + c] = worlds[b].m[c * 4 + row];
        }
      }
      for (int m = 0; m < 2; ++m) {
        commands[s * 2 + m] = {&palettes[s * kBones * 12], kBones * 3, 0.0f, kite::Mat4::IDENTITY};
      }
    }
    const auto drawn = Clock::now();
    // Marks the commands as used so the compiler cannot drop the palette work.
    benchmark::DoNotOptimize(commands.data());
    updateNs += std::chrono::duration<double, std::nano>(updated - start).count();
    drawNs += std::chrono::duration<double, std::nano>(drawn - updated).count();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["update_ns_per_sprite"] = updateNs / frames / kSprites;
  state.counters["draw_ns_per_sprite"] = drawNs / frames / kSprites;
}
BENCHMARK(BM_Sprite3DReference)->Unit(benchmark::kMicrosecond);

}  // namespace sprite3d_bench
