#pragma once
// The level editor's level chooser.
// For now an empty layer that logs its arrival.
#include "ScreenLayer.h"

class EditorSelectScene : public ScreenLayer<EditorSelectScene> {
 public:
  bool init() override;
};
