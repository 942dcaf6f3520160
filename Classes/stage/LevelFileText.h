#pragma once
// What the player is told of a saved level that cannot serve, in the editor
// and on the stage alike.
#include <string>

#include "stage/LevelConfigInfo.h"

namespace level_file_text {

// Why a level file was not read whole; empty for one that was, or for none.
std::string unreadText(LevelConfigInfo::FileState state);

// A saved level read whole but without its hero.
constexpr const char* kNoHeroText = "关卡中没有主角，无法进行游戏。";
// Said on the stage after either of the above.
constexpr const char* kShippedPlayedText = "已改用游戏自带的关卡。";

}  // namespace level_file_text
