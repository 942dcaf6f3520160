#pragma once
// The town menu's notice board.
#include "screens/MenuBoardLayer.h"

class NoticeLayer : public MenuBoard<NoticeLayer> {
 public:
  static constexpr const char* kLayout = "KiteRes/NoticeLayer.ksb";
};
