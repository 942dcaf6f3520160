#include "base/Scene.h"

#include "renderer/Renderer.h"

namespace kite {

Scene* Scene::create() {
  auto* scene = new Scene();
  scene->autorelease();
  return scene;
}

void Scene::render(Renderer* renderer) {
  visit(renderer, Mat4::IDENTITY, 0);
  renderer->render();
}

void Scene::stepPhysicsAndNavigation(float) {}

}  // namespace kite
