#pragma once
// The town menu's event board.
#include "screens/MenuBoardLayer.h"

class EventLayer : public MenuBoard<EventLayer> {
 public:
  static constexpr const char* kLayout = "KiteRes/EventLayer.ksb";
};
