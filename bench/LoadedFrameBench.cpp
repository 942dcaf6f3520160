// A frame of a loaded layout that nests skeletons or places cameras, against
// a flat layout of as many nodes as the load counted, drawn alternately in
// the same round through a scene on the offscreen context.
//
// BM_NestedSkeletonFrame: a chain of D skeletons, each nested in the one
// before, with 60 sprite skins each. A skeleton drew the skins of every
// skeleton nested in it as well as its own, so a skin D deep was drawn D
// times (250 deep: 1.7 s a frame). Now each skin is drawn once: the flat
// layout holds the same sprites and D plain nodes, and "x flat" stays near
// 1 at every depth (target 3).
//
// BM_CamerasFrame: C cameras of flag 1 over N sprites. The scene draws the
// tree once per camera; a load counts each camera's walk of its tree as
// nodes, so a layout loads only while (1 + C) × (tree nodes) fits the
// node budget. The flat layout holds that many sprites and no camera:
// "x flat" stays near 1 (target 3). "loaded" is 0 when the load was
// refused, as past the budget it must be (100 cameras over 10,000 sprites
// took 0.8 s a frame and 560 MB).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "GLBenchSupport.h"
#include "KsbWriter.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "editor-support/SceneLoader.h"
#include "platform/GLView.h"
#include "renderer/Image.h"
#include "renderer/Camera.h"
#include "renderer/GLFunctions.h"

namespace loaded_frame_bench {

using Clock = std::chrono::steady_clock;

using ksbwriter::classNode;

// An 8 x 8 picture the sprites show, written once.
const std::string& picture() {
  static const std::string path = [] {
    const std::string file = "/tmp/kite-bench-loaded-frame.png";
    std::vector<unsigned char> pixels(8 * 8 * 4, 255);
    auto* image = new kite::Image();
    if (!image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 8, 8, 8, false) ||
        !image->saveToFile(file, false)) {
      abort();
    }
    image->release();
    return file;
  }();
  return path;
}

ksbwriter::TreeNode sprite(float x, float y) {
  ksbwriter::SpriteTable table;
  table.fileNameData = ksbwriter::Resource{picture(), "", 0};
  ksbwriter::TreeNode node = classNode("Sprite", ksbwriter::spriteTable(table));
  node.options.position = flatbuffers::Position(x, y);
  node.options.size = flatbuffers::SizeData(8, 8);
  return node;
}

std::string writeFile(const std::string& path, const ksbwriter::TreeNode& root) {
  ksbwriter::Document document;
  document.root = root;
  return ksbwriter::writeFile(document, path) ? path : std::string();
}

// `skeletons` nested skeletons of `skins` sprites each.
ksbwriter::TreeNode skeletonChain(int skeletons, int skins) {
  ksbwriter::TreeNode inner;
  for (int level = skeletons - 1; level >= 0; --level) {
    ksbwriter::TreeNode skeleton = classNode("SkeletonNode", ksbwriter::boneTable({}));
    for (int i = 0; i < skins; ++i) skeleton.children.push_back(sprite(static_cast<float>(i % 40) * 10, 50));
    if (level + 1 < skeletons) skeleton.children.push_back(std::move(inner));
    inner = std::move(skeleton);
  }
  ksbwriter::TreeNode root = classNode("Node", {});
  root.children.push_back(std::move(inner));
  return root;
}

// A root over `nodes` sprites and `plain` plain nodes.
ksbwriter::TreeNode flatLayout(int sprites, int plain) {
  ksbwriter::TreeNode root = classNode("Node", {});
  for (int i = 0; i < sprites; ++i) root.children.push_back(sprite(static_cast<float>(i % 40) * 10, 50));
  for (int i = 0; i < plain; ++i) root.children.push_back(classNode("Node", {}));
  return root;
}

ksbwriter::TreeNode camerasOver(int cameras, int sprites) {
  ksbwriter::TreeNode root = flatLayout(sprites, 0);
  for (int i = 0; i < cameras; ++i) {
    ksbwriter::UserCameraTable table;
    table.cameraFlag = 1;
    root.children.push_back(classNode("UserCamera", ksbwriter::userCameraTable(table)));
  }
  return root;
}

// A scene on the bench view showing the loaded file; null when refused.
kite::Scene* sceneOf(const std::string& file) {
  kite::Node* tree = kite::SceneLoader::getInstance()->createNode(file);
  if (tree == nullptr) return nullptr;
  // The table places no camera: each looks at the sprites from the front.
  for (kite::Node* child : tree->getChildren()) {
    if (auto* camera = dynamic_cast<kite::Camera*>(child)) {
      camera->setPosition3D(kite::Vec3(240, 160, 400));
      camera->lookAt(kite::Vec3(240, 160, 0));
    }
  }
  kite::Scene* scene = kite::Scene::create();
  scene->retain();
  scene->addChild(tree);
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return scene;
}

