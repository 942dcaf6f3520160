// Queuing a lit, skinned mesh as a 3D sprite does every frame: the colour,
// the skin palette and the light uniforms are filled into storage reused
// from the first draw, so a draw allocates nothing (the "allocations"
// counter, per draw, shows it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "3d/Mesh.h"
#include "3d/MeshSkin.h"
#include "3d/MeshVertexData.h"
#include "3d/Skeleton3D.h"
#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Light.h"
#include "renderer/Renderer.h"

namespace mesh_draw_bench {

// A scene lit by one light of every kind.
class BenchLitScene : public kite::Scene {
 public:
  static BenchLitScene* create() {
    auto* scene = new BenchLitScene();
    scene->init();
    scene->autorelease();
    scene->addLight(kite::DirectionLight::create(kite::Color3B(255, 255, 255)));
    scene->addLight(kite::PointLight::create(kite::Color3B(255, 0, 0), 100));
    scene->addLight(kite::SpotLight::create(kite::Color3B(0, 255, 0), 100, 0.2f, 0.4f));
    scene->addLight(kite::AmbientLight::create(kite::Color3B(20, 20, 20)));
    return scene;
  }

 private:
  void addLight(kite::Light* light) {
    addChild(light);
    _lights.push_back(light);
  }
};

// A two-triangle mesh with skin attributes, two bones.
kite::MeshData skinnedQuad() {
  kite::MeshData record;
  record.attributes = {{3, GL_FLOAT, 0, 12}, {3, GL_FLOAT, 6, 12}, {2, GL_FLOAT, 2, 8},
                       {4, GL_FLOAT, 7, 16}, {4, GL_FLOAT, 8, 16}};
  for (int corner = 0; corner < 4; ++corner) {
    const float x = (corner == 1 || corner == 2) ? 1.0f : 0.0f;
    const float y = corner >= 2 ? 1.0f : 0.0f;
    record.vertices.insert(record.vertices.end(), {x, y, 0, 0, 0, 1, x, y, 1, 0, 0, 0, x, 0, 0, 0});
  }
  record.indexLists = {{0, 1, 2, 0, 2, 3}};
  return record;
}

void BM_LitSkinnedMeshDraw(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) return state.SkipWithError("no GL context");
  kite::Director* director = kite::Director::getInstance();
  director->runWithScene(BenchLitScene::create());
  director->mainLoop();

  kite::NodeData root;
  root.id = "root";
  root.children.push_back(new kite::NodeData());
  root.children[0]->id = "tip";
  kite::Skeleton3D* skeleton = kite::Skeleton3D::create({&root});
  skeleton->retain();
  kite::MeshSkin* skin = kite::MeshSkin::create(skeleton, {"root", "tip"}, std::vector<kite::Mat4>(2));
  kite::MeshVertexData* data = kite::MeshVertexData::create(skinnedQuad());
  kite::Mesh* mesh = kite::Mesh::create("quad", data->getIndexData().at(0), nullptr);
  mesh->retain();
  mesh->setSkin(skin);
  mesh->setGLProgramState(kite::GLProgramState::create(
      kite::GLProgramCache::getInstance()->getGLProgram("Shader3DSkinPositionNormalTexture")));
  kite::Renderer* renderer = director->getRenderer();
  const kite::Vec4 colour(1, 1, 1, 1);
  // The first draw sizes the shared light arrays, the palette and the
  // bone's blend states.
  const float bend[3] = {0, 1, 0};
  skeleton->getBoneByName("tip")->setAnimationValue(bend, nullptr, nullptr, &state, 1.0f);
  skeleton->updateBoneMatrix();
  mesh->draw(renderer, 0, kite::Mat4::IDENTITY, 0, 1, colour, false);
  renderer->clean();

  const std::uint64_t before = kite_bench::allocationCount();
  for (auto _ : state) {
    skeleton->getBoneByName("tip")->setAnimationValue(bend, nullptr, nullptr, &state, 1.0f);
    skeleton->updateBoneMatrix();
    mesh->draw(renderer, 0, kite::Mat4::IDENTITY, 0, 1, colour, false);
    renderer->clean();
  }
  state.counters["allocations"] =
      static_cast<double>(kite_bench::allocationCount() - before) / static_cast<double>(state.iterations());

  mesh->release();
  skeleton->release();
  director->end();
  director->mainLoop();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_LitSkinnedMeshDraw);

}  // namespace mesh_draw_bench
