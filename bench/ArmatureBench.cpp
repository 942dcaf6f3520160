// 100 armatures of 20 bones, each playing a looping movement of 60 frames
// with a movement listener set: every frame updates each armature (player,
// tweens, bone recomposition) and visits it into the renderer, with every GL
// entry swapped for a no-op (the CPU part). All armatures loop together, so
// one frame in 60 carries 100 loop-complete events.
//
// Counters: "allocs_quiet" is the heap allocations of a frame without
// events once warm, "allocs_events" of a frame with them, "per_armature" one
// armature's share of a frame. BM_ArmatureHandWritten is the reference: a
// plain loop that interpolates the same 2,000 bone poses between two key
// values, composes them with their parents into matrices and writes the
// same 2,000 quads. BM_Armature100Paused shows the frame without any bone
// to recompose.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "2d/SpriteFrameCache.h"
#include "AllocationCounter.h"
#include "ArmatureWriter.h"
#include "GLBenchSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Types.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureAnimation.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "math/Mat4.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace armature_bench {

constexpr int kArmatures = 100;
constexpr int kBones = 20;
constexpr int kMovementFrames = 60;
constexpr float kFrame = 1.0f / 60;

using kite_bench::NoGL;
namespace aw = armaturewriter;

// Bone i hangs from bone (i - 1) / 2, 12 along it; each shows a skin and
// turns and moves over key frames at 0, 30 and 59.
std::string exportJson() {
  aw::Export data;
  aw::Armature armature;
  armature.name = "BenchHero";
  aw::Movement run;
  run.name = "run";
  run.duration = kMovementFrames;
  run.durationTween = kMovementFrames;
  run.loop = true;
  for (int i = 0; i < kBones; ++i) {
    aw::Bone bone;
    bone.name = "b" + std::to_string(i);
    bone.parent = i == 0 ? "" : "b" + std::to_string((i - 1) / 2);
    bone.x = i == 0 ? 0.0f : 12.0f;
    bone.displays = {aw::Display::sprite("bench.png")};
    armature.bones.push_back(bone);
    aw::MovementBone track;
    track.name = bone.name;
    for (int frameIndex : {0, 30, kMovementFrames - 1}) {
      aw::Frame frame;
      frame.frameIndex = frameIndex;
      frame.x = frameIndex == 30 ? 4.0f : 0.0f;
      frame.skewX = frameIndex == 30 ? -0.3f : 0.0f;
      frame.skewY = frameIndex == 30 ? 0.3f : 0.0f;
      track.frames.push_back(frame);
    }
    run.bones.push_back(track);
  }
  data.armatures = {armature};
  aw::Animation animation;
  animation.name = "BenchHero";
  animation.movements = {run};
  data.animations = {animation};
  std::string out, error;
  if (!aw::ArmatureWriter::writeJson(data, &out, &error)) return std::string();
  return out;
}

// A white 16 x 16 frame "bench.png".
bool addBenchFrame() {
  std::vector<unsigned char> white(16 * 16 * 4, 255);
  auto* image = new kite::Image();
  auto* texture = new kite::Texture2D();
  const bool made = image->initWithRawData(white.data(), static_cast<ssize_t>(white.size()), 16, 16, 8) &&
                    texture->initWithImage(image);
  image->release();
  if (!made) {
    texture->release();
    return false;
  }
  kite::ValueMap frame;
  frame["x"] = 0;
  frame["y"] = 0;
  frame["width"] = 16;
  frame["height"] = 16;
  frame["offsetX"] = 0;
  frame["offsetY"] = 0;
  frame["originalWidth"] = 16;
  frame["originalHeight"] = 16;
  kite::ValueMap frames;
  frames["bench.png"] = kite::Value(frame);
  kite::ValueMap metadata;
  metadata["format"] = 0;
  kite::ValueMap sheet;
  sheet["frames"] = kite::Value(frames);
  sheet["metadata"] = kite::Value(metadata);
  kite::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture);
  texture->release();
  return true;
}

struct Setup {
  std::unique_ptr<kite::Renderer> renderer;
  std::vector<editor::Armature*> armatures;  // retained
  std::vector<kite::Mat4> transforms;
  int events = 0;
};

// Null without a GL context or when the export does not decode.
Setup* setup() {
  static Setup* const shared = []() -> Setup* {
    if (!kite_bench::haveGLContextWithGPUInfo() || !addBenchFrame()) return nullptr;
    const std::string json = exportJson();
    editor::DataReaderHelper::DecodeContext context;
    context.filename = "bench/BenchHero.ExportJson";
    context.baseFilePath = "bench/";
    editor::DataReaderHelper::readJsonContent(json, &context);

    auto created = std::make_unique<Setup>();
    created->renderer = std::make_unique<kite::Renderer>();
    created->renderer->initGLView();
    Setup* s = created.get();
    for (int i = 0; i < kArmatures; ++i) {
      editor::Armature* armature = editor::Armature::create("BenchHero");
      if (armature == nullptr) return nullptr;
      armature->retain();
      armature->setPosition(kite::Vec2(20.0f + 10.0f * static_cast<float>(i % 10), 20.0f + 10.0f * (i / 10)));
      armature->getAnimation()->setMovementEventCallFunc(
          [s](editor::Armature*, editor::MovementEventType, const std::string&) { ++s->events; });
      armature->getAnimation()->play("run");
      created->armatures.push_back(armature);
      created->transforms.push_back(kite::Mat4::IDENTITY);
    }
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    return created.release();
  }();
  return shared;
}

