/*
 * Makes a LevelSelectInfo through finishCreate; its init always succeeds.
 */
#include "stage/LevelSelectInfo.h"

#include <new>

#include "base/Create.h"

LevelSelectInfo* LevelSelectInfo::create() {
  return kite::finishCreate(new (std::nothrow) LevelSelectInfo(), [](LevelSelectInfo* info) { return info->init(); });
}
