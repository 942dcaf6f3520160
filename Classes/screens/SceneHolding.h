#pragma once
// The createScene of every screen: a new scene holding the screen's layer,
// or the scene alone when the layer cannot be made.
#include "base/Scene.h"

template <typename Layer>
kite::Scene* sceneHolding(Layer* layer) {
  kite::Scene* scene = kite::Scene::create();
  if (scene != nullptr && layer != nullptr) scene->addChild(layer);
  return scene;
}
