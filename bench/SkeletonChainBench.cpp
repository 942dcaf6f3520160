// Skeletons whose bones form one chain, each bone the parent of the next,
// against the same number of bones all under the root, timed alternately in
// the same round, at three sizes.
//
// BM_RigChainLoad: a rig skeleton read from its JSON text, made and posed
// once. Reading looked every parent up among all bones read so far, making
// the skeleton did the same, and its update cache walked every bone's
// ancestors: a chain cost n squared (40,000 bones took 6 to 13 s) while a
// flat skeleton cost n. Counters: "ns/bone" of the chain, "x flat" the ratio
// to the flat skeleton, which stays near 1 at every size when growth is
// linear.
//
// BM_ArmatureChainUpdate: an armature whose root moves every frame with every
// bone marked, as playing tweens mark them, so every bone is recomposed. The update recursed once per bone of the chain (and
// overflowed the stack past about 80,000 bones); under a flat root it goes
// one level down. Same counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "GLBenchSupport.h"
#include "base/AutoreleasePool.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/Bone.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "editor-support/rig/Atlas.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonData.h"
#include "editor-support/rig/SkeletonJson.h"

namespace skeleton_chain_bench {

using Clock = std::chrono::steady_clock;

// Bone i hangs from bone i - 1 (a chain) or from the root (flat), 2 along
// its parent and turned by 0.25 degrees.
std::string rigJson(int bones, bool chain) {
  std::string text = R"({"bones":[{"name":"b0"})";
  for (int i = 1; i < bones; ++i) {
    text += R"(,{"name":"b)" + std::to_string(i) + R"(","parent":"b)" + std::to_string(chain ? i - 1 : 0) +
            R"(","x":2,"rotation":0.25})";
  }
  return text + "]}";
}

// Reads, makes and poses; the time taken, or a negative one on failure.
double loadRig(rig::SkeletonJson* reader, const std::string& json, int bones) {
  const auto start = Clock::now();
  rig::SkeletonData* data = rig::SkeletonJson::readSkeletonData(reader, json.c_str());
  rig::Skeleton* skeleton = data != nullptr ? rig::Skeleton::create(data) : nullptr;
  if (skeleton != nullptr) rig::Skeleton::updateWorldTransform(skeleton);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const bool whole = skeleton != nullptr && skeleton->bonesCount == bones;
  if (skeleton != nullptr) benchmark::DoNotOptimize(skeleton->bones[bones - 1]->worldX);
  rig::Skeleton::dispose(skeleton);
  rig::SkeletonData::dispose(data);
  return whole ? seconds : -1.0;
}

void BM_RigChainLoad(benchmark::State& state) {
  const int bones = static_cast<int>(state.range(0));
  const std::string chain = rigJson(bones, true);
  const std::string flat = rigJson(bones, false);
  rig::Atlas* atlas = rig::Atlas::create("", 0, "", nullptr);
  rig::SkeletonJson* reader = rig::SkeletonJson::createWithAtlas(atlas);
  double chainTime = 0, flatTime = 0;
  for (auto _ : state) {
    const double chained = loadRig(reader, chain, bones);
    state.PauseTiming();
    const double spread = loadRig(reader, flat, bones);
    state.ResumeTiming();
    if (chained < 0 || spread < 0) {
      state.SkipWithError("the skeleton did not load");
      break;
    }
    chainTime += chained;
    flatTime += spread;
  }
  rig::SkeletonJson::dispose(reader);
  rig::Atlas::dispose(atlas);
  state.counters["ns/bone"] = chainTime * 1e9 / static_cast<double>(state.iterations()) / bones;
  state.counters["x flat"] = flatTime > 0 ? chainTime / flatTime : 0;
}
BENCHMARK(BM_RigChainLoad)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// An armature export of the bones, chained or all under the root, each 1
// along its parent.
std::string armatureJson(const std::string& name, int bones, bool chain) {
  std::string text = R"({"armature_data":[{"name":")" + name + R"(","version":1.1,"bone_data":[)";
  for (int i = 0; i < bones; ++i) {
    text += std::string(i ? "," : "") + R"({"name":"b)" + std::to_string(i) + R"(","x":1)";
    if (i > 0) text += R"(,"parent":"b)" + std::to_string(chain ? i - 1 : 0) + R"(")";
    text += "}";
  }
  return text + R"(]}],"animation_data":[{"name":")" + name + R"(","mov_data":[]}]})";
}

// Built once per size and kept: building is not what is timed.
editor::Armature* armature(int bones, bool chain) {
  const std::string name = std::string(chain ? "Chain" : "Flat") + std::to_string(bones);
  editor::ArmatureDataManager* manager = editor::ArmatureDataManager::getInstance();
  if (manager == nullptr) return nullptr;
  if (manager->getArmatureData(name) == nullptr) {
    editor::DataReaderHelper::DecodeContext context;
    context.filename = "bench/" + name + ".json";
    editor::DataReaderHelper::readJsonContent(armatureJson(name, bones, chain), &context);
  }
  editor::Armature* built = editor::Armature::create(name);
  if (built != nullptr) built->retain();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return built;
}

// Moves the root and updates with every bone marked, as playing tweens
// mark them: every bone is recomposed.
double updateMoved(editor::Armature* armature, float x) {
  armature->getBone("b0")->setPosition(kite::Vec2(x, 0));
  for (editor::Bone* bone : armature->getBoneOrder()) bone->setTransformDirty(true);
  const auto start = Clock::now();
  armature->update(1.0f / 60);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ArmatureChainUpdate(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) return state.SkipWithError("no GL context");
  const int bones = static_cast<int>(state.range(0));
  editor::Armature* chain = armature(bones, true);
  editor::Armature* flat = armature(bones, false);
  if (chain == nullptr || flat == nullptr || chain->getBoneDic().size() != bones) {
    return state.SkipWithError("the armatures did not build");
  }
  const std::string tipName = "b" + std::to_string(bones - 1);
  double chainTime = 0, flatTime = 0;
  float x = 0;
  for (auto _ : state) {
    x += 1;
    chainTime += updateMoved(chain, x);
    state.PauseTiming();
    flatTime += updateMoved(flat, x);
    state.ResumeTiming();
  }
  if (chain->getBone(tipName)->getWorldInfo()->x != static_cast<float>(bones) + x) state.SkipWithError("wrong pose");
  chain->release();
  flat->release();
  state.counters["ns/bone"] = chainTime * 1e9 / static_cast<double>(state.iterations()) / bones;
  state.counters["x flat"] = flatTime > 0 ? chainTime / flatTime : 0;
}
BENCHMARK(BM_ArmatureChainUpdate)->Arg(16384)->Arg(32768)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace skeleton_chain_bench
