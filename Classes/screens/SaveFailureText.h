#pragma once
// The words a failed save is told in: what went wrong, in a player's terms,
// for the run's notice and the editor's message.
#include <string>

namespace save_failure_text {

// The run's one notice that progress is not being saved.
constexpr const char* kNoticeText = "游戏进度无法保存";
constexpr const char* kNoticeTail = "可以继续游戏，但退出后本次的进度会丢失。";

// Why a save failed, for an errno value; empty when it names nothing a
// player could act on.
std::string causeText(int error);

// The notice, with the cause when there is one.
std::string noticeText(int error);

}  // namespace save_failure_text