void dropScene(kite::Scene* scene) {
  if (scene == nullptr) return;
  scene->onExitTransitionDidStart();
  scene->onExit();
  scene->release();
}

double frame(kite::Scene* scene) {
  const auto start = Clock::now();
  scene->render(kite::Director::getInstance()->getRenderer());
  kite::gl.Finish();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Opens the bench view on the director; false without GL.
bool openView() { return kite_bench::openBenchView(480, 320); }

// Draws both scenes alternately; reports the first's time per frame and
// its ratio to the second's.
void compareFrames(benchmark::State& state, kite::Scene* loaded, kite::Scene* flat) {
  frame(loaded);
  frame(flat);
  double loadedTime = 0, flatTime = 0;
  for (auto _ : state) {
    loadedTime += frame(loaded);
    state.PauseTiming();
    flatTime += frame(flat);
    state.ResumeTiming();
  }
  state.counters["ms/frame"] = loadedTime * 1e3 / static_cast<double>(state.iterations());
  state.counters["flat ms/frame"] = flatTime * 1e3 / static_cast<double>(state.iterations());
  state.counters["x flat"] = flatTime > 0 ? loadedTime / flatTime : 0;
  state.counters["x flat target"] = 3;
}

std::string tempFolder() {
  char pattern[] = "/tmp/kite-bench-frame-XXXXXX";
  const char* made = mkdtemp(pattern);
  return made != nullptr ? std::string(made) + "/" : std::string();
}

void BM_NestedSkeletonFrame(benchmark::State& state) {
  if (!openView()) return state.SkipWithError("no GL context");
  const int depth = static_cast<int>(state.range(0));
  constexpr int kSkins = 60;
  const std::string folder = tempFolder();
  const std::string chainFile = writeFile(folder + "chain.ksb", skeletonChain(depth, kSkins));
  const std::string flatFile = writeFile(folder + "flat.ksb", flatLayout(depth * kSkins, depth));
  kite::Scene* chain = sceneOf(chainFile);
  kite::Scene* flat = sceneOf(flatFile);
  if (chain == nullptr || flat == nullptr) {
    state.SkipWithError("a layout did not load");
  } else {
    compareFrames(state, chain, flat);
  }
  dropScene(chain);
  dropScene(flat);
  kite::Director::getInstance()->setOpenGLView(nullptr);
  for (const std::string& path : {chainFile, flatFile}) remove(path.c_str());
  remove(folder.c_str());
}
BENCHMARK(BM_NestedSkeletonFrame)->Arg(50)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CamerasFrame(benchmark::State& state) {
  if (!openView()) return state.SkipWithError("no GL context");
  const int cameras = static_cast<int>(state.range(0));
  const int sprites = static_cast<int>(state.range(1));
  const int treeNodes = 1 + sprites + cameras;
  const std::string folder = tempFolder();
  const std::string camerasFile = writeFile(folder + "cameras.ksb", camerasOver(cameras, sprites));
  kite::Scene* withCameras = sceneOf(camerasFile);
  // The flat layout: as many sprites as the load counted nodes.
  const std::string flatFile =
      withCameras != nullptr ? writeFile(folder + "flat.ksb", flatLayout(treeNodes * (1 + cameras) - 1, 0)) : "";
  kite::Scene* flat = withCameras != nullptr ? sceneOf(flatFile) : nullptr;
  state.counters["loaded"] = withCameras != nullptr ? 1 : 0;
  if (withCameras == nullptr) {
    for (auto _ : state) {
    }
  } else if (flat == nullptr) {
    state.SkipWithError("the flat layout did not load");
  } else {
    compareFrames(state, withCameras, flat);
  }
  dropScene(withCameras);
  dropScene(flat);
  kite::Director::getInstance()->setOpenGLView(nullptr);
  for (const std::string& path : {camerasFile, flatFile}) remove(path.c_str());
  remove(folder.c_str());
}
// Within the budget: 6 × 10,006 and 16 × 3,516 counted nodes.
BENCHMARK(BM_CamerasFrame)
    ->Args({5, 10000})
    ->Args({15, 3500})
    ->ArgNames({"cameras", "sprites"})
    ->Unit(benchmark::kMillisecond);
// The tester's case, 101 × 10,101: refused with one line.
BENCHMARK(BM_CamerasFrame)->Args({100, 10000})->ArgNames({"cameras", "sprites"})->Iterations(1);

}  // namespace loaded_frame_bench
