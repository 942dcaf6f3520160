#pragma once
// The words a failed save is told in: what was not saved and what stands in
// its way (the file, the folder, the disk), in a player's terms, for the
// run's notice and the editor's message.
#include <string>

#include "data/ProgressSaveReport.h"

namespace save_failure_text {

// The notice's opening, naming what is not being saved, and its close.
constexpr const char* kNoticeText = "游戏进度无法保存";
constexpr const char* kNoticeTail = "可以继续游戏，但退出后本次的进度会丢失。";
constexpr const char* kSettingsNoticeText = "声音设置无法保存";
constexpr const char* kSettingsNoticeTail = "可以继续游戏，但退出后声音设置会恢复原样。";

// Why a save failed, for an errno value met in `place`; empty when it names
// nothing a player could act on.
std::string causeText(int error, ProgressSaveReport::Place place = ProgressSaveReport::Place::kFolder);

// The notice of a failed save, with its cause when there is one.
std::string noticeText(const ProgressSaveReport& report);

}  // namespace save_failure_text