void frame(Setup* s) {
  for (size_t i = 0; i < s->armatures.size(); ++i) {
    s->armatures[i]->update(kFrame);
    s->armatures[i]->visit(s->renderer.get(), s->transforms[i], kite::Node::FLAGS_DIRTY_MASK);
  }
  s->renderer->render();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

void perArmature(benchmark::State& state) {
  state.counters["per_armature"] =
      benchmark::Counter(kArmatures, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Armature100CPU(benchmark::State& state) {
  Setup* s = setup();
  if (s == nullptr) return state.SkipWithError("no GL context or armature data");
  NoGL noGL;
  for (int i = 0; i < 2 * kMovementFrames; ++i) frame(s);  // warm, past two loops
  std::uint64_t quietAllocations = 0, eventAllocations = 0;
  int quietFrames = 0, eventFrames = 0, events = 0;
  for (auto _ : state) {
    const int eventsBefore = s->events;
    const std::uint64_t before = kite_bench::allocationCount();
    frame(s);
    const std::uint64_t allocations = kite_bench::allocationCount() - before;
    if (s->events == eventsBefore) {
      quietAllocations += allocations;
      ++quietFrames;
    } else {
      eventAllocations += allocations;
      events += s->events - eventsBefore;
      ++eventFrames;
    }
  }
  state.counters["allocs_quiet"] = quietFrames ? static_cast<double>(quietAllocations) / quietFrames : 0.0;
  state.counters["allocs_events"] = eventFrames ? static_cast<double>(eventAllocations) / eventFrames : 0.0;
  state.counters["events_per_event_frame"] = eventFrames ? static_cast<double>(events) / eventFrames : 0.0;
  perArmature(state);
}
BENCHMARK(BM_Armature100CPU)->Unit(benchmark::kMicrosecond);

void BM_Armature100Paused(benchmark::State& state) {
  Setup* s = setup();
  if (s == nullptr) return state.SkipWithError("no GL context or armature data");
  NoGL noGL;
  for (editor::Armature* armature : s->armatures) armature->getAnimation()->pause();
  frame(s);
  for (auto _ : state) frame(s);
  for (editor::Armature* armature : s->armatures) armature->getAnimation()->resume();
  perArmature(state);
}
BENCHMARK(BM_Armature100Paused)->Unit(benchmark::kMicrosecond);

// The reference loop: per bone, a pose interpolated between two key values,
// composed into a matrix with its parent's, and a quad written.
struct HandPose {
  float x, skew;
};

void BM_ArmatureHandWritten(benchmark::State& state) {
  std::vector<HandPose> keys(kArmatures * kBones * 2);
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = {i % 2 ? 4.0f : 0.0f, i % 2 ? 0.3f : 0.0f};
  std::vector<kite::Mat4> world(kArmatures * kBones);
  std::vector<kite::V3F_C4B_T2F_Quad> quads(kArmatures * kBones);
  int frameCount = 0;
  for (auto _ : state) {
    const float percent = static_cast<float>(frameCount++ % 30) / 30.0f;
    for (int a = 0; a < kArmatures; ++a) {
      const kite::Mat4 armatureTransform = kite::Mat4::IDENTITY;
      for (int b = 0; b < kBones; ++b) {
        const size_t bone = static_cast<size_t>(a * kBones + b);
        const HandPose& from = keys[bone * 2];
        const HandPose& to = keys[bone * 2 + 1];
        const float x = from.x + percent * (to.x - from.x) + (b == 0 ? 0.0f : 12.0f);
        const float skew = from.skew + percent * (to.skew - from.skew);
        kite::Mat4 local;
        local.m[0] = std::cos(skew);
        local.m[1] = std::sin(skew);
        local.m[4] = -std::sin(skew);
        local.m[5] = std::cos(skew);
        local.m[12] = x;
        const kite::Mat4& parent = b == 0 ? armatureTransform : world[static_cast<size_t>(a * kBones + (b - 1) / 2)];
        world[bone] = parent * local;
        const kite::Mat4& m = world[bone];
        kite::V3F_C4B_T2F_Quad& quad = quads[bone];
        const float corners[4][2] = {{-8, 8}, {-8, -8}, {8, 8}, {8, -8}};
        kite::V3F_C4B_T2F* vertices[4] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
        for (int v = 0; v < 4; ++v) {
          const float cx = corners[v][0];
          const float cy = corners[v][1];
          vertices[v]->vertices = kite::Vec3(m.m[0] * cx + m.m[4] * cy + m.m[12], m.m[1] * cx + m.m[5] * cy + m.m[13],
                                             0.0f);
          vertices[v]->colors = kite::Color4B(255, 255, 255, 255);
          vertices[v]->texCoords = kite::Tex2F{v >= 2 ? 1.0f : 0.0f, v % 2 ? 1.0f : 0.0f};
        }
      }
    }
    benchmark::DoNotOptimize(quads.data());
    benchmark::ClobberMemory();
  }
  perArmature(state);
}
BENCHMARK(BM_ArmatureHandWritten)->Unit(benchmark::kMicrosecond);

}  // namespace armature_bench
