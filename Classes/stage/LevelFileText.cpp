/*
 * Maps each load state to the player's message. The size and count limits come from
 * LevelConfigInfo's own constants, and states that lost nothing give an empty string.
 */
#include "stage/LevelFileText.h"

#include "screens/ScreenWidgets.h"

namespace level_file_text {

std::string unreadText(LevelConfigInfo::FileState state) {
  using State = LevelConfigInfo::FileState;
  switch (state) {
    case State::kUnreadable:
      return "关卡文件已损坏，无法读取。";
    case State::kTooLarge:
      // kMaxLevelFileSize is 4 << 20 bytes, so shifting back by 20 prints 4.
      return screen_widgets::formatted("关卡文件超过%dMB，无法读取。",
                                       static_cast<int>(LevelConfigInfo::kMaxLevelFileSize >> 20));
    case State::kTooManyEntities:
      return screen_widgets::formatted("关卡中的物件超过%d个，无法读取。",
                                       static_cast<int>(LevelConfigInfo::kMaxLevelEntities));
    case State::kPartlyRead:
      return "关卡中有无法识别的物件，没有读取。";
    case State::kMissing:
    case State::kLoaded:
      break;
  }
  return std::string();
}

}  // namespace level_file_text
