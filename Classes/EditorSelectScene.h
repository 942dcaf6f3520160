#pragma once
// The level editor's level chooser.
// For now an empty layer that logs its arrival.
#include "2d/Layer.h"

class EditorSelectScene : public kite::Layer {
 public:
  static kite::Scene* createScene();
  static EditorSelectScene* create();
  bool init() override;
};
