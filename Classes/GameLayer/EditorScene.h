#pragma once
// The level editor for one level.
// For now an empty layer that logs its arrival.
#include "2d/Layer.h"

class EditorScene : public kite::Layer {
 public:
  static kite::Scene* createScene(int levelIndex);
  static EditorScene* create(int levelIndex);
  using kite::Layer::init;
  bool init(int levelIndex);
};
