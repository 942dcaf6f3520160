#pragma once
// The town menu's task board.
#include "screens/MenuBoardLayer.h"

class TaskLayer : public MenuBoard<TaskLayer> {
 public:
  static constexpr const char* kLayout = "KiteRes/TaskLayer.ksb";
};
